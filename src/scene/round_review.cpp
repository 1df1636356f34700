/*
 * Shows how a finished round went: a score line on the level-complete screen and, behind a button
 * there, a scrolling list of cards, one for each answer the round record gives for review.
 * BuildRoundReview makes the empty labels, the button and the hidden review screen;
 * WireRoundReview later looks them up by name and attaches the listeners. The data comes from the
 * round held by `QuestionDisplayer::QD`, read when a continue button brings up the results and
 * again each time the review is opened. Cards are stacked by hand: each helper takes a y and
 * returns the next free one, so a card's height is known only after its last block.
 */
#include "scene/round_review.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/accessibility.h"
#include "platform/controls.h"
#include "platform/world.h"
#include "play/question_displayer.h"
#include "play/round_record.h"
#include "scene/gap_positions.h"
#include "scene/lesson_map.h"
#include "scene/reflow.h"
#include "scene/style.h"

namespace fovea {

namespace {

using namespace widgets;

constexpr float kW = 1080;
constexpr float kH = 1920;
constexpr float kM = style::kMargin;
constexpr float kHeaderH = 228;
constexpr float kCardPad = 40;
constexpr float kCardW = kW - 2 * kM;
// The text width inside a card: 1080 - 2 * 48 leaves a card of 984, and 984 - 2 * 40 leaves 904.
// Wrapping is measured against this same width, so a block drawn narrower would outgrow its
// measured height.
constexpr float kInner = kCardW - 2 * kCardPad;

float TextScale() { return World::Current().GetDisplay().textScale; }

// A block of text at `y` in the card, as tall as its lines at the text size; answers the y
// under it. The cards are built when the review opens, at the text size of that moment.
float AddBlock(Object& card, const std::string& name, float y, const std::string& text, float size, Color color,
               bool bold = false) {
    // The label starts with no height because its wrapped height can be measured only once its
    // font settings are in place.
    auto& t = Label(card, name, {kCardPad, y, kInner, 0}, text, size, bold, color);
    t.align = TextAlign::Left;
    t.verticalAlign = VerticalAlign::Top;
    t.minFontSize = std::min(size, style::kMinText);
    const float h = TextHeight(t, kInner, TextScale()) + 8;
    t.object().rect.h = h;
    // The 8 spare pixels belong to the label and the 12 are the gap to the next block: at y 128,
    // text measuring 120 gets a label 128 tall and the next block starts at 268.
    return y + h + 12;
}

// The heading for a card, chosen by the question's type. A pairs question without a call falls
// back to its instructions, and a type not handled here gives an empty string.
std::string CallOf(const QuestionRecord& q) {
    if (auto* mc = std::get_if<MultipleChoiceQuestion>(&q)) return mc->call;
    if (auto* p = std::get_if<PairsQuestion>(&q)) return p->call.empty() ? p->instructions : p->call;
    if (auto* photo = std::get_if<MultipleChoicePhotoQuestion>(&q)) return photo->instructions;
    // Its instructions only say to place the labels; the figure below shows what it is of.
    if (std::holds_alternative<FillTheGapQuestion>(q)) return "Label the figure";
    return {};
}

// The figure with every label on its own gap.
float AddFigure(Object& card, float y, const FillTheGapQuestion& q) {
    // The height follows from the figure's own aspect ratio, so gap rectangles computed from this
    // frame fall on the right places in the picture.
    const Rect figure{kCardPad, y, kInner, kInner / gaps::kFigureAspect};
    auto& frame = card.CreateChild("Figure", figure);
    frame.Add<Image>(q.image).fit = ImageFit::Contain;
    frame.Add<Accessible>(Role::Image).description = [] { return "The figure with its labels in place"; };
    // The gaps are children of the frame, so they are placed in its coordinates, starting at 0, 0;
    // using `figure` here would add the card padding and y a second time.
    const Rect local{0, 0, figure.w, figure.h};
    for (int n = 1; n <= 6; ++n) {
        auto& gap = frame.CreateChild("FigureGap" + std::to_string(n), gaps::GapRect(local, n));
        gap.Add<Fill>(style::kRightTint, 18);
        auto& t = gap.Add<Text>(q.Ans(n));
        t.fontSize = style::kMinText;
        t.minFontSize = 24;
        t.minScales = false;  // on the figure: the gaps keep their size at any text size, the label shrinks
        t.bold = true;
        t.color = style::kRightText;
    }
    return y + figure.h + 24;
}

float AddPhoto(Object& card, float y, const MultipleChoicePhotoQuestion& q) {
    // A fixed height, whatever the picture's proportions or the text size; the image is fitted
    // whole inside it and the background fill shows around it.
    const float h = 520;
    auto& photo = card.CreateChild("Photo", {kCardPad, y, kInner, h});
    photo.Add<Fill>(style::kBackground, style::kRadius);
    photo.Add<Image>(q.image).fit = ImageFit::Contain;
    photo.Add<Accessible>(Role::Image).description = [] { return "The question's clinical picture"; };
    return y + h + 24;
}

// One question of the round as a card; answers its height.
float BuildItem(Object& list, int index, float y, const RoundAnswer& a) {
    // The answer must point at a live question. The variant it holds decides which blocks follow
    // the verdict, and each branch reads only the answer fields of its own kind.
    const QuestionRecord& q = *a.question;
    auto& card = list.CreateChild("ReviewItem" + std::to_string(index), {kM, y, kCardW, 0});
    card.Add<Fill>(style::kSurface, style::kRadius);

    const bool right = a.rightFirstTime;
    auto& icon = card.CreateChild("Icon", {kCardPad, 32, 72, 72});
    icon.Add<Image>(World::Current().resources.LoadImage(right ? "UI/Tick" : "UI/Cross")).fit = ImageFit::Contain;
    icon.Add<Accessible>(Role::Hidden);
    auto& verdict = Label(card, "Verdict", {kCardPad + 96, 32, kInner - 96, 72},
                          right ? "Right first time" : "Missed at first", style::kBody, true,
                          right ? style::kRightText : style::kWrongText);
    verdict.align = TextAlign::Left;
    // The verdict may wrap at large text sizes, so its row is at least the icon's 72 and otherwise
    // as tall as the text. The icon is then centred on it: a verdict 100 tall puts the icon at 32
    // + 14 = 46.
    const float verdictH = std::max(72.0f, TextHeight(verdict, kInner - 96, TextScale()) + 8);
    verdict.object().rect.h = verdictH;
    icon.rect.y = 32 + (verdictH - 72) / 2;

    // From here `at` is the next free y in the card. With a verdict on one 72 pixel row it starts
    // at 128.
    float at = 32 + verdictH + 24;
    at = AddBlock(card, "Question", at, CallOf(q), style::kBody, style::kText, true);
    if (auto* mc = std::get_if<MultipleChoiceQuestion>(&q)) {
        at = AddBlock(card, "YourAnswer", at, "Your answer: " + a.firstAnswer, style::kBody,
                      right ? style::kRightText : style::kWrongText);
        at = AddBlock(card, "RightAnswer", at, "Right answer: " + mc->correctAns, style::kBody, style::kRightText, true);
        at = AddBlock(card, "Explanation", at + 8, mc->explanation, style::kSmall, style::kTextSecondary);
    } else if (auto* photo = std::get_if<MultipleChoicePhotoQuestion>(&q)) {
        at = AddPhoto(card, at, *photo);
        at = AddBlock(card, "YourAnswer", at, "Your answer: " + a.firstAnswer, style::kBody,
                      right ? style::kRightText : style::kWrongText);
        at = AddBlock(card, "RightAnswer", at, "Right answer: " + photo->correctAns, style::kBody, style::kRightText,
                      true);
        at = AddBlock(card, "Explanation", at + 8, photo->explanation, style::kSmall, style::kTextSecondary);
    } else if (auto* ftg = std::get_if<FillTheGapQuestion>(&q)) {
        at = AddFigure(card, at, *ftg);
        std::string given;
        for (int n = 1; n <= 6; ++n) {
            // Gaps are numbered from 1 in the question and in the text shown, but the stored
            // labels are indexed from 0, so gap 3 is read from index 2.
            const std::string& placed = a.firstGaps[static_cast<size_t>(n - 1)];
            // Only gaps whose first label differs from the answer are listed, and a gap left blank
            // is given as "empty". If nothing is collected, the block says that all six were in
            // place.
            if (placed == ftg->Ans(n)) continue;
            given += "\nGap " + std::to_string(n) + ": " + (placed.empty() ? "empty" : placed) + ", right: " + ftg->Ans(n);
        }
        at = AddBlock(card, "YourAnswer", at,
                      given.empty() ? "Your labels: all six in place" : "Your labels, where they were wrong:" + given,
                      style::kBody, right ? style::kRightText : style::kWrongText);
        at = AddBlock(card, "Explanation", at + 8, ftg->explanation, style::kSmall, style::kTextSecondary);
    } else if (auto* pairs = std::get_if<PairsQuestion>(&q)) {
        // Pairs keep a count of wrong matches instead of a first answer, so the card reports the
        // number, with the singular for exactly one.
        const int n = a.pairsMismatches;
        at = AddBlock(card, "YourAnswer", at,
                      n == 0 ? "Your matching: no wrong pairs"
                             : "Your matching: " + std::to_string(n) + (n == 1 ? " wrong pair" : " wrong pairs") +
                                   " before the rest",
                      style::kBody, right ? style::kRightText : style::kWrongText);
        std::string list = "Right pairs:";
        for (int k = 1; k <= pairs->pairNumber; ++k) {
            // Items are numbered from 1 with partners side by side: pair 1 is items 1 and 2, pair
            // 3 is items 5 and 6. A pair lacking either item is left out of the list.
            const auto& first = pairs->Item(2 * k - 1);
            const auto& second = pairs->Item(2 * k);
            if (first && second) list += "\n" + *first + "  \xE2\x80\x93  " + *second;  // en dash
        }
        at = AddBlock(card, "RightAnswer", at, list, style::kBody, style::kRightText);
    }
    // The last block already left 12 pixels below itself, so adding 20 gives 32 at the bottom, the
    // same as above the verdict. The caller needs this height to place the next card.
    card.rect.h = at + 20;
    return card.rect.h;
}

// Objects found once at wiring and copied into each listener. The pointers do not own anything, so
// the objects have to stay in the tree for as long as the listeners can run.
struct ReviewParts {
    Object* canvas = nullptr;
    Object* list = nullptr;       // the scroll view
    Object* complete = nullptr;   // the level-complete screen
    Object* result = nullptr;     // "5 of 6 right first time"
    Object* testScore = nullptr;  // "Test score: 4 of 6"
};

// Writes the results from the current round; without a question displayer the old texts stay. A
// test's score is the same count of questions right first time. For other runs the score is
// emptied and hidden, so one from an earlier test cannot linger.
void FillResults(const ReviewParts& p) {
    const QuestionDisplayer* qd = QuestionDisplayer::QD;
    if (!qd) return;
    const RoundRecord& r = qd->round;
    const std::string score = std::to_string(r.RightFirstTime()) + " of " + std::to_string(r.Questions());
    SetTextOf(*p.result, score + " right first time");
    const bool test = r.Kind() == RunKind::Test;
    SetTextOf(*p.testScore, test ? "Test score: " + score : std::string());
    p.testScore->SetShown(test);
}

// Rebuilds the list from the round record on every opening, so the cards match the latest round
// and the present text size.
void FillReview(const ReviewParts& p) {
    const QuestionDisplayer* qd = QuestionDisplayer::QD;
    if (!qd) return;
    auto* view = p.list->Get<ScrollView>();
    // The previous round's cards go; renamed first, as they stay in the tree until the frame ends.
    for (auto& child : p.list->Children()) {
        child->name += "-old";
        child->Destroy();
    }
    auto& content = p.list->CreateChild("RoundReviewItems", {0, 0, kW, 0});
    float y = 24;
    int index = 1;
    // `y` is passed as the card's top and then moves on by its height and a gap of 24: a first
    // card 600 tall at 24 puts the second at 648.
    for (const RoundAnswer* a : qd->round.ForReview()) y += BuildItem(content, index++, y, *a) + style::kGap;
    // The content gets its full height before the offset is clamped, and the offset goes back to
    // zero so that the review opens at its first card.
    content.rect.h = y + kM;
    view->offset = {0, 0};
    view->ClampOffset();
}

}  // namespace

void BuildRoundReview(Object& root) {
    Object* complete = root.FindDescendant("LessonCompleteCanvas");
    if (!complete) return;
    // Under the fixed texts: the test's score, then the round's results; the review above the
    // continue button.
    auto& score = Label(*complete, "TestScoreText", {kM, 1190, kW - 2 * kM, 90}, "", style::kHeading, true,
                        style::kPrimaryDark);
    score.object().Hide();
    Label(*complete, "RoundResultText", {kM, 1290, kW - 2 * kM, 80}, "", style::kBody, true, style::kText);
    // Counted up from the bottom of the 1920 design: a margin of 48, a 160 slot for the continue
    // button, a gap of 24 and this button's own 140 give 1548.
    const float buttonY = kH - kM - 160 - style::kGap - 140;
    TextButton(*complete, "RoundReviewButton", {kM, buttonY, kW - 2 * kM, 140}, "Review this round", false);
    // The screen's layout places them with its own words and grows them with their text.
    if (auto* layout = complete->Get<Reflow>())
        for (const char* name : {"TestScoreText", "RoundResultText"}) layout->watched.push_back(complete->FindDescendant(name));

    auto& canvas = root.CreateChild("RoundReviewCanvas", {0, 0, kW, kH});
    canvas.Add<Fill>(style::kBackground);
    canvas.blocksTaps = true;
    canvas.Hide();
    auto& header = canvas.CreateChild("RoundReviewHeader", {0, 0, kW, kHeaderH});
    header.Add<Fill>(style::kSurface);
    IconButton(header, "BackButton", {kM, kM, style::kTouch, style::kTouch}, "UI/Back")
        .Add<Accessible>(Role::Button, "Back to the results");
    auto& title = Label(header, "Title", {kM + style::kTouch + style::kGap, kM, 700, style::kTouch}, "This round",
                        style::kHeading, true);
    title.align = TextAlign::Left;
    header.CreateChild("HeaderRule", {0, kHeaderH - 2, kW, 2}).Add<Fill>(style::kBorder);
    // The list starts below the header and is its sibling, so the header with the back button
    // stays put while the cards scroll.
    auto& list = canvas.CreateChild("RoundReviewList", {0, kHeaderH, kW, kH - kHeaderH});
    list.Add<ScrollView>().vertical = true;
    // As tall as the screen.
    Object* canvasPtr = &canvas;
    Object* listPtr = &list;
    // A taller canvas goes entirely to the list, since the header keeps its height: at 2520 the
    // list gets 2520 - 228 = 2292. The offset is clamped again because a changed view height
    // changes how far the list can scroll.
    canvas.Add<Reflow>().layout = [canvasPtr, listPtr](const Display& d) {
        canvasPtr->rect.h = d.height;
        listPtr->rect.h = d.height - kHeaderH;
        if (auto* view = listPtr->Get<ScrollView>()) view->ClampOffset();
    };
}

// Needs BuildRoundReview to have run, as the button and labels are looked up by name. If either
// screen is absent, nothing is wired.
void WireRoundReview(Object& root) {
    ReviewParts p;
    p.complete = root.FindDescendant("LessonCompleteCanvas");
    p.canvas = root.FindDescendant("RoundReviewCanvas");
    if (!p.complete || !p.canvas) return;
    p.list = p.canvas->FindDescendant("RoundReviewList");
    p.result = p.complete->FindDescendant("RoundResultText");
    p.testScore = p.complete->FindDescendant("TestScoreText");

    // The results are set as the screen comes up, from the continue button of the last feedback.
    Object* controller = root.FindDescendant("QuestionDisplayer");
    if (const auto* qd = controller ? controller->Get<QuestionDisplayer>() : nullptr) {
        for (Object* panel : {qd->correctAnswerPanel, qd->wrongAnswerPanel, qd->correctAnswerPanelFTG,
                              qd->wrongAnswerPanelFTG, qd->mcpCorrectAnswerPanel, qd->mcpWrongAnswerPanel,
                              qd->pCorrectAnswerPanel}) {
            Object* cont = panel ? panel->FindDescendant("ContinueButton") : nullptr;
            if (!cont) continue;
            // A continue button also leads to the next question, so the results are filled only if
            // the level-complete screen is showing by the time this listener runs. The listener
            // that shows it must therefore come first, which is why this wiring follows that of
            // the quiz.
            cont->Get<Button>()->AddListener([p] {
                if (p.complete->IsShown()) FillResults(p);
            });
        }
    }
    // The cards are built before the screens are swapped, so the review appears already filled.
    p.complete->FindDescendant("RoundReviewButton")->Get<Button>()->AddListener([p] {
        FillReview(p);
        p.complete->Hide();
        p.canvas->Show();
    });
    // Going back only swaps the screens; the results keep the texts set at the end of the round.
    p.canvas->FindDescendant("BackButton")->Get<Button>()->AddListener([p] {
        p.canvas->Hide();
        p.complete->Show();
    });
}

}  // namespace fovea

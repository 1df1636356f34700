#include "scene/quiz_screens.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "content/bank.h"
#include "menu/circly_level_indicator.h"
#include "platform/accessibility.h"
#include "platform/controls.h"
#include "platform/world.h"
#include "play/audio_manager.h"
#include "play/level_completion.h"
#include "play/level_progress.h"
#include "play/question_displayer.h"
#include "scene/gap_positions.h"
#include "scene/lesson_map.h"
#include "scene/reflow.h"
#include "scene/style.h"

namespace fovea {

namespace {

constexpr float kW = 1080;
constexpr float kH = 1920;
constexpr float kM = style::kMargin;
constexpr float kContentW = kW - 2 * kM;
constexpr float kTopBarH = 228;       // leave button, progress bar, favourite button
constexpr float kInstructionsY = kTopBarH;
constexpr float kInstructionsH = 64;
constexpr float kStageY = 316;        // the question text, photo or figure
constexpr float kStageH = 620;
constexpr float kAnswerH = 180;
constexpr float kBottomButtonH = 160;
constexpr float kBottomButtonY = kH - kM - kBottomButtonH;
constexpr float kExplanationH = 560;  // long explanations (six fill-the-gap answers) fit at body size

Text& AddText(Object& o, const std::string& value, float size, float minSize, Color color,
              TextAlign align = TextAlign::Centre, bool bold = false) {
    auto& t = o.Add<Text>(value);
    t.fontSize = size;
    t.minFontSize = minSize;
    t.color = color;
    t.align = align;
    t.bold = bold;
    return t;
}

Image& AddImage(Object& o, const std::string& path, ImageFit fit) {
    auto& img = o.Add<Image>(path.empty() ? nullptr : World::Current().resources.LoadImage(path));
    img.fit = fit;
    if (fit == ImageFit::NineSlice) {
        img.sliceBorder = 64;  // the button art is 192 px with a 64 px border
        img.sliceScale = 0.5f;
    }
    return img;
}

// A button with a nine-slice image and its label inset from the edges.
Object& AddChipButton(Object& parent, const std::string& name, Rect rect, const std::string& image,
                      const std::string& label, float size, float minSize, Color color = style::kText,
                      bool bold = false, Vec2 inset = {32, 12}) {
    auto& b = parent.CreateChild(name, rect);
    AddImage(b, image, ImageFit::NineSlice);
    b.Add<Button>();
    auto& text = b.CreateChild("Label", {inset.x, inset.y, rect.w - 2 * inset.x, rect.h - 2 * inset.y});
    AddText(text, label, size, minSize, color, TextAlign::Centre, bold);
    return b;
}

Object& AddPrimaryButton(Object& parent, const std::string& name, Rect rect, const std::string& label) {
    return AddChipButton(parent, name, rect, "UI/ButtonPrimary", label, style::kHeading, style::kSmall,
                         style::kOnPrimary, true);
}

Object& AddScreen(Object& root, const std::string& name) {
    auto& screen = root.CreateChild(name, {0, 0, kW, kH});
    screen.Add<Fill>(style::kBackground);
    screen.blocksTaps = true;
    screen.Hide();
    return screen;
}

// Leave button on the left and favourite button on the right; the progress bar lies between
// them on its own canvas.
void AddTopBar(Object& screen) {
    auto& leave = screen.CreateChild("XButton", {kM, kM, style::kTouch, style::kTouch});
    AddImage(leave, "UI/Close", ImageFit::Contain);
    leave.Add<Button>();
    leave.Add<XButton>();
    leave.Add<XButtonMrec>().xButton = leave.Get<Button>();
    leave.Add<Accessible>(Role::Button, "Leave this level");

    // Its tap is the favourites marking's; only the look is set here.
    auto& fav = screen.CreateChild("MarkFavoriteButton", {kW - kM - style::kTouch, kM, style::kTouch, style::kTouch},
                                   "MarkFavoriteButton");
    AddImage(fav, "UI/FavNoColor", ImageFit::Contain);
    fav.Add<Button>();
    // Pressed while the question is a favourite: the marking shows it by the filled star.
    auto& favName = fav.Add<Accessible>(Role::Button, "Mark as favourite");
    Image* star = fav.Get<Image>();
    favName.pressed = [star] { return star->Get() && star->Get()->path == "UI/FavColor" ? 1 : 0; };
}

Object& AddLine(Object& parent, const std::string& name, float y, float h, float size, float minSize, Color color,
                bool bold = false) {
    auto& o = parent.CreateChild(name, {kM, y, kContentW, h});
    AddText(o, "", size, minSize, color, TextAlign::Centre, bold);
    return o;
}

// A feedback panel rising from the bottom: tick or cross, a word, the explanation (if the panel
// has one) and the continue button. It covers the answers and the check button beneath it. Its
// height follows the explanation; one too long for the space above scrolls inside the panel,
// always at full size.
constexpr float kPanelHeaderH = 184;

void AddFeedbackPanel(Object& screen, const std::string& name, bool right, const std::string& explanationName) {
    // The panel runs past the bottom edge so only its top corners show rounded; the layout sets
    // its place.
    auto& panel = screen.CreateChild(name, {0, kH, kW, 0});
    panel.Add<Fill>(right ? style::kRightTint : style::kWrongTint, style::kRadius * 1.5f);
    panel.blocksTaps = true;
    panel.Hide();
    panel.Add<Accessible>().live = true;  // the verdict and its explanation are read out after Check

    auto& icon = panel.CreateChild("Icon", {kM, 40, 120, 120});
    AddImage(icon, right ? "UI/Tick" : "UI/Cross", ImageFit::Contain);
    auto& word = panel.CreateChild("Verdict", {kM + 144, 40, kContentW - 144, 120});
    AddText(word, right ? "Correct" : "Not quite", style::kTitle, style::kHeading,
            right ? style::kRightText : style::kWrongText, TextAlign::Left, true);
    if (!explanationName.empty()) {
        // As wide as the panel, so its scroll bar runs in the margin beside the text.
        auto& scroll = panel.CreateChild("ExplanationScroll", {0, kPanelHeaderH, kW, 0});
        scroll.Add<ScrollView>().vertical = true;
        auto& text = scroll.CreateChild(explanationName, {kM, 0, kContentW, 0});
        auto& t = AddText(text, "", style::kBody, style::kBody, style::kText, TextAlign::Left);
        t.verticalAlign = VerticalAlign::Top;
    }
    auto& cont = AddPrimaryButton(panel, "ContinueButton", {kM, 0, kContentW, kBottomButtonH}, "Continue");
    cont.Add<WrongAnswerContinueButton>();
}

float PrimaryButtonHeight(float s) { return std::max(kBottomButtonH, reflow::Line(style::kHeading, s) + 56); }

void PlaceLabel(Object& button, Vec2 inset) {
    if (Object* label = button.FindDescendant("Label"))
        label->rect = {inset.x, inset.y, button.rect.w - 2 * inset.x, button.rect.h - 2 * inset.y};
}

// `top`: the highest the panel may reach, so some of the question stays in sight above it.
void LayoutFeedbackPanel(Object& panel, const Display& d, float top) {
    const float s = d.textScale;
    Object& word = *panel.FindDescendant("Verdict");
    const float wordH = std::max(120.0f, reflow::Line(style::kTitle, s) + 16);
    word.rect.h = wordH;
    panel.FindDescendant("Icon")->rect.y = 40 + (wordH - 120) / 2;
    const float headerH = std::max(kPanelHeaderH, 40 + wordH + 24);
    Object& cont = *panel.FindDescendant("ContinueButton");
    const float contH = PrimaryButtonHeight(s);
    float bodyH = 0;
    Object* scroll = panel.FindDescendant("ExplanationScroll");
    if (scroll) {
        Object& text = *scroll->Children().front();
        const float textH = reflow::TextIn(text, kContentW, s) + 8;
        text.rect = {kM, 0, kContentW, textH};
        const float room = d.height - top - headerH - style::kGap - contH - kM;
        const float viewH = std::max(reflow::Line(style::kBody, s) * 2, std::min(textH, room));
        scroll->rect = {0, headerH, kW, viewH};
        if (auto* view = scroll->Get<ScrollView>()) {
            view->offset = {0, 0};
            view->ClampOffset();
        }
        bodyH = viewH + style::kGap;
    }
    cont.rect = {kM, headerH + bodyH, kContentW, contH};
    PlaceLabel(cont, {32, 12});
    const float h = headerH + bodyH + contH + kM;
    panel.rect = {0, d.height - h, kW, h + style::kRadius * 2};
}

// Photo answers keep their image whatever is chosen; the choice shows as a ring laid over the
// answer (beneath its label) while it is the chosen one. A tap on an answer brings the rings up
// to date at once; every frame catches the other changes (a new question, a check).
class ChosenRing : public Behaviour {
public:
    Object* ring = nullptr;
    void Refresh() {
        const QuestionDisplayer* qd = QuestionDisplayer::QD;
        const bool chosen = qd && qd->selectedAnswer == &object();
        if (ring && ring->IsShown() != chosen) ring->SetShown(chosen);
    }
    void OnFrame(float) override { Refresh(); }
};

// A fill-the-gap label whose text has gone onto a gap stays in its place, empty, until a text
// comes back to it. It fades, so the eye goes to the labels still to place and an empty slot
// does not read as a blank button. Only the tint changes: the image, which tells the chosen
// state, stays what the answering sets.
class FadeWhenEmpty : public Behaviour {
public:
    void Refresh() {
        Image* image = object().Get<Image>();
        if (!image) return;
        const uint8_t alpha = TextValue(object()).empty() ? 80 : 255;
        if (image->tint.a == alpha) return;
        image->tint.a = alpha;
        object().Touch();
    }
    void OnFrame(float) override { Refresh(); }
};

// Pressed while it is the chosen answer, label or pair.
void MarkChosen(Object& o) {
    Object* self = &o;
    auto& acc = o.Add<Accessible>(Role::Button);
    acc.pressed = [self] { return QuestionDisplayer::QD && QuestionDisplayer::QD->selectedAnswer == self ? 1 : 0; };
}

// A group for the arrow keys and screen readers, over the rect its members fill (the layout
// sizes it with them).
Object& AddGroup(Object& parent, const std::string& name, Rect rect, const std::string& spoken) {
    auto& group = parent.CreateChild(name, rect);
    group.Add<Accessible>(Role::Group, spoken);
    return group;
}

// The three answers of a multiple-choice screen, below the stage (the layout places them).
void AddAnswers(Object& body, const std::string& stem, bool withRing) {
    auto& group = AddGroup(body, stem + "Group", {kM, 0, kContentW, 3 * kAnswerH + 2 * style::kGap}, "Answers");
    for (int i = 1; i <= 3; ++i) {
        Rect r{0, static_cast<float>(i - 1) * (kAnswerH + style::kGap), kContentW, kAnswerH};
        auto& answer = group.CreateChild(stem + std::to_string(i), r);
        MarkChosen(answer);
        AddImage(answer, "Buttons/Answer", ImageFit::NineSlice);
        answer.Add<Button>();
        if (withRing) {
            auto& ring = answer.CreateChild("ChosenRing", {0, 0, r.w, r.h});
            AddImage(ring, "Buttons/AnswerMCHighlighted", ImageFit::NineSlice);
            ring.Hide();
            answer.Add<ChosenRing>().ring = &ring;
        }
        auto& label = answer.CreateChild("Label", {32, 12, r.w - 64, r.h - 24});
        AddText(label, "", style::kBody, style::kSmall, style::kText);
    }
}

// What lies between the top bar and the check button scrolls when it does not fit: the
// instructions, the stage (question, photo or figure) and the answers.
Object& AddBody(Object& screen) {
    auto& body = screen.CreateChild("QuestionBody", {0, kInstructionsY, kW, kBottomButtonY - style::kGap - kInstructionsY});
    body.Add<ScrollView>().vertical = true;
    return body;
}

// The bottom of a question screen: the check button at the bottom edge (taller with larger text),
// the body above it, the instructions line at the body's top. Gives the body's height.
float LayoutFrame(Object& screen, Object& body, const Display& d, bool checkButton) {
    const float s = d.textScale;
    screen.rect.h = d.height;
    float bottom = d.height - kM;
    if (checkButton) {
        Object& check = *screen.FindDescendant("CheckButton");
        const float h = PrimaryButtonHeight(s);
        check.rect = {kM, d.height - kM - h, kContentW, h};
        PlaceLabel(check, {32, 12});
        bottom = check.rect.y - style::kGap;
    }
    body.rect = {0, kInstructionsY, kW, bottom - kInstructionsY};
    return body.rect.h;
}

float LayoutInstructions(Object& line, const Display& d) {
    line.rect = {kM, 0, kContentW, std::max(kInstructionsH, reflow::TextIn(line, kContentW, d.textScale) + 8)};
    return line.rect.h;
}

// Three answers from `top` in the body, each as tall as its label needs; gives their bottom.
float LayoutAnswers(Object& body, const std::string& stem, float top, const Display& d) {
    float y = 0;
    for (int i = 1; i <= 3; ++i) {
        Object& a = *body.FindDescendant(stem + std::to_string(i));
        Object& label = *a.FindDescendant("Label");
        const float h = std::max(kAnswerH, reflow::TextIn(label, kContentW - 64, d.textScale) + 48);
        a.rect = {0, y, kContentW, h};
        label.rect = {32, 12, kContentW - 64, h - 24};
        if (Object* ring = a.FindDescendant("ChosenRing")) ring->rect = {0, 0, kContentW, h};
        y += h + style::kGap;
    }
    body.FindDescendant(stem + "Group")->rect = {kM, top, kContentW, y - style::kGap};
    return top + y - style::kGap;
}

void FinishBody(Object& body) {
    if (auto* view = body.Get<ScrollView>()) view->ClampOffset();
}

// The explanation panels never cover the top bar and the instructions, nor reach above
// `lowestTop` (what the feedback keeps in sight: the figure, the judged answers).
void LayoutPanels(Object& screen, const Display& d, float lowestTop = 0) {
    float top = std::max<float>(kStageY, lowestTop);
    if (Object* body = screen.FindDescendant("QuestionBody"); body && !body->Children().empty())
        top = std::max(top, body->rect.y + body->Children().front()->rect.h + style::kGap);
    for (auto& child : screen.Children())
        if (child->FindDescendant("ContinueButton") && child->Get<Fill>() && child->blocksTaps)
            LayoutFeedbackPanel(*child, d, top);
}

std::vector<Object*> PanelTexts(Object& screen, std::initializer_list<const char*> names) {
    std::vector<Object*> out;
    for (const char* n : names)
        if (Object* o = screen.FindDescendant(n)) out.push_back(o);
    return out;
}


// ---- what the feedback keeps in sight ----

void SetTextColour(Object* o, Color c) {
    Text* t = o ? TextOf(*o) : nullptr;
    if (!t || (t->color.r == c.r && t->color.g == c.g && t->color.b == c.b && t->color.a == c.a)) return;
    t->color = c;
    o->Touch();
}
void SetImagePath(Object* o, const std::string& path) {
    Image* img = o ? o->Get<Image>() : nullptr;
    if (!img) return;
    ImageRef want = World::Current().resources.LoadImage(path);
    if (img->Get() == want) return;
    img->Set(want);
    o->Touch();
}

// A row of the answer recap: a tinted strip with a tick or a cross and a line of text.
constexpr float kRecapRowH = 112;
constexpr float kRecapIcon = 72;
Object& AddRecapRow(Object& recap, const std::string& name) {
    auto& row = recap.CreateChild(name, {0, 0, kContentW, kRecapRowH});
    row.Add<Fill>(style::kRightTint, 24);
    auto& icon = row.CreateChild("Icon", {24, (kRecapRowH - kRecapIcon) / 2, kRecapIcon, kRecapIcon});
    AddImage(icon, "UI/Tick", ImageFit::Contain);
    auto& label = row.CreateChild("Label", {120, 8, kContentW - 144, kRecapRowH - 16});
    AddText(label, "", style::kSmall, style::kMinText, style::kRightText, TextAlign::Left, true);
    row.Hide();
    return row;
}

// Above the feedback panel of a choice screen: the answer that was judged, with its verdict, and
// after a wrong answer the right one. The choice itself is cleared by the check; the text the
// check judged is kept by the quiz.
class AnswerRecapView : public Behaviour {
public:
    Object* rightPanel = nullptr;
    Object* wrongPanel = nullptr;
    Object* chosen = nullptr;
    Object* correct = nullptr;
    void Refresh() {
        const QuestionDisplayer* qd = QuestionDisplayer::QD;
        const bool right = rightPanel && rightPanel->IsVisible();
        const bool wrong = wrongPanel && wrongPanel->IsVisible();
        if (!qd || (!right && !wrong)) {
            if (object().IsShown()) object().Hide();
            return;
        }
        std::string answer;
        if (const QuestionRecord* q = qd->questionToDisplay.get()) {
            if (auto* mc = std::get_if<MultipleChoiceQuestion>(q)) answer = mc->correctAns;
            if (auto* photo = std::get_if<MultipleChoicePhotoQuestion>(q)) answer = photo->correctAns;
        }
        Mark(*chosen, right, "Your answer: " + qd->checkedChoice);
        Mark(*correct, true, "Right answer: " + answer);
        if (correct->IsShown() != wrong) correct->SetShown(wrong);
        if (!chosen->IsShown()) chosen->Show();
        if (!object().IsShown()) object().Show();
    }
    void OnFrame(float) override { Refresh(); }

private:
    static void Mark(Object& row, bool right, const std::string& text) {
        if (auto* fill = row.Get<Fill>()) fill->color = right ? style::kRightTint : style::kWrongTint;
        SetImagePath(row.FindDescendant("Icon"), right ? "UI/Tick" : "UI/Cross");
        Object* label = row.FindDescendant("Label");
        if (label && TextValue(*label) != text) SetTextOf(*label, text);
        SetTextColour(label, right ? style::kRightText : style::kWrongText);
    }
};

Object& AddAnswerRecap(Object& screen) {
    auto& recap = screen.CreateChild("AnswerRecap", {kM, 0, kContentW, 0});
    recap.Hide();
    // Read in order after the verdict, not announced on its own: the live verdict comes first.
    recap.Add<Accessible>();
    // The page's ground behind the rows, down to the panel: the recap and the panel rise over the
    // question as one sheet, and nothing of the answers beneath shows between the rows.
    recap.CreateChild("Backdrop", {-kM, -style::kGap, kW, 0}).Add<Fill>(style::kBackground);
    AddRecapRow(recap, "ChosenVerdict");
    AddRecapRow(recap, "RightAnswerVerdict");
    return recap;
}

// The rows' heights at the text size; gives the recap's height (0 with nothing to show).
float SizeAnswerRecap(Object& recap, const Display& d) {
    float y = 0;
    for (const char* name : {"ChosenVerdict", "RightAnswerVerdict"}) {
        Object& row = *recap.FindDescendant(name);
        Object& label = *row.FindDescendant("Label");
        const float h = std::max(kRecapRowH, reflow::TextIn(label, kContentW - 144, d.textScale) + 24);
        row.rect = {0, y, kContentW, h};
        label.rect = {120, 8, kContentW - 144, h - 16};
        row.FindDescendant("Icon")->rect.y = (h - kRecapIcon) / 2;
        if (row.IsShown()) y += h + 12;
    }
    recap.rect.h = y > 0 ? y - 12 : 0;
    return recap.rect.h;
}

// Lays out the panels of a choice screen with room for the recap above them, then puts the
// recap right above the panel that is up.
void LayoutChoicePanels(Object& screen, const Display& d) {
    Object& recap = *screen.FindDescendant("AnswerRecap");
    const float recapH = SizeAnswerRecap(recap, d);
    float top = kStageY;
    if (Object* body = screen.FindDescendant("QuestionBody"); body && !body->Children().empty())
        top = std::max(top, body->rect.y + body->Children().front()->rect.h + style::kGap);
    LayoutPanels(screen, d, recapH > 0 ? top + recapH + style::kGap : 0);
    const auto* view = recap.Get<AnswerRecapView>();
    Object* panel = view && view->wrongPanel && view->wrongPanel->IsShown() ? view->wrongPanel
                                                                             : (view ? view->rightPanel : nullptr);
    if (panel) recap.rect.y = panel->rect.y - recapH - style::kGap;
    const float backdropH = panel ? panel->rect.y - recap.rect.y + style::kGap : 0;
    recap.FindDescendant("Backdrop")->rect = {-kM, -style::kGap, kW, std::max(0.0f, backdropH)};
}

// After a check: a tick or a cross on every gap, the gap's text in the verdict's colour, and the
// right label under each wrong gap.
class GapMarksView : public Behaviour {
public:
    Object* rightPanel = nullptr;
    Object* wrongPanel = nullptr;
    Object* body = nullptr;
    void Refresh() {
        const QuestionDisplayer* qd = QuestionDisplayer::QD;
        const bool judged = (rightPanel && rightPanel->IsVisible()) || (wrongPanel && wrongPanel->IsVisible());
        const FillTheGapQuestion* q =
            qd && qd->questionToDisplay ? std::get_if<FillTheGapQuestion>(qd->questionToDisplay.get()) : nullptr;
        if (judged && !wasJudged && body)
            if (auto* view = body->Get<ScrollView>()) view->offset = {0, 0};  // the whole figure in sight
        wasJudged = judged;
        for (int n = 1; n <= 6 && qd; ++n) {
            Object* gap = qd->FtgGaps()[static_cast<size_t>(n - 1)];
            if (!gap) continue;
            Object* mark = gap->FindDescendant("GapMark");
            Object* label = gap->FindDescendant("Label");
            Object* hint = gap->FindDescendant("RightLabel");
            if (!judged || !q) {
                if (mark && mark->IsShown()) mark->Hide();
                if (hint && hint->IsShown()) hint->Hide();
                SetTextColour(label, style::kText);
                continue;
            }
            const bool right = TextValue(*gap) == q->Ans(n);
            SetImagePath(mark, right ? "UI/Tick" : "UI/Cross");
            if (mark && !mark->IsShown()) mark->Show();
            SetTextColour(label, right ? style::kRightText : style::kWrongText);
            if (hint) {
                if (Object* text = hint->FindDescendant("RightText"); text && TextValue(*text) != q->Ans(n))
                    SetTextOf(*text, q->Ans(n));
                if (hint->IsShown() == right) hint->SetShown(!right);
            }
        }
    }
    void OnFrame(float) override { Refresh(); }

private:
    bool wasJudged = false;
};

constexpr float kGapMark = 60;
constexpr float kRightLabelH = 92;

void AddGapMarks(Object& gap) {
    auto& mark = gap.CreateChild("GapMark", {gap.rect.w - kGapMark + 14, -18, kGapMark, kGapMark});
    AddImage(mark, "UI/Tick", ImageFit::Contain);
    mark.Hide();
    auto& hint = gap.CreateChild("RightLabel", {0, gap.rect.h + 6, gap.rect.w, kRightLabelH});
    hint.Add<Fill>(style::kRightTint, 20);
    auto& icon = hint.CreateChild("Icon", {8, (kRightLabelH - 48) / 2, 48, 48});
    AddImage(icon, "UI/Tick", ImageFit::Contain);
    auto& text = hint.CreateChild("RightText", {60, 4, gap.rect.w - 68, kRightLabelH - 8});
    auto& t = AddText(text, "", style::kMinText, style::kMinText, style::kRightText, TextAlign::Left, true);
    t.minScales = false;  // it lies over the figure: it keeps the gaps' size at any text size
    hint.Hide();
}

// A pairs pick that is no match: both items shake, wear a cross and the wrong colour for a
// moment, and a line says so (read out too); the pick-up has already moved to the second item.
class PairsMismatchView : public Behaviour {
public:
    Object* notice = nullptr;
    static constexpr float kShown = 0.7f;
    static constexpr float kShake = 0.35f;
    void Start(Object* a, Object* b) {
        End();
        items = {a, b};
        for (size_t i = 0; i < items.size(); ++i) {
            Object* o = items[i];
            if (!o) continue;
            baseX[i] = o->rect.x;
            if (Object* m = o->FindDescendant("MismatchMark")) m->Show();
            SetTextColour(o->FindDescendant("Label"), style::kWrongText);
        }
        if (notice) notice->Show();
        left = kShown;
    }
    void OnFrame(float dt) override {
        if (left <= 0) return;
        if (!object().IsVisible()) {
            End();
            return;
        }
        left -= dt;
        const float t = kShown - left;
        const float amplitude = t < kShake ? 14.0f * (1.0f - t / kShake) : 0.0f;
        const float dx = amplitude * std::sin(t * 6.2831853f * 7.0f);
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i]) {
                items[i]->rect.x = baseX[i] + dx;
                items[i]->Touch();
            }
        if (left <= 0) End();
    }
    void End() {
        for (size_t i = 0; i < items.size(); ++i) {
            Object* o = items[i];
            if (!o) continue;
            o->rect.x = baseX[i];
            if (Object* m = o->FindDescendant("MismatchMark")) m->Hide();
            SetTextColour(o->FindDescendant("Label"), style::kText);
            o->Touch();
        }
        items = {nullptr, nullptr};
        if (notice && notice->IsShown()) notice->Hide();
        left = 0;
    }

private:
    std::array<Object*, 2> items{};
    std::array<float, 2> baseX{};
    float left = 0;
};

// Check looks disabled until the answer is complete: an answer chosen, or every label placed.
// It stays a button: a tap on it still does what the check does with an incomplete answer.
class CheckReadyLook : public Behaviour {
public:
    Object* screen = nullptr;
    void Refresh() {
        const QuestionDisplayer* qd = QuestionDisplayer::QD;
        bool ready = false;
        if (qd && screen == qd->FillTheGapCanvas) {
            ready = true;
            for (Object* label : qd->FtgAnswers()) ready = ready && label && TextValue(*label).empty();
        } else if (qd && qd->selectedAnswer) {
            for (Object* a = qd->selectedAnswer; a; a = a->Parent()) ready = ready || a == screen;
        }
        SetImagePath(&object(), ready ? "UI/ButtonPrimary" : "UI/ButtonDisabled");
        SetTextColour(object().FindDescendant("Label"), ready ? style::kOnPrimary : style::kTextSecondary);
    }
    void OnFrame(float) override { Refresh(); }
};

void BuildMultipleChoiceScreen(Object& root) {
    auto& screen = AddScreen(root, "questionsCanvas");
    AddTopBar(screen);
    auto& body = AddBody(screen);
    auto& instructions = AddLine(body, "questionInstructionsObject", 0, kInstructionsH, style::kSmall, style::kMinText,
                                 style::kTextSecondary);
    auto& card = body.CreateChild("questionCard", {kM, kStageY - kInstructionsY, kContentW, kStageH});
    card.Add<Fill>(style::kSurface, style::kRadius);
    auto& call = card.CreateChild("questionCallObject", {40, 32, kContentW - 80, kStageH - 64});
    AddText(call, "", style::kHeading, style::kSmall, style::kText);
    call.Add<Accessible>().live = true;  // a new question is read out
    AddAnswers(body, "mcAnswer", false);
    AddPrimaryButton(screen, "CheckButton", {kM, kBottomButtonY, kContentW, kBottomButtonH}, "Check");
    AddFeedbackPanel(screen, "correctAnswerPanel", true, "correctExplanation");
    AddFeedbackPanel(screen, "wrongAnswerPanel", false, "explanation");
    // After the panels: read out after the verdict.
    auto& recap = AddAnswerRecap(screen);

    auto& reflow = screen.Add<Reflow>();
    reflow.watched = {&instructions, &call};
    for (int i = 1; i <= 3; ++i) reflow.watched.push_back(body.FindDescendant("mcAnswer" + std::to_string(i)));
    for (Object* o : PanelTexts(screen, {"correctExplanation", "explanation"})) reflow.watched.push_back(o);
    for (Object* o : PanelTexts(recap, {"ChosenVerdict", "RightAnswerVerdict"})) reflow.watched.push_back(o);
    Object* screenPtr = &screen;
    reflow.layout = [screenPtr, &body, &instructions, &card, &call](const Display& d) {
        const float s = d.textScale;
        const float bodyH = LayoutFrame(*screenPtr, body, d, true);
        const float top = LayoutInstructions(instructions, d) + style::kGap;
        // The card keeps its designed height at least, and takes half of a taller screen.
        const float callH = reflow::TextIn(call, kContentW - 80, s) + 64;
        const float cardH = std::max(callH, kStageH + (d.height - Display::kMinHeight) / 2);
        card.rect = {kM, top, kContentW, cardH};
        call.rect = {40, 32, kContentW - 80, cardH - 64};
        LayoutAnswers(body, "mcAnswer", top + cardH + 36, d);
        (void)bodyH;
        FinishBody(body);
        LayoutChoicePanels(*screenPtr, d);
    };
}

void BuildPhotoScreen(Object& root) {
    auto& screen = AddScreen(root, "multipleChoicePhotoCanvas");
    AddTopBar(screen);
    auto& body = AddBody(screen);
    auto& instructions = AddLine(body, "mcpQuestionInstructions", 0, kInstructionsH, style::kSmall, style::kMinText,
                                 style::kTextSecondary);
    auto& frame = body.CreateChild("photoFrame", {kM, kStageY - kInstructionsY, kContentW, kStageH});
    frame.Add<Fill>(style::kSurface, style::kRadius);
    auto& photo = frame.CreateChild("mcpImageGO", {16, 16, kContentW - 32, kStageH - 32});
    AddImage(photo, "", ImageFit::Contain);
    photo.Add<Button>();  // opens the zoomable viewer
    AddAnswers(body, "mcpAnswer", true);
    AddPrimaryButton(screen, "CheckButton", {kM, kBottomButtonY, kContentW, kBottomButtonH}, "Check");
    AddFeedbackPanel(screen, "mcpCorrectAnswerPanel", true, "mcpCorrectExplanation");
    AddFeedbackPanel(screen, "mcpWrongAnswerPanel", false, "mcpExplanation");
    // After the panels: read out after the verdict.
    auto& recap = AddAnswerRecap(screen);

    auto& reflow = screen.Add<Reflow>();
    reflow.watched = {&instructions};
    for (int i = 1; i <= 3; ++i) reflow.watched.push_back(body.FindDescendant("mcpAnswer" + std::to_string(i)));
    for (Object* o : PanelTexts(screen, {"mcpCorrectExplanation", "mcpExplanation"})) reflow.watched.push_back(o);
    for (Object* o : PanelTexts(recap, {"ChosenVerdict", "RightAnswerVerdict"})) reflow.watched.push_back(o);
    Object* screenPtr = &screen;
    reflow.layout = [screenPtr, &body, &instructions, &frame, &photo](const Display& d) {
        const float bodyH = LayoutFrame(*screenPtr, body, d, true);
        const float top = LayoutInstructions(instructions, d) + style::kGap;
        // The photo takes what the answers leave of the body, never less than its design.
        float answersH = 0;
        for (int i = 1; i <= 3; ++i) {
            Object& label = *body.FindDescendant("mcpAnswer" + std::to_string(i))->FindDescendant("Label");
            answersH += std::max(kAnswerH, reflow::TextIn(label, kContentW - 64, d.textScale) + 48) + style::kGap;
        }
        const float frameH = std::max(kStageH, bodyH - top - 36 - answersH);
        frame.rect = {kM, top, kContentW, frameH};
        photo.rect = {16, 16, kContentW - 32, frameH - 32};
        LayoutAnswers(body, "mcpAnswer", top + frameH + 36, d);
        FinishBody(body);
        LayoutChoicePanels(*screenPtr, d);
    };
}

// The rect the six gaps of a figure fill, and gap n within it.
Rect GapBox(const Rect& figure) {
    Rect box = gaps::GapRect(figure, 1);
    for (int n = 2; n <= 6; ++n) {
        const Rect g = gaps::GapRect(figure, n);
        const float right = std::max(box.x + box.w, g.x + g.w), bottom = std::max(box.y + box.h, g.y + g.h);
        box.x = std::min(box.x, g.x);
        box.y = std::min(box.y, g.y);
        box.w = right - box.x;
        box.h = bottom - box.y;
    }
    return box;
}
Rect GapIn(const Rect& figure, int n) {
    const Rect box = GapBox(figure);
    Rect g = gaps::GapRect(figure, n);
    g.x -= box.x;
    g.y -= box.y;
    return g;
}

void BuildFillTheGapScreen(Object& root) {
    auto& screen = AddScreen(root, "FillTheGapCanvas");
    // Behind every other control: a tap on empty space puts the picked-up label down.
    auto& blank = screen.CreateChild("BlankButton", {0, 0, kW, kH});
    blank.Add<Button>();
    AddTopBar(screen);
    auto& body = AddBody(screen);
    auto& hint = AddLine(body, "ftgHint", 0, kInstructionsH, style::kSmall, style::kMinText, style::kTextSecondary);
    SetTextOf(hint, "Tap a label, then the gap where it belongs");

    const Rect figure{kM, kStageY - kInstructionsY, kContentW, kContentW / gaps::kFigureAspect};
    auto& frame = body.CreateChild("figureFrame", figure);
    frame.Add<Fill>(style::kSurface, style::kRadius);
    auto& image = body.CreateChild("ftgImageGO", figure);
    AddImage(image, "", ImageFit::Contain);
    image.Add<Button>();  // opens the zoomable viewer
    // The gaps are kept narrow to show the figure: their labels use all but the rounded corners.
    // They cannot grow with the text size without covering the figure, so their labels keep
    // their smallest size at any text size (the viewer shows the figure larger).
    auto& gapGroup = AddGroup(body, "ftgGaps", GapBox(figure), "Gaps");
    for (int n = 1; n <= 6; ++n) {
        auto& gap = AddChipButton(gapGroup, "ftgGap" + std::to_string(n), GapIn(figure, n), "UI/ButtonSecondary", "",
                                  style::kSmall, style::kMinText, style::kText, false, {10, 8});
        TextOf(gap)->minScales = false;
        AddGapMarks(gap);
        // An empty gap has no text to be named by.
        Object* self = &gap;
        gap.Add<Accessible>(Role::Button).nameOf = [self, n] {
            const std::string& placed = TextValue(*self);
            return "Gap " + std::to_string(n) + (placed.empty() ? ", empty" : ": " + placed);
        };
    }

    // The six labels as chips in two columns below the figure (one column with large text).
    auto& labels = AddGroup(body, "ftgLabels", {kM, 0, kContentW, 0}, "Labels");
    for (int i = 0; i < 6; ++i) {
        auto& label = AddChipButton(labels, "ftgAnswer" + std::to_string(i + 1), {0, 0, kContentW, style::kTouch},
                                    "Buttons/CheckAnswer2", "", style::kSmall, style::kMinText);
        label.Add<FadeWhenEmpty>();
        MarkChosen(label);
    }
    AddPrimaryButton(screen, "CheckButton", {kM, kBottomButtonY, kContentW, kBottomButtonH}, "Check");
    AddFeedbackPanel(screen, "correctAnswerPanelFTG", true, "");
    AddFeedbackPanel(screen, "wrongAnswerPanelFTG", false, "explanationFTG");

    auto& reflow = screen.Add<Reflow>();
    for (int i = 1; i <= 6; ++i) reflow.watched.push_back(body.FindDescendant("ftgAnswer" + std::to_string(i)));
    for (Object* o : PanelTexts(screen, {"explanationFTG"})) reflow.watched.push_back(o);
    Object* screenPtr = &screen;
    Object* blankPtr = &blank;
    reflow.layout = [screenPtr, blankPtr, &body, &hint, &frame, &image, &gapGroup, &labels](const Display& d) {
        blankPtr->rect = {0, 0, kW, d.height};
        LayoutFrame(*screenPtr, body, d, true);
        const float top = LayoutInstructions(hint, d) + style::kGap;
        const Rect fig{kM, top, kContentW, kContentW / gaps::kFigureAspect};
        frame.rect = fig;
        image.rect = fig;
        gapGroup.rect = GapBox(fig);
        for (int n = 1; n <= 6; ++n) {
            Object& gap = *body.FindDescendant("ftgGap" + std::to_string(n));
            gap.rect = GapIn(fig, n);
            PlaceLabel(gap, {10, 8});
            gap.FindDescendant("GapMark")->rect.x = gap.rect.w - kGapMark + 14;
            Object& hint = *gap.FindDescendant("RightLabel");
            hint.rect = {0, gap.rect.h + 6, gap.rect.w, kRightLabelH};
            hint.FindDescendant("RightText")->rect = {60, 4, gap.rect.w - 68, kRightLabelH - 8};
        }
        // Any label can be in any slot: every slot of a row is as tall as the row's tallest label.
        const int columns = d.textScale >= 1.5f ? 1 : 2;
        const float chipW = columns == 1 ? kContentW : (kContentW - style::kGap) / 2;
        float tallest = style::kTouch;
        for (int i = 1; i <= 6; ++i) {
            Object& chip = *body.FindDescendant("ftgAnswer" + std::to_string(i));
            tallest = std::max(tallest, reflow::TextIn(chip, chipW - 64, d.textScale) + 40);
        }
        const float rowsTop = fig.y + fig.h + 40;
        const int rows = (6 + columns - 1) / columns;
        labels.rect = {kM, rowsTop, kContentW, static_cast<float>(rows) * (tallest + style::kGap) - style::kGap};
        for (int i = 0; i < 6; ++i) {
            Object& chip = *body.FindDescendant("ftgAnswer" + std::to_string(i + 1));
            const int col = i % columns, row = i / columns;
            chip.rect = {static_cast<float>(col) * (chipW + style::kGap), static_cast<float>(row) * (tallest + style::kGap),
                         chipW, tallest};
            PlaceLabel(chip, {32, 12});
        }
        FinishBody(body);
        // The panel stops under the figure and the right labels beneath its lowest gaps; a long
        // explanation scrolls inside it.
        LayoutPanels(*screenPtr, d, body.rect.y + fig.y + fig.h + kRightLabelH + 12);
    };
}

void BuildPairsScreen(Object& root) {
    auto& screen = AddScreen(root, "pairsCanvas");
    AddTopBar(screen);
    auto& body = AddBody(screen);
    auto& instructions = AddLine(body, "pQuestionInstructions", 0, kInstructionsH, style::kSmall, style::kMinText,
                                 style::kTextSecondary);
    auto& call = AddLine(body, "pQuestionCall", kInstructionsH + 8, 160, style::kHeading, style::kSmall, style::kText);
    call.Add<Accessible>().live = true;
    // Ten slots in a grid of two columns (one with large text); the rows of unused slots stay
    // empty at the bottom.
    auto& board = AddGroup(body, "pairsBoard", {kM, 0, kContentW, 0}, "Pairs");
    for (int i = 0; i < 10; ++i) {
        auto& item = AddChipButton(board, "pair" + std::to_string(i + 1), {0, 0, kContentW, 210}, "Buttons/CheckAnswer2",
                                   "", style::kBody, style::kMinText);
        MarkChosen(item);
        auto& cross = item.CreateChild("MismatchMark", {0, 0, 64, 64});
        AddImage(cross, "UI/Cross", ImageFit::Contain);
        cross.Hide();
    }
    // Said for a moment after a pick that is no match.
    auto& miss = screen.CreateChild("MismatchNotice", {kM, kH - kM - 120, kContentW, 120});
    miss.Add<Fill>(style::kWrongTint, 24);
    miss.Add<Accessible>().live = true;
    auto& missIcon = miss.CreateChild("Icon", {24, 24, 72, 72});
    AddImage(missIcon, "UI/Cross", ImageFit::Contain);
    auto& missText = miss.CreateChild("Label", {120, 8, kContentW - 144, 104});
    AddText(missText, "Not a pair", style::kBody, style::kSmall, style::kWrongText, TextAlign::Left, true);
    miss.Hide();
    screen.Add<PairsMismatchView>().notice = &miss;
    AddFeedbackPanel(screen, "pCorrectAnswerPanel", true, "");

    auto& reflow = screen.Add<Reflow>();
    reflow.watched = {&instructions, &call};
    for (int i = 1; i <= 10; ++i) reflow.watched.push_back(body.FindDescendant("pair" + std::to_string(i)));
    Object* screenPtr = &screen;
    reflow.layout = [screenPtr, &body, &instructions, &call, &board](const Display& d) {
        const float s = d.textScale;
        LayoutFrame(*screenPtr, body, d, false);
        float y = LayoutInstructions(instructions, d) + 8;
        const float callH = std::max(160.0f, reflow::TextIn(call, kContentW, s) + 24);
        call.rect = {kM, y, kContentW, callH};
        y += callH + 24;
        const int columns = s >= 1.5f ? 1 : 2;
        const float chipW = columns == 1 ? kContentW : (kContentW - style::kGap) / 2;
        const float boardTop = y;
        y = 0;
        // Rows as tall as their tallest item, never lower than the design's.
        for (int first = 0; first < 10; first += columns) {
            float h = columns == 1 ? 160 : 210;
            for (int k = first; k < first + columns; ++k)
                h = std::max(h, reflow::TextIn(*body.FindDescendant("pair" + std::to_string(k + 1)), chipW - 64, s) + 48);
            for (int k = first; k < first + columns; ++k) {
                Object& chip = *body.FindDescendant("pair" + std::to_string(k + 1));
                chip.rect = {static_cast<float>(k - first) * (chipW + style::kGap), y, chipW, h};
                PlaceLabel(chip, {32, 12});
                chip.FindDescendant("MismatchMark")->rect = {chipW - 52, -12, 64, 64};
            }
            y += h + style::kGap;
        }
        board.rect = {kM, boardTop, kContentW, y - style::kGap};
        Object& missNotice = *screenPtr->FindDescendant("MismatchNotice");
        const float missH = std::max(120.0f, reflow::TextIn(*missNotice.FindDescendant("Label"), kContentW - 144, s) + 24);
        missNotice.rect = {kM, d.height - kM - missH, kContentW, missH};
        missNotice.FindDescendant("Label")->rect = {120, 8, kContentW - 144, missH - 16};
        missNotice.FindDescendant("Icon")->rect.y = (missH - 72) / 2;
        FinishBody(body);
        LayoutPanels(*screenPtr, d);
    };
}

void BuildProgressBar(Object& root) {
    auto& canvas = root.CreateChild("progressBarCanvas", {0, 0, kW, kTopBarH});
    const float x = kM + style::kTouch + 36;
    auto& bar = canvas.CreateChild("ProgressBar", {x, kM + (style::kTouch - 36) / 2, kW - 2 * x, 36}, "ProgressBar");
    bar.Add<ProgressBar>();
    canvas.Hide();
}

void BuildLessonComplete(Object& root) {
    auto& screen = AddScreen(root, "LessonCompleteCanvas");
    screen.Add<Accessible>().live = true;
    // Trophy and words sit a little above the middle of the space over the button.
    auto& trophy = screen.CreateChild("Trophy", {(kW - 440) / 2, 380, 440, 440});
    AddImage(trophy, "UI/Trophy", ImageFit::Contain);
    auto& title = AddLine(screen, "Title", 880, 120, style::kTitle, style::kHeading, style::kText, true);
    SetTextOf(title, "Well done!");
    auto& line = AddLine(screen, "Subtitle", 1010, 160, style::kBody, style::kSmall, style::kTextSecondary);
    SetTextOf(line, "You answered every question of this round.");
    auto& cont = AddPrimaryButton(screen, "ContinueButton", {kM, kBottomButtonY, kContentW, kBottomButtonH}, "Continue");
    cont.Add<LevelCompleteContinueButton>();

    // Trophy and words, then the round's results (added with the round review) in a column
    // over the buttons at the bottom; the trophy gives way when the words need the room.
    Object* screenPtr = &screen;
    auto& reflow = screen.Add<Reflow>();
    reflow.watched = {&title, &line};
    reflow.layout = [screenPtr, &trophy, &title, &line, &cont](const Display& d) {
        const float s = d.textScale;
        screenPtr->rect.h = d.height;
        const float contH = PrimaryButtonHeight(s);
        cont.rect = {kM, d.height - kM - contH, kContentW, contH};
        PlaceLabel(cont, {32, 12});
        float bottom = cont.rect.y - style::kGap;
        if (Object* review = screenPtr->FindDescendant("RoundReviewButton")) {
            const float h = std::max(140.0f, reflow::Line(style::kBody, s) + 48);
            review->rect = {kM, bottom - h, kContentW, h};
            bottom = review->rect.y - style::kGap;
        }
        std::vector<std::pair<Object*, float>> words{{&title, 120}, {&line, 160}};
        for (const char* name : {"TestScoreText", "RoundResultText"})
            if (Object* o = screenPtr->FindDescendant(name)) words.push_back({o, 80});
        float wordsH = 0;
        for (auto& [o, minH] : words) {
            if (!o->IsShown()) continue;
            minH = std::max(minH, reflow::TextIn(*o, kContentW, s) + 16);
            wordsH += minH + 10;
        }
        const float trophySize = std::clamp(bottom - kM - 80 - wordsH, 240.0f, 480.0f);
        const float groupH = trophySize + 80 + wordsH;
        // The space over the group keeps the design's share (440 of the 862 left free at 1920).
        const float top = std::max(kM, (bottom - groupH) * 0.51f);
        trophy.rect = {(kW - trophySize) / 2, top, trophySize, trophySize};
        float y = top + trophySize + 80;
        for (auto& [o, h] : words) {
            if (!o->IsShown()) continue;
            o->rect = {kM, y, kContentW, h};
            y += h + 10;
        }
    };
}

template <class T>
T* ComponentOn(Object& root, const char* name) {
    Object* o = root.FindDescendant(name);
    return o ? o->Get<T>() : nullptr;
}

// The screen-object fields of the quiz controller, bound to the objects of the same name.
const std::pair<const char*, Object* QuestionDisplayer::*> kQuestionDisplayerObjects[] = {
    {"questionsCanvas", &QuestionDisplayer::questionsCanvas},
    {"FillTheGapCanvas", &QuestionDisplayer::FillTheGapCanvas},
    {"multipleChoicePhotoCanvas", &QuestionDisplayer::multipleChoicePhotoCanvas},
    {"pairsCanvas", &QuestionDisplayer::pairsCanvas},
    {"lessonsCanvas", &QuestionDisplayer::lessonsCanvas},
    {"LessonCompleteCanvas", &QuestionDisplayer::LessonCompleteCanvas},
    {"questionCallObject", &QuestionDisplayer::questionCallObject},
    {"questionInstructionsObject", &QuestionDisplayer::questionInstructionsObject},
    {"mcAnswer1", &QuestionDisplayer::mcAnswer1},
    {"mcAnswer2", &QuestionDisplayer::mcAnswer2},
    {"mcAnswer3", &QuestionDisplayer::mcAnswer3},
    {"explanation", &QuestionDisplayer::explanation},
    {"correctExplanation", &QuestionDisplayer::correctExplanation},
    {"wrongAnswerPanel", &QuestionDisplayer::wrongAnswerPanel},
    {"correctAnswerPanel", &QuestionDisplayer::correctAnswerPanel},
    {"wrongAnswerPanelFTG", &QuestionDisplayer::wrongAnswerPanelFTG},
    {"correctAnswerPanelFTG", &QuestionDisplayer::correctAnswerPanelFTG},
    {"ftgImageGO", &QuestionDisplayer::ftgImageGO},
    {"zoomImage", &QuestionDisplayer::zoomImage},
    {"ftgAnswer1", &QuestionDisplayer::ftgAnswer1},
    {"ftgAnswer2", &QuestionDisplayer::ftgAnswer2},
    {"ftgAnswer3", &QuestionDisplayer::ftgAnswer3},
    {"ftgAnswer4", &QuestionDisplayer::ftgAnswer4},
    {"ftgAnswer5", &QuestionDisplayer::ftgAnswer5},
    {"ftgAnswer6", &QuestionDisplayer::ftgAnswer6},
    {"ftgGap1", &QuestionDisplayer::ftgGap1},
    {"ftgGap2", &QuestionDisplayer::ftgGap2},
    {"ftgGap3", &QuestionDisplayer::ftgGap3},
    {"ftgGap4", &QuestionDisplayer::ftgGap4},
    {"ftgGap5", &QuestionDisplayer::ftgGap5},
    {"ftgGap6", &QuestionDisplayer::ftgGap6},
    {"explanationFTG", &QuestionDisplayer::explanationFTG},
    {"mcpQuestionInstructions", &QuestionDisplayer::mcpQuestionInstructions},
    {"mcpImageGO", &QuestionDisplayer::mcpImageGO},
    {"mcpAnswer1", &QuestionDisplayer::mcpAnswer1},
    {"mcpAnswer2", &QuestionDisplayer::mcpAnswer2},
    {"mcpAnswer3", &QuestionDisplayer::mcpAnswer3},
    {"mcpExplanation", &QuestionDisplayer::mcpExplanation},
    {"mcpCorrectExplanation", &QuestionDisplayer::mcpCorrectExplanation},
    {"mcpWrongAnswerPanel", &QuestionDisplayer::mcpWrongAnswerPanel},
    {"mcpCorrectAnswerPanel", &QuestionDisplayer::mcpCorrectAnswerPanel},
    {"pQuestionInstructions", &QuestionDisplayer::pQuestionInstructions},
    {"pQuestionCall", &QuestionDisplayer::pQuestionCall},
    {"pair1", &QuestionDisplayer::pair1},
    {"pair2", &QuestionDisplayer::pair2},
    {"pair3", &QuestionDisplayer::pair3},
    {"pair4", &QuestionDisplayer::pair4},
    {"pair5", &QuestionDisplayer::pair5},
    {"pair6", &QuestionDisplayer::pair6},
    {"pair7", &QuestionDisplayer::pair7},
    {"pair8", &QuestionDisplayer::pair8},
    {"pair9", &QuestionDisplayer::pair9},
    {"pair10", &QuestionDisplayer::pair10},
    {"pCorrectAnswerPanel", &QuestionDisplayer::pCorrectAnswerPanel},
    {"FavoriteNoAddedQuestionsCanvas", &QuestionDisplayer::FavoriteNoAddedQuestionsCanvas},
    {"categoryCompletedCanvas", &QuestionDisplayer::categoryCompletedCanvas},
};

void OnTap(Object* o, std::function<void()> handler) {
    if (!o) return;
    if (Button* b = o->Get<Button>()) b->AddListener(std::move(handler));
}


// The feedback's marks and the check button's look, bound to the screens' objects. Each view
// is brought up to date in the tap that changes what it shows, and every frame.
void WireAnswerMarks(QuestionDisplayer& qd) {
    World& world = World::Current();
    const std::pair<Object*, std::array<Object*, 2>> choiceScreens[] = {
        {qd.questionsCanvas, {qd.correctAnswerPanel, qd.wrongAnswerPanel}},
        {qd.multipleChoicePhotoCanvas, {qd.mcpCorrectAnswerPanel, qd.mcpWrongAnswerPanel}},
    };
    std::vector<std::function<void()>> refreshers;
    for (const auto& [screen, panels] : choiceScreens) {
        Object* recap = screen ? screen->FindDescendant("AnswerRecap") : nullptr;
        if (!recap) continue;
        auto& view = recap->Add<AnswerRecapView>();
        view.rightPanel = panels[0];
        view.wrongPanel = panels[1];
        view.chosen = recap->FindDescendant("ChosenVerdict");
        view.correct = recap->FindDescendant("RightAnswerVerdict");
        refreshers.push_back([v = &view] { v->Refresh(); });
    }
    if (Object* ftg = qd.FillTheGapCanvas) {
        auto& view = ftg->Add<GapMarksView>();
        view.rightPanel = qd.correctAnswerPanelFTG;
        view.wrongPanel = qd.wrongAnswerPanelFTG;
        view.body = ftg->FindDescendant("QuestionBody");
        refreshers.push_back([v = &view] { v->Refresh(); });
    }
    for (Object* screen : {qd.questionsCanvas, qd.FillTheGapCanvas, qd.multipleChoicePhotoCanvas}) {
        Object* check = screen ? screen->FindDescendant("CheckButton") : nullptr;
        if (!check) continue;
        auto& look = check->Add<CheckReadyLook>();
        look.screen = screen;
        refreshers.push_back([l = &look] { l->Refresh(); });
    }
    if (Object* pairs = qd.pairsCanvas)
        if (auto* view = pairs->Get<PairsMismatchView>())
            qd.onPairsMismatch = [view](Object* first, Object* second) { view->Start(first, second); };
    // After the tap's own handlers, before the screens lay themselves out again.
    world.afterTap.insert(world.afterTap.begin(), [refreshers] {
        for (const auto& refresh : refreshers) refresh();
    });
}

}  // namespace

void BuildQuizScreens(Object& root) {
    if (Object* controllers = root.FindDescendant("Controllers")) {
        if (Object* o = controllers->FindDescendant("QuestionDisplayer")) o->Add<QuestionDisplayer>();
        if (Object* o = controllers->FindDescendant("LevelProgress")) o->Add<LevelProgress>();
        if (Object* o = controllers->FindDescendant("GameAudioSource")) {
            o->Add<AudioSource>();
            o->Add<GameAudioSource>();
        }
    }
    BuildMultipleChoiceScreen(root);
    BuildFillTheGapScreen(root);
    BuildPhotoScreen(root);
    BuildPairsScreen(root);
    BuildProgressBar(root);
    BuildLessonComplete(root);
}

void BuildQuizNotices(Object& root) {
    {
        // Asked before a run that already has answers is thrown away by the leave button or Esc.
        using namespace widgets;
        const float inner = 900 - 2 * kM;
        const float half = (inner - style::kGap) / 2;
        auto& card = Modal(root, "LeaveLevelCanvas", 620);
        Label(card, "Title", {kM, 48, inner, 90}, "Leave this level?", style::kHeading, true);
        Label(card, "Message", {kM, 160, inner, 220}, "Your answers in this round will not be kept.", style::kBody);
        // Staying is the safe choice, so it is the filled one; leaving wears the destructive look.
        auto& leave = TextButton(card, "LeaveButton", {kM, 440, half, 140}, "Leave", false);
        if (Text* t = leave.Get<Text>()) t->color = style::kWrongText;
        TextButton(card, "StayButton", {kM + half + style::kGap, 440, half, 140}, "Stay", true);
    }
    auto& notice = root.CreateChild("categoryCompletedCanvas", {0, 0, kW, kH});
    notice.Add<Fill>(style::kScrim);
    notice.blocksTaps = true;
    notice.Hide();
    notice.Add<Accessible>().live = true;
    const float cardW = kW - 2 * 72;
    auto& card = notice.CreateChild("Card", {72, 460, cardW, 1000});
    card.Add<Fill>(style::kSurface, style::kRadius);
    auto& crown = card.CreateChild("Crown", {(cardW - 240) / 2, 56, 240, 240});
    AddImage(crown, "UI/Crown", ImageFit::Contain);
    auto& title = card.CreateChild("Title", {kM, 330, cardW - 2 * kM, 120});
    AddText(title, "Category complete!", style::kTitle, style::kHeading, style::kText, TextAlign::Centre, true);
    auto& line = card.CreateChild("Message", {kM, 470, cardW - 2 * kM, 260});
    AddText(line, "You have passed all five levels of this category.", style::kBody, style::kSmall,
            style::kTextSecondary);
    AddPrimaryButton(card, "CloseButton", {kM, 1000 - kM - kBottomButtonH, cardW - 2 * kM, kBottomButtonH}, "Close");
    auto stack = std::make_shared<reflow::Stack>(card);
    Object* noticePtr = &notice;
    Object* cardPtr = &card;
    notice.Add<Reflow>().layout = [stack, noticePtr, cardPtr](const Display& d) {
        noticePtr->rect.h = d.height;
        stack->Apply(d.textScale);
        cardPtr->rect.y = std::max(kM, (d.height - cardPtr->rect.h) / 2);
    };
}

void WireQuizScreens(Object& root) {
    auto* qd = ComponentOn<QuestionDisplayer>(root, "QuestionDisplayer");
    auto* lp = ComponentOn<LevelProgress>(root, "LevelProgress");
    if (!qd || !lp) return;
    for (const auto& [name, field] : kQuestionDisplayerObjects) qd->*field = root.FindDescendant(name);
    lp->progressBarCanvas = root.FindDescendant("progressBarCanvas");
    Object* lessons = qd->lessonsCanvas;

    for (Object* o : {qd->mcAnswer1, qd->mcAnswer2, qd->mcAnswer3, qd->mcpAnswer1, qd->mcpAnswer2, qd->mcpAnswer3,
                      qd->ftgAnswer1, qd->ftgAnswer2, qd->ftgAnswer3, qd->ftgAnswer4, qd->ftgAnswer5, qd->ftgAnswer6})
        OnTap(o, [qd] { qd->OnClickChooseAnswer(); });
    for (Object* o : qd->FtgGaps()) OnTap(o, [qd] { qd->onClickFtgGap(); });

    // The looks that follow the answering state, brought up to date in the same tap.
    std::vector<ChosenRing*> rings;
    for (Object* o : {qd->mcpAnswer1, qd->mcpAnswer2, qd->mcpAnswer3})
        if (auto* ring = o ? o->Get<ChosenRing>() : nullptr) rings.push_back(ring);
    for (ChosenRing* ring : rings)
        OnTap(&ring->object(), [rings] {
            for (ChosenRing* r : rings) r->Refresh();
        });
    std::vector<FadeWhenEmpty*> fades;
    for (Object* o : {qd->ftgAnswer1, qd->ftgAnswer2, qd->ftgAnswer3, qd->ftgAnswer4, qd->ftgAnswer5, qd->ftgAnswer6})
        if (auto* fade = o ? o->Get<FadeWhenEmpty>() : nullptr) fades.push_back(fade);
    auto refreshFades = [fades] {
        for (FadeWhenEmpty* f : fades) f->Refresh();
    };
    for (Object* o : qd->FtgGaps()) OnTap(o, refreshFades);
    for (Object* o : qd->Pairs()) OnTap(o, [qd] { qd->onClickPairButtons(); });

    Object* screens[] = {qd->questionsCanvas, qd->FillTheGapCanvas, qd->multipleChoicePhotoCanvas, qd->pairsCanvas};
    Object* leaveNotice = root.FindDescendant("LeaveLevelCanvas");
    XButton* leaver = nullptr;  // every screen's leave button ends the run alike
    for (Object* screen : screens) {
        if (!screen) continue;
        if (screen != qd->pairsCanvas)
            OnTap(screen->FindDescendant("CheckButton"), [qd] { qd->OnClickCheckAnswer(); });
        if (Object* leave = screen->FindDescendant("XButton")) {
            if (auto* x = leave->Get<XButton>()) {
                x->multipleChoiceCanvas = qd->questionsCanvas;
                x->fillTheGapCanvas = qd->FillTheGapCanvas;
                x->multipleChoicePhotoCanvas = qd->multipleChoicePhotoCanvas;
                x->pairsCanvas = qd->pairsCanvas;
                x->lessonsCanvas = lessons;
                // With answers checked in the round the user is asked first; otherwise the run
                // ends at once.
                OnTap(leave, [x, qd, leaveNotice] {
                    if (leaveNotice && qd->round.Questions() > 0)
                        leaveNotice->Show();
                    else
                        x->onClick();
                });
                if (!leaver) leaver = x;
            }
        }
    }
    WireAnswerMarks(*qd);

    if (leaveNotice && leaver) {
        OnTap(leaveNotice->FindDescendant("LeaveButton"), [leaveNotice, leaver] {
            leaveNotice->Hide();
            leaver->onClick();
        });
        OnTap(leaveNotice->FindDescendant("StayButton"), [leaveNotice] { leaveNotice->Hide(); });
    }
    if (qd->FillTheGapCanvas) OnTap(qd->FillTheGapCanvas->FindDescendant("BlankButton"), [qd] { qd->onClickBlankButton(); });

    for (Object* panel : {qd->correctAnswerPanel, qd->wrongAnswerPanel, qd->correctAnswerPanelFTG, qd->wrongAnswerPanelFTG,
                          qd->mcpCorrectAnswerPanel, qd->mcpWrongAnswerPanel, qd->pCorrectAnswerPanel}) {
        if (!panel) continue;
        Object* cont = panel->FindDescendant("ContinueButton");
        auto* handler = cont ? cont->Get<WrongAnswerContinueButton>() : nullptr;
        if (!handler) continue;
        handler->LessonCompleteCanvas = qd->LessonCompleteCanvas;
        OnTap(cont, [handler] { handler->OnClickContinueButton(); });
        OnTap(cont, refreshFades);  // the next question may be a figure with six fresh labels
    }

    if (Object* complete = qd->LessonCompleteCanvas) {
        if (Object* cont = complete->FindDescendant("ContinueButton")) {
            if (auto* handler = cont->Get<LevelCompleteContinueButton>()) {
                handler->continueButton = cont->Get<Button>();
                handler->lessonCompleteCanvas = complete;
                handler->lessonsCanvas = lessons;
                handler->onLevelSaved = [] {
                    if (CirclyLevelIndicator::CLI) CirclyLevelIndicator::CLI->CirclyLevelIndicatorCheck();
                    // Progress worth keeping now exists: ask the browser to keep it (once).
                    World::Current().platform.RequestPersistentStorage();
                };
            }
        }
    }

    if (Object* notice = qd->categoryCompletedCanvas)
        OnTap(notice->FindDescendant("CloseButton"), [notice] { notice->Hide(); });

    // The figure opens the zoomable viewer, when the app has one; so does the clinical picture,
    // which the viewer shows in the figure's place until the next figure comes.
    Object* top = &root;
    OnTap(qd->ftgImageGO, [top] {
        if (Object* viewer = top->FindDescendant("imageViewer")) viewer->Show();
    });
    OnTap(qd->mcpImageGO, [top, qd] {
        Object* viewer = top->FindDescendant("imageViewer");
        Image* photo = qd->mcpImageGO->Get<Image>();
        Image* zoomed = qd->zoomImage ? qd->zoomImage->Get<Image>() : nullptr;
        if (!viewer || !photo || !photo->Get() || !zoomed) return;
        zoomed->Set(photo->Get());
        viewer->Show();
    });
}

}  // namespace fovea

namespace fovea {

void DescribePictures(Object& root, const ContentBank& bank) {
    const ContentBank* b = &bank;
    auto describe = [b](Object* o) {
        return [b, o] {
            Image* image = o->Get<Image>();
            return image && image->Get() ? b->DescriptionOf(image->Get()->path) : std::string();
        };
    };
    if (Object* photo = root.FindDescendant("mcpImageGO")) {
        auto& acc = photo->Add<Accessible>(Role::Image);
        acc.description = describe(photo);
        acc.live = true;  // a new picture is a new question
    }
    if (Object* figure = root.FindDescendant("ftgImageGO")) {
        auto& acc = figure->Add<Accessible>(Role::Button);
        auto what = describe(figure);
        acc.nameOf = [what] { return "Enlarge the figure. " + what(); };
        acc.live = true;
    }
    if (Object* zoomed = root.FindDescendant("zoomImage"))
        zoomed->Add<Accessible>(Role::Image).description = describe(zoomed);
}

}  // namespace fovea

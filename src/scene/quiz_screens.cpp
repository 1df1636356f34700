#include "scene/quiz_screens.h"

#include <algorithm>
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
// has one) and the continue button. It covers the answers and the check button beneath it.
void AddFeedbackPanel(Object& screen, const std::string& name, bool right, const std::string& explanationName) {
    const float headerH = 184;
    const float bodyH = explanationName.empty() ? 0 : kExplanationH + style::kGap;
    const float h = headerH + bodyH + kBottomButtonH + kM;
    // The panel runs past the bottom edge so only its top corners show rounded.
    auto& panel = screen.CreateChild(name, {0, kH - h, kW, h + style::kRadius * 2});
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
        auto& text = panel.CreateChild(explanationName, {kM, headerH, kContentW, kExplanationH});
        auto& t = AddText(text, "", style::kBody, style::kSmall, style::kText, TextAlign::Left);
        t.verticalAlign = VerticalAlign::Top;
    }
    auto& cont = AddPrimaryButton(panel, "ContinueButton", {kM, headerH + bodyH, kContentW, kBottomButtonH}, "Continue");
    cont.Add<WrongAnswerContinueButton>();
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

// The three answers of a multiple-choice screen, below the stage.
// Pressed while it is the chosen answer, label or pair.
void MarkChosen(Object& o) {
    Object* self = &o;
    auto& acc = o.Add<Accessible>(Role::Button);
    acc.pressed = [self] { return QuestionDisplayer::QD && QuestionDisplayer::QD->selectedAnswer == self ? 1 : 0; };
}

// A group for the arrow keys and screen readers, over the rect its members fill.
Object& AddGroup(Object& parent, const std::string& name, Rect rect, const std::string& spoken) {
    auto& group = parent.CreateChild(name, rect);
    group.Add<Accessible>(Role::Group, spoken);
    return group;
}

void AddAnswers(Object& screen, const std::string& stem, bool withRing) {
    const float top = kStageY + kStageH + 36;
    auto& group = AddGroup(screen, stem + "Group", {kM, top, kContentW, 3 * kAnswerH + 2 * style::kGap}, "Answers");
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

void BuildMultipleChoiceScreen(Object& root) {
    auto& screen = AddScreen(root, "questionsCanvas");
    AddTopBar(screen);
    AddLine(screen, "questionInstructionsObject", kInstructionsY, kInstructionsH, style::kSmall, style::kMinText,
            style::kTextSecondary);
    auto& card = screen.CreateChild("questionCard", {kM, kStageY, kContentW, kStageH});
    card.Add<Fill>(style::kSurface, style::kRadius);
    auto& call = card.CreateChild("questionCallObject", {40, 32, kContentW - 80, kStageH - 64});
    AddText(call, "", style::kHeading, style::kSmall, style::kText);
    call.Add<Accessible>().live = true;  // a new question is read out
    AddAnswers(screen, "mcAnswer", false);
    AddPrimaryButton(screen, "CheckButton", {kM, kBottomButtonY, kContentW, kBottomButtonH}, "Check");
    AddFeedbackPanel(screen, "correctAnswerPanel", true, "correctExplanation");
    AddFeedbackPanel(screen, "wrongAnswerPanel", false, "explanation");
}

void BuildPhotoScreen(Object& root) {
    auto& screen = AddScreen(root, "multipleChoicePhotoCanvas");
    AddTopBar(screen);
    AddLine(screen, "mcpQuestionInstructions", kInstructionsY, kInstructionsH, style::kSmall, style::kMinText,
            style::kTextSecondary);
    auto& frame = screen.CreateChild("photoFrame", {kM, kStageY, kContentW, kStageH});
    frame.Add<Fill>(style::kSurface, style::kRadius);
    auto& photo = frame.CreateChild("mcpImageGO", {16, 16, kContentW - 32, kStageH - 32});
    AddImage(photo, "", ImageFit::Contain);
    AddAnswers(screen, "mcpAnswer", true);
    AddPrimaryButton(screen, "CheckButton", {kM, kBottomButtonY, kContentW, kBottomButtonH}, "Check");
    AddFeedbackPanel(screen, "mcpCorrectAnswerPanel", true, "mcpCorrectExplanation");
    AddFeedbackPanel(screen, "mcpWrongAnswerPanel", false, "mcpExplanation");
}

void BuildFillTheGapScreen(Object& root) {
    auto& screen = AddScreen(root, "FillTheGapCanvas");
    // Behind every other control: a tap on empty space puts the picked-up label down.
    auto& blank = screen.CreateChild("BlankButton", {0, 0, kW, kH});
    blank.Add<Button>();
    AddTopBar(screen);
    auto& hint = AddLine(screen, "ftgHint", kInstructionsY, kInstructionsH, style::kSmall, style::kMinText,
                         style::kTextSecondary);
    SetTextOf(hint, "Tap a label, then the gap where it belongs");

    const Rect figure{kM, kStageY, kContentW, kContentW / gaps::kFigureAspect};
    auto& frame = screen.CreateChild("figureFrame", figure);
    frame.Add<Fill>(style::kSurface, style::kRadius);
    auto& image = screen.CreateChild("ftgImageGO", figure);
    AddImage(image, "", ImageFit::Contain);
    image.Add<Button>();  // opens the zoomable viewer
    // The gaps are kept narrow to show the figure: their labels use all but the rounded corners.
    Rect gapBox = gaps::GapRect(figure, 1);
    for (int n = 2; n <= 6; ++n) {
        const Rect g = gaps::GapRect(figure, n);
        const float right = std::max(gapBox.x + gapBox.w, g.x + g.w), bottom = std::max(gapBox.y + gapBox.h, g.y + g.h);
        gapBox.x = std::min(gapBox.x, g.x);
        gapBox.y = std::min(gapBox.y, g.y);
        gapBox.w = right - gapBox.x;
        gapBox.h = bottom - gapBox.y;
    }
    auto& gapGroup = AddGroup(screen, "ftgGaps", gapBox, "Gaps");
    for (int n = 1; n <= 6; ++n) {
        Rect g = gaps::GapRect(figure, n);
        g.x -= gapBox.x;
        g.y -= gapBox.y;
        auto& gap = AddChipButton(gapGroup, "ftgGap" + std::to_string(n), g, "UI/ButtonSecondary", "", style::kSmall,
                                  style::kMinText, style::kText, false, {10, 8});
        // An empty gap has no text to be named by.
        Object* self = &gap;
        gap.Add<Accessible>(Role::Button).nameOf = [self, n] {
            const std::string& placed = TextValue(*self);
            return "Gap " + std::to_string(n) + (placed.empty() ? ", empty" : ": " + placed);
        };
    }

    // The six labels as chips in two columns below the figure.
    const float chipW = (kContentW - style::kGap) / 2;
    const float chipH = style::kTouch;
    const float top = figure.y + figure.h + 40;
    auto& labels = AddGroup(screen, "ftgLabels", {kM, top, kContentW, 3 * chipH + 2 * style::kGap}, "Labels");
    for (int i = 0; i < 6; ++i) {
        Rect r{(i % 2) * (chipW + style::kGap), static_cast<float>(i / 2) * (chipH + style::kGap), chipW, chipH};
        auto& label = AddChipButton(labels, "ftgAnswer" + std::to_string(i + 1), r, "Buttons/CheckAnswer2", "",
                                    style::kSmall, style::kMinText);
        label.Add<FadeWhenEmpty>();
        MarkChosen(label);
    }
    AddPrimaryButton(screen, "CheckButton", {kM, kBottomButtonY, kContentW, kBottomButtonH}, "Check");
    AddFeedbackPanel(screen, "correctAnswerPanelFTG", true, "");
    AddFeedbackPanel(screen, "wrongAnswerPanelFTG", false, "explanationFTG");
}

void BuildPairsScreen(Object& root) {
    auto& screen = AddScreen(root, "pairsCanvas");
    AddTopBar(screen);
    AddLine(screen, "pQuestionInstructions", kInstructionsY, kInstructionsH, style::kSmall, style::kMinText,
            style::kTextSecondary);
    AddLine(screen, "pQuestionCall", kInstructionsY + kInstructionsH + 8, 160, style::kHeading, style::kSmall,
            style::kText)
        .Add<Accessible>()
        .live = true;
    // Ten slots in a grid of two columns; the rows of unused slots stay empty at the bottom.
    const float chipW = (kContentW - style::kGap) / 2;
    const float chipH = 210;
    const float top = 492;
    auto& board = AddGroup(screen, "pairsBoard", {kM, top, kContentW, 5 * chipH + 4 * style::kGap}, "Pairs");
    for (int i = 0; i < 10; ++i) {
        Rect r{(i % 2) * (chipW + style::kGap), static_cast<float>(i / 2) * (chipH + style::kGap), chipW, chipH};
        MarkChosen(AddChipButton(board, "pair" + std::to_string(i + 1), r, "Buttons/CheckAnswer2", "", style::kBody,
                                 style::kMinText));
    }
    AddFeedbackPanel(screen, "pCorrectAnswerPanel", true, "");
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
                OnTap(leave, [x] { x->onClick(); });
            }
        }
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

    // The figure opens the zoomable viewer, when the app has one.
    Object* top = &root;
    OnTap(qd->ftgImageGO, [top] {
        if (Object* viewer = top->FindDescendant("imageViewer")) viewer->Show();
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

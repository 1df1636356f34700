#include "scene/lesson_map.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "menu/circly_level_indicator.h"
#include "menu/launchers.h"
#include "menu/lesson_button.h"
#include "menu/level_text_display.h"
#include "menu/pop_up_boxes.h"
#include "menu/review_button.h"
#include "platform/accessibility.h"
#include "platform/world.h"
#include "scene/progress_screen.h"
#include "scene/reflow.h"
#include "scene/style.h"
#include "shell/backup_controls.h"
#include "shell/settings.h"
#include "state/categories.h"
#include "state/game_manager.h"
#include "state/player_pref_manager.h"
#include "state/review_deck.h"

namespace fovea {

namespace widgets {

Text& Label(Object& parent, const std::string& name, Rect rect, const std::string& text, float size, bool bold,
            Color color) {
    auto& o = parent.CreateChild(name, rect);
    auto& t = o.Add<Text>(text);
    t.fontSize = size;
    t.minFontSize = std::min(size, style::kSmall);
    t.bold = bold;
    t.color = color;
    return t;
}

Object& TextButton(Object& parent, const std::string& name, Rect rect, const std::string& caption, bool primary) {
    auto& b = parent.CreateChild(name, rect);
    auto& image = b.Add<Image>(World::Current().resources.LoadImage(primary ? "UI/ButtonPrimary" : "UI/ButtonSecondary"));
    image.fit = ImageFit::NineSlice;
    auto& t = b.Add<Text>(caption);
    t.fontSize = style::kBody;
    t.minFontSize = style::kSmall;
    t.bold = true;
    t.color = primary ? style::kOnPrimary : style::kPrimaryDark;
    b.Add<Button>();
    return b;
}

Object& IconButton(Object& parent, const std::string& name, Rect rect, const std::string& imagePath) {
    auto& b = parent.CreateChild(name, rect);
    b.Add<Image>(World::Current().resources.LoadImage(imagePath)).fit = ImageFit::Contain;
    b.Add<Button>();
    return b;
}

Object& Modal(Object& parent, const std::string& name, float cardHeight, bool shown) {
    auto& layer = parent.CreateChild(name, {0, 0, 1080, 1920});
    layer.Add<Fill>(style::kScrim);
    layer.blocksTaps = true;  // what lies beneath waits until the notice is answered
    layer.SetShown(shown);
    auto& card = layer.CreateChild("Card", {90, (1920 - cardHeight) / 2, 900, cardHeight});
    card.Add<Accessible>().live = true;  // a notice is read out as it comes up
    card.Add<Image>(World::Current().resources.LoadImage("UI/Panel")).fit = ImageFit::NineSlice;
    card.blocksTaps = true;
    // The card's rows grow with the text size; the card stays centred on the canvas. Its contents
    // are added after this returns, so the rows are read at the first layout.
    auto stack = std::make_shared<std::unique_ptr<reflow::Stack>>();
    Object* layerPtr = &layer;
    Object* cardPtr = &card;
    layer.Add<Reflow>().layout = [stack, layerPtr, cardPtr](const Display& d) {
        if (!*stack) *stack = std::make_unique<reflow::Stack>(*cardPtr);
        layerPtr->rect.h = d.height;
        (*stack)->Apply(d.textScale);
        cardPtr->rect.y = std::max(style::kMargin, (d.height - cardPtr->rect.h) / 2);
    };
    return card;
}

void HideOnTap(Object& button, Object& target) {
    Object* t = &target;
    button.Get<Button>()->AddListener([t] { t->Hide(); });
}

}  // namespace widgets

namespace {

using namespace widgets;

// At level 1 a category has no earlier level to test: the Test button steps back (muted art and
// text) but still answers a tap with its notice.
class TestButtonLook : public Behaviour {
public:
    Category category = Category::Basics;
    void OnFrame(float) override { Apply(); }
    // Also called as the box opens, so its first frame already shows the right look.
    void Apply() {
        auto* clp = CategoryLevelProgress::CLP;
        const bool levelOne = clp && clp->CategoryLevelProgressListReturner(ProgressKey(category)) <= 1;
        Image* image = object().Get<Image>();
        ImageRef want = World::Current().resources.LoadImage(levelOne ? "UI/ButtonDisabled" : "UI/ButtonSecondary");
        Text* text = object().Get<Text>();
        const Color colour = levelOne ? style::kTextSecondary : style::kPrimaryDark;
        if (image && image->Get() != want) {
            image->Set(want);
            object().Touch();
        }
        if (text && (text->color.r != colour.r || text->color.g != colour.g || text->color.b != colour.b)) {
            text->color = colour;
            object().Touch();
        }
    }
};

// Names as the user reads them, in Category order.
constexpr std::array<const char*, kCategoryCount> kDisplayNames{
    "Basics",           "Eyelids",           "Lacrimal",        "Orbit",
    "Conjunctiva",      "Cornea",            "Episclera & sclera", "Lens",
    "Glaucoma",         "Uveitis",           "Ocular tumours",  "Retinal vascular",
    "Acquired macular", "Hereditary fundus", "Retinal detachment", "Strabismus",
    "Neuro-ophthalmology", "Medication",     "Trauma"};

constexpr float kHeaderHeight = 220;
constexpr float kReviewWidth = 260;  // the review button at 100%; wider for a larger caption
constexpr float kPathTop = 64;
constexpr float kIconSize = 200;
constexpr float kNodeWidth = 520;   // the name pill; the longest name fits at body size
constexpr float kNodeHeight = 300;  // icon and name
constexpr float kNodeGap = 120;     // between a node (or its open box) and the next icon
constexpr float kSwing = 240;       // how far the path winds left and right of the middle
constexpr float kBoxWidth = 900;
constexpr float kBoxHeight = 500;
constexpr float kBoxTop = kNodeHeight + 30;  // under the name, with room for the pointer
constexpr float kCaretW = 64, kCaretH = 32;
constexpr float kBottomRoom = 160;

std::string BoxName(Category c) {
    if (c == Category::Basics) return "PopupBoxBasics";
    if (c == Category::Eyelid) return "PopupEyelids";
    return std::string("Popup") + NamesOf(c).tag;
}

// The path winds left and right down the map.
float NodeCentreX(int i) { return 540 + kSwing * std::sin(static_cast<float>(i) * 3.14159265f / 3); }

// A box opens under its own icon, and the categories after it move down while it is open, so
// an open box never lies over another icon. The layout runs in the same tap that opens or
// closes a box, and every frame after for the other ways a box is shown or hidden.
// The sizes of a category's node and open box at the display's text size: the name pill grows
// (wider, then onto two lines), the box's buttons grow and, with large text, stack.
struct CategoryGeometry {
    float nodeH = kNodeHeight;
    float boxTop = kBoxTop;
    float boxH = kBoxHeight;
};

CategoryGeometry LayoutCategory(Object& group, Object& box, const Display& d) {
    const float s = d.textScale;
    CategoryGeometry g;
    Object& node = *group.FindDescendant("Node");
    Object& pill = *node.FindDescendant("CategoryName");
    Object& label = *pill.FindDescendant("Label");
    const std::string& name = TextValue(label);
    // About 26 px a letter in bold body text; the text still shrinks if a name runs wider.
    const float inner = 1080 - 2 * style::kMargin;
    const float pillW = std::clamp(26.0f * s * static_cast<float>(name.size()) + 96, 280.0f, s > 1 ? inner : kNodeWidth);
    const float pillH = std::max(92.0f, reflow::TextIn(label, pillW - 56, s) + 16);
    // Centred under the icon as far as the canvas allows.
    const float nodeX = node.rect.x;
    const float centre = nodeX + kNodeWidth / 2;
    const float x = std::clamp(centre - pillW / 2, style::kMargin, 1080 - style::kMargin - pillW);
    pill.rect = {x - nodeX, kIconSize + 8, pillW, pillH};
    if (auto* fill = pill.Get<Fill>()) fill->cornerRadius = std::min(46.0f, pillH / 2);
    label.rect = {28, 0, pillW - 56, pillH};
    // The level's circle grows with its number, about the icon's upper right corner.
    const float iconX = (kNodeWidth - kIconSize) / 2;
    for (auto& child : node.Children()) {
        if (child->name.rfind("circly", 0) != 0) continue;
        const float size = std::max(96.0f, reflow::Line(style::kSmall, s) + 24);
        child->rect = {iconX + kIconSize - 60 - (size - 96) / 2, -16 - (size - 96) / 2, size, size};
        if (auto& kids = child->Children(); !kids.empty()) kids.front()->rect = {0, 0, size, size - 2};
    }
    g.nodeH = kIconSize + 8 + pillH;
    node.rect.h = g.nodeH;
    g.boxTop = g.nodeH + 30;

    // The box: level, start, then test and favourites side by side (stacked with large text).
    const float m = style::kMargin, boxInner = kBoxWidth - 2 * m;
    Object& card = *box.FindDescendant("Card");
    Object& level = *card.FindDescendant("LevelText");
    const float levelH = std::max(76.0f, reflow::Line(style::kHeading, s) + 8);
    level.rect = {m, 36, boxInner, levelH};
    const float buttonH = std::max(140.0f, reflow::Line(style::kBody, s) + 48);
    const Rect start{m, 36 + levelH + 24, boxInner, buttonH + 10};
    for (const char* n : {"StartButtonBlockingImage", "StartButton"}) card.FindDescendant(n)->rect = start;
    Object& done = *card.FindDescendant("AllLevelsCompletedText");
    Object& message = *done.FindDescendant("Message");
    const float crownSize = 128, textX = 32 + crownSize + style::kGap;
    const float messageH = reflow::TextIn(message, boxInner - textX - 32, s) + 32;
    done.rect = {m, 36, boxInner, std::max(start.y + start.h - 36, messageH)};
    message.rect = {textX, 16, boxInner - textX - 32, done.rect.h - 32};
    done.FindDescendant("Crown")->rect = {32, (done.rect.h - crownSize) / 2, crownSize, crownSize};
    // Under the start button, or under the notice that takes its place once all is done.
    const float row = (done.IsShown() ? done.rect.y + done.rect.h : start.y + start.h) + style::kGap;
    Object& test = *card.FindDescendant("TestButton");
    Object& favourites = *card.FindDescendant("FavoritesButton");
    if (s >= 1.5f) {
        test.rect = {m, row, boxInner, buttonH};
        favourites.rect = {m, row + buttonH + style::kGap, boxInner, buttonH};
    } else {
        const float half = (boxInner - style::kGap) / 2;
        test.rect = {m, row, half, buttonH};
        favourites.rect = {m + half + style::kGap, row, half, buttonH};
    }
    g.boxH = favourites.rect.y + favourites.rect.h + m;
    card.rect.h = g.boxH;
    box.rect.y = g.boxTop;
    box.rect.h = g.boxH;
    return g;
}

// A box opens under its own icon, and the categories after it move down while it is open, so
// an open box never lies over another icon. The layout runs in the same tap that opens or
// closes a box, and every frame after for the other ways a box is shown or hidden.
class PathLayout : public Behaviour {
public:
    struct Stop {
        Object* group;
        Object* box;
        CategoryGeometry geometry{};
    };
    std::vector<Stop> stops;  // in path order
    Object* ground = nullptr;

    void Apply() {
        const Display& d = World::Current().GetDisplay();
        bool moved = false;
        std::vector<bool> done;
        for (const Stop& s : stops) done.push_back(s.box->FindDescendant("AllLevelsCompletedText")->IsShown());
        if (!(d == laidOutFor) || done != doneShown) {
            laidOutFor = d;
            doneShown = done;
            for (Stop& s : stops) s.geometry = LayoutCategory(*s.group, *s.box, d);
            moved = true;
        }
        float y = kPathTop;
        for (const Stop& s : stops) {
            const float h = s.box->IsShown() ? s.geometry.boxTop + s.geometry.boxH : s.geometry.nodeH;
            if (s.group->rect.y != y || s.group->rect.h != h) {
                s.group->rect.y = y;
                s.group->rect.h = h;
                moved = true;
            }
            y += h + kNodeGap;
        }
        // The empty map under the path reaches past the last node, so a tap anywhere closes.
        const float height = std::max(y - kNodeGap + kBottomRoom, object().rect.h);
        if (ground && ground->rect.h != height) {
            ground->rect.h = height;
            moved = true;
        }
        if (!moved) return;
        if (auto* view = object().Get<ScrollView>()) view->ClampOffset();
        object().Touch();
    }
    void OnFrame(float) override { Apply(); }

private:
    Display laidOutFor{-1, -1, false};
    std::vector<bool> doneShown;
};

// The header's buttons from the right: settings, review (260 wide), progress; the name and the
// subtitle take what is left of them.
constexpr float kHeaderTextWidth = 1080 - 2 * style::kMargin - 2 * style::kTouch - 260 - 3 * style::kGap - style::kGap;

void BuildHeader(Object& canvas) {
    auto& header = canvas.CreateChild("MapHeader", {0, 0, 1080, kHeaderHeight});
    header.Add<Fill>(style::kSurface);
    auto& title = Label(header, "AppName", {style::kMargin, 40, kHeaderTextWidth, 90}, "Fovea", style::kTitle, true, style::kPrimary);
    title.align = TextAlign::Left;
    auto& subtitle = Label(header, "AppSubtitle", {style::kMargin, 130, kHeaderTextWidth, 60}, "Ophthalmology revision", style::kSmall,
                           false, style::kTextSecondary);
    subtitle.align = TextAlign::Left;
    IconButton(header, "SettingsButton", {1080 - style::kMargin - style::kTouch, 44, style::kTouch, style::kTouch},
               "UI/Settings")
        .Add<Accessible>(Role::Button, "Settings");
    // Left of the settings: the review of missed questions, with the number due on a badge.
    const float reviewW = kReviewWidth;
    auto& review = TextButton(header, "ReviewButton",
                              {1080 - style::kMargin - style::kTouch - style::kGap - reviewW, 44, reviewW, style::kTouch},
                              "Review", false);
    review.Add<ReviewButton>();
    auto& badge = review.CreateChild("DueCount", {reviewW - 52, -14, 68, 68});
    badge.Add<Fill>(style::kPrimary, 34);
    auto& count = badge.Add<Text>("0");
    count.fontSize = style::kMinText;
    count.minFontSize = 24;
    count.bold = true;
    count.color = style::kOnPrimary;
    badge.Add<Accessible>(Role::Hidden);  // the button's name says it
    badge.Hide();
    Object* badgePtr = &badge;
    review.Add<Accessible>(Role::Button).nameOf = [badgePtr] {
        return badgePtr->IsShown() ? "Review, " + TextValue(*badgePtr) + " due" : std::string("Review");
    };
    // Left of the review: the progress page.
    IconButton(header, "ProgressButton",
               {review.rect.x - style::kGap - style::kTouch, 44, style::kTouch, style::kTouch}, "UI/Progress")
        .Add<Accessible>(Role::Button, "Progress");
    // The path scrolls under the header: a hairline marks where.
    header.CreateChild("HeaderRule", {0, kHeaderHeight - 2, 1080, 2}).Add<Fill>(style::kBorder);
}

void BuildPopupBox(Object& group, Category c, float nodeCentre) {
    auto& resources = World::Current().resources;
    // Centred on the icon as far as the canvas allows; the pointer stays under the icon.
    const float x = std::clamp(nodeCentre - kBoxWidth / 2, style::kMargin, 1080 - style::kMargin - kBoxWidth);
    auto& box = group.CreateChild(BoxName(c), {x, kBoxTop, kBoxWidth, kBoxHeight});
    box.Hide();
    auto& card = box.CreateChild("Card", {0, 0, kBoxWidth, kBoxHeight});
    card.Add<Image>(resources.LoadImage("UI/Panel")).fit = ImageFit::NineSlice;
    card.blocksTaps = true;  // a tap that misses the buttons must not close the box beneath it
    // Over the card's top edge (its art leaves 5 px of shadow above the white).
    auto& caret = box.CreateChild("Pointer", {nodeCentre - x - kCaretW / 2, 7 - kCaretH, kCaretW, kCaretH});
    caret.Add<Image>(resources.LoadImage("UI/Caret"));

    const float m = style::kMargin, inner = kBoxWidth - 2 * m;
    auto& level = Label(card, "LevelText", {m, 36, inner, 76}, "Level 1", style::kHeading, true);
    card.FindDescendant("LevelText")->Add<LevelTextDisplay>().levelText = &level;

    // The start button's place: it shows while the category has a level left to play.
    const Rect start{m, 136, inner, 150};
    auto& plate = card.CreateChild("StartButtonBlockingImage", start);
    plate.Add<Fill>(style::kPrimaryTint, style::kRadius);
    // A finished category has no level to show and no start button: the notice takes both places.
    auto& done = card.CreateChild("AllLevelsCompletedText", {m, 36, inner, start.y + start.h - 36});
    done.Add<Fill>(style::kGoldTint, style::kRadius);
    const float crownSize = 128;
    auto& crown = done.CreateChild("Crown", {32, (done.rect.h - crownSize) / 2, crownSize, crownSize});
    crown.Add<Image>(resources.LoadImage("UI/Crown")).fit = ImageFit::Contain;
    const float textX = 32 + crownSize + style::kGap;
    auto& doneText = Label(done, "Message", {textX, 16, inner - textX - 32, done.rect.h - 32},
                           "All five levels done! Take a test or play your favourites.", style::kBody);
    doneText.align = TextAlign::Left;
    done.Hide();

    TextButton(card, "StartButton", start, "Start", true).Add<StartButton>();
    const float half = (inner - style::kGap) / 2, row = start.y + start.h + style::kGap;
    TextButton(card, "TestButton", {m, row, half, 140}, "Test", false).Add<TestButton>();
    TextButton(card, "FavoritesButton", {m + half + style::kGap, row, half, 140}, "Favourites", false)
        .Add<StartFavorites>();
}

Object& BuildCategory(Object& path, Category c) {
    auto& resources = World::Current().resources;
    const int i = ToInt(c);
    const std::string tag = NamesOf(c).tag;
    const float cx = NodeCentreX(i);
    // Its place on the path is set by the layout.
    auto& group = path.CreateChild(tag, {0, 0, 1080, kNodeHeight}, tag);

    // Stepping stones from the previous category (or its open box) to this icon.
    if (i > 0) {
        const float from = NodeCentreX(i - 1);
        for (int k = 1; k <= 3; ++k) {
            const float t = static_cast<float>(k) / 4;
            const float size = 20;
            auto& dot = group.CreateChild("PathDot", {from + (cx - from) * t - size / 2, -kNodeGap * (1 - t) - size / 2,
                                                      size, size});
            dot.Add<Fill>(style::kBorder, size / 2);
        }
    }

    auto& node = group.CreateChild("Node", {cx - kNodeWidth / 2, 0, kNodeWidth, kNodeHeight});
    const float iconX = (kNodeWidth - kIconSize) / 2;
    auto& icon = node.CreateChild("LessonButton", {iconX, 0, kIconSize, kIconSize});
    icon.Add<Image>(resources.LoadImage("Icons/" + tag)).fit = ImageFit::Contain;
    icon.Add<Button>();
    icon.Add<LessonButton>().categoryTag = tag;
    const std::string display = kDisplayNames[static_cast<size_t>(i)];

    // The level sits on the icon's upper right edge: a numbered circle, or a crown when done.
    auto& circly = node.CreateChild("circly" + tag, {iconX + kIconSize - 60, -16, 96, 96});
    circly.Add<Image>(resources.LoadImage("UI/Circle")).fit = ImageFit::Contain;
    Label(circly, "circlyText" + tag, {0, 0, 96, 94}, "1", style::kSmall, true, style::kPrimaryDark);
    auto& crown = node.CreateChild("crown" + tag, {iconX + kIconSize - 64, -30, 104, 104});
    crown.Add<Image>(resources.LoadImage("UI/Crown")).fit = ImageFit::Contain;
    crown.Hide();
    // The icon says the category and its level in words ("Basics, level 2"): the number, the
    // crown and the name pill are not read again on their own.
    Object* levelText = circly.FindDescendant("circlyText" + tag);
    Object* crownPtr = &crown;
    icon.Add<Accessible>(Role::Button).nameOf = [display, levelText, crownPtr] {
        if (crownPtr->IsShown()) return display + ", all levels done";
        return display + ", level " + TextValue(*levelText);
    };
    circly.Add<Accessible>(Role::Hidden);
    crown.Add<Accessible>(Role::Hidden);

    // The pill fits its name (about 26 px a letter in bold body text; the text still shrinks if
    // a name runs wider), so short names do not sit in a long slab.
    const float pillW = std::clamp(26.0f * static_cast<float>(display.size()) + 96, 280.0f, kNodeWidth);
    auto& name = node.CreateChild("CategoryName", {(kNodeWidth - pillW) / 2, kIconSize + 8, pillW, 92});
    name.Add<Fill>(style::kSurface, 46);
    name.Add<Accessible>(Role::Hidden);
    Label(name, "Label", {28, 0, pillW - 56, 92}, display, style::kBody, true);

    BuildPopupBox(group, c, cx);
    return group;
}

void BuildPath(Object& canvas) {
    auto& path = canvas.CreateChild("LessonPath", {0, kHeaderHeight, 1080, 1920 - kHeaderHeight});
    auto& view = path.Add<ScrollView>();
    view.vertical = true;
    // Empty map around the path: a tap there closes the open box. The layout stretches it over
    // the whole scrolled content, an open box included.
    auto& ground = path.CreateChild("PathGround", {0, 0, 1080, 1920});
    ground.Add<Button>();
    ground.Add<Accessible>(Role::Hidden);  // empty map: a tap closes the open box, Esc or the icon do too
    auto& layout = path.Add<PathLayout>();
    layout.ground = &ground;
    for (int i = 0; i < kCategoryCount; ++i) {
        const auto c = static_cast<Category>(i);
        Object& group = BuildCategory(path, c);
        layout.stops.push_back({&group, group.FindDescendant(BoxName(c))});
    }
    layout.Apply();
}

void BuildNotices(Object& canvas) {
    auto& resources = World::Current().resources;
    const float inner = 900 - 2 * style::kMargin;
    {
        auto& card = Modal(canvas, "testWarningAboveLevelCanvas", 620);
        auto& warning = card.CreateChild("WarningIcon", {(900 - 160) / 2.0f, 40, 160, 160});
        warning.Add<Image>(resources.LoadImage("UI/Warning")).fit = ImageFit::Contain;
        Label(card, "Message", {style::kMargin, 220, inner, 200},
              "Finish level 1 first. A test mixes questions from the levels you have completed.", style::kBody);
        TextButton(card, "OkButton", {style::kMargin, 440, inner, 140}, "OK", true);
    }
    {
        auto& card = Modal(canvas, "FavoriteNoAddedQuestionsCanvas", 620);
        auto& star = card.CreateChild("FavoriteIcon", {(900 - 128) / 2.0f, 48, 128, 128});
        star.Add<Image>(resources.LoadImage("UI/FavNoColor")).fit = ImageFit::Contain;
        Label(card, "Message", {style::kMargin, 210, inner, 210},
              "No favourites in this category yet. Tap the star on a question to add it.", style::kBody);
        auto& ok = TextButton(card, "OkButton", {style::kMargin, 440, inner, 140}, "OK", true);
        ok.Add<OkNoQuestionsAsFavorites>();
    }
    {
        auto& card = Modal(canvas, "reviewNothingDueCanvas", 620);
        auto& tick = card.CreateChild("ReviewIcon", {(900 - 128) / 2.0f, 48, 128, 128});
        tick.Add<Image>(resources.LoadImage("UI/Tick")).fit = ImageFit::Contain;
        tick.Add<Accessible>(Role::Hidden);
        Label(card, "Message", {style::kMargin, 210, inner, 210}, "", style::kBody);
        TextButton(card, "OkButton", {style::kMargin, 440, inner, 140}, "OK", true);
    }
}

void BuildSettingsPanel(Object& canvas) {
    auto& resources = World::Current().resources;
    auto& panel = canvas.CreateChild("settingsPanel", {0, 0, 1080, 1920});
    panel.Add<Fill>(style::kScrim);
    panel.blocksTaps = true;
    panel.Hide();
    // The sheet rises from the bottom as high as its rows need; the rows scroll when the screen
    // is too short for them (large text).
    auto& sheet = panel.CreateChild("Sheet", {0, 0, 1080, 1920});
    sheet.Add<Image>(resources.LoadImage("UI/Sheet")).fit = ImageFit::NineSlice;
    sheet.blocksTaps = true;
    const float m = style::kMargin, inner = 1080 - 2 * m;
    auto& title = Label(sheet, "Title", {m, 48, 700, 100}, "Settings", style::kHeading, true);
    title.align = TextAlign::Left;
    IconButton(sheet, "CloseButton", {1080 - m - style::kTouch, 32, style::kTouch, style::kTouch}, "UI/Close")
        .Add<Accessible>(Role::Button, "Close settings");
    auto& rows = sheet.CreateChild("SettingsRows", {0, 160, 1080, 0});
    rows.Add<ScrollView>().vertical = true;
    auto& content = rows.CreateChild("SettingsContent", {0, 0, 1080, 0});

    float y = 20;
    auto& soundLabel = Label(content, "SoundLabel", {m, y, inner, 60}, "Sound", style::kSmall, false, style::kTextSecondary);
    soundLabel.align = TextAlign::Left;
    y += 70;
    IconButton(content, "SoundButton", {m, y, style::kTouch, style::kTouch}, "UI/MusicFHigh")
        .Add<Accessible>(Role::Button, "Sound");
    auto& slider = content.CreateChild("VolumeSlider", {m + style::kTouch + style::kGap, y, inner - style::kTouch - style::kGap,
                                                        style::kTouch});
    auto& volume = slider.Add<Slider>();
    slider.Add<Accessible>(Role::Slider, "Volume");
    volume.trackColor = style::kControlBorder;  // the empty track is a control's edge: 3:1
    volume.fillColor = style::kPrimary;
    volume.knobColor = style::kSurface;
    volume.SetValue(1.0f);  // full volume at every start; the volume is not stored
    y += style::kTouch + 28;

    auto& sizeLabel = Label(content, "TextSizeLabel", {m, y, inner, 60}, "Text size: 100%", style::kSmall, false,
                            style::kTextSecondary);
    sizeLabel.align = TextAlign::Left;
    y += 70;
    // Small and large letters either side of the track say what it does.
    auto& small = Label(content, "TextSizeSmall", {m, y, 80, style::kTouch}, "A", style::kSmall, true);
    small.minScales = false;
    small.object().Add<Accessible>(Role::Hidden);
    auto& sizeSlider = content.CreateChild("TextSizeSlider", {m + 80 + style::kGap, y, inner - 2 * (80 + style::kGap),
                                                              style::kTouch});
    auto& size = sizeSlider.Add<Slider>();
    sizeSlider.Add<Accessible>(Role::Slider, "Text size");
    size.trackColor = style::kControlBorder;
    size.fillColor = style::kPrimary;
    size.knobColor = style::kSurface;
    auto& large = Label(content, "TextSizeLarge", {1080 - m - 80, y, 80, style::kTouch}, "A", style::kTitle, true);
    large.minScales = false;
    large.object().Add<Accessible>(Role::Hidden);
    y += style::kTouch + 28;
    TextButton(content, "ThemeButton", {m, y, inner, 140}, ThemeSetting::Caption(ThemeSetting::Choice::System), false);
    y += 140 + 2 * style::kGap;
    // The progress file: out to the documents folder (a download in the browser), and back in.
    // Side by side: one row, which grows when large text wraps the captions.
    const float halfW = (inner - style::kGap) / 2;
    // Short captions keep one line at 200% text; the names say what goes out and in.
    auto& exportButton = TextButton(content, "ExportButton", {m, y, halfW, 140}, "Export", false);
    exportButton.Add<ExportButton>();
    exportButton.Add<Accessible>(Role::Button, "Export progress");
    auto& importButton = TextButton(content, "ImportButton", {m + halfW + style::kGap, y, halfW, 140}, "Import", false);
    importButton.Add<ImportButton>();
    importButton.Add<Accessible>(Role::Button, "Import progress");
    y += 140 + 2 * style::kGap;

    // The links; deleting progress, which cannot be undone, set apart below them (it asks
    // again before it deletes), with how safe the progress is in this browser under it; quitting
    // last.
    for (auto [name, caption] : {std::pair{"CreditsButton", "Credits"}, {"PrivacyPolicyButton", "Privacy policy"},
                                 {"RateUsButton", "Rate Fovea"}, {"DeleteProgressButton", "Delete progress"},
                                 {"QuitButton", "Quit"}}) {
        if (std::string(name) == "DeleteProgressButton") y += style::kGap;
        if (std::string(name) == "QuitButton") {
            const float lines = 280;  // five lines of small text
            auto& note = Label(content, "StoragePersistText", {m, y, inner, lines}, "", style::kSmall, false,
                               style::kTextSecondary);
            note.align = TextAlign::Left;
            note.object().Hide();  // until the platform has something to say (the web only)
            y += lines + style::kGap;
        }
        auto& button = TextButton(content, name, {m, y, inner, 140}, caption, false);
        // Deleting cannot be undone: it wears the wrong-answer colour, apart from the links.
        if (std::string(name) == "DeleteProgressButton") button.Get<Text>()->color = style::kWrongText;
        y += 140 + style::kGap;
    }
    content.rect.h = y - style::kGap + m;

    auto& reflowPanel = panel.Add<Reflow>();
    reflowPanel.watched = {content.FindDescendant("StoragePersistText")};
    auto stack = std::make_shared<reflow::Stack>(content);
    Object* panelPtr = &panel;
    Object* sheetPtr = &sheet;
    Object* rowsPtr = &rows;
    Object* contentPtr = &content;
    Object* titlePtr = sheet.FindDescendant("Title");
    reflowPanel.layout = [stack, panelPtr, sheetPtr, rowsPtr, contentPtr, titlePtr](const Display& d) {
        panelPtr->rect.h = d.height;
        stack->Apply(d.textScale);
        const float titleH = std::max(100.0f, reflow::Line(style::kHeading, d.textScale) + 8);
        titlePtr->rect.h = titleH;
        const float rowsTop = std::max(160.0f, 48 + titleH + 12);
        // A little of the map stays in sight above the sheet.
        const float sheetH = std::min(d.height - 200, rowsTop + contentPtr->rect.h);
        sheetPtr->rect = {0, d.height - sheetH, 1080, sheetH};
        rowsPtr->rect = {0, rowsTop, 1080, sheetH - rowsTop};
        if (auto* view = rowsPtr->Get<ScrollView>()) view->ClampOffset();
    };

    content.FindDescendant("CreditsButton")->Add<CreditsButton>();
    sheet.FindDescendant("PrivacyPolicyButton")->Add<PrivacyPolicyButton>();
    sheet.FindDescendant("RateUsButton")->Add<RateUs>();
    sheet.FindDescendant("QuitButton")->Add<QuitApplication>();

    // Deleting asks first; the favourites survive it (and the text size and theme), the review deck
    // only if the user says so.
    auto& confirm = Modal(panel, "deleteProgressConfirmCanvas", 640);
    Label(confirm, "Message", {m, 60, 900 - 2 * m, 180}, "Delete all progress? Favourites are kept.", style::kBody, true);
    auto& keep = confirm.CreateChild("KeepReviewDeckButton", {m, 260, 900 - 2 * m, style::kTouch});
    keep.Add<Button>();
    auto& box = keep.CreateChild("Box", {0, (style::kTouch - 72) / 2, 72, 72});
    box.Add<Fill>(style::kPrimaryDark, 16);
    box.CreateChild("Inside", {6, 6, 60, 60}).Add<Fill>(style::kSurface, 11);
    auto& mark = box.CreateChild("Tick", {0, 0, 72, 72});
    mark.Add<Image>(resources.LoadImage("UI/Tick")).fit = ImageFit::Contain;
    mark.Hide();
    auto& keepText = Label(keep, "Label", {96, 0, 900 - 2 * m - 96, style::kTouch}, "Keep my review deck", style::kBody);
    keepText.align = TextAlign::Left;
    Object* markPtr = &mark;
    auto& keepName = keep.Add<Accessible>(Role::Button, "Keep my review deck");
    keepName.pressed = [markPtr] { return markPtr->IsShown() ? 1 : 0; };
    const float half = (900 - 2 * m - style::kGap) / 2;
    TextButton(confirm, "CancelButton", {m, 640 - m - 140, half, 140}, "Cancel", false);
    TextButton(confirm, "ConfirmDeleteButton", {m + half + style::kGap, 640 - m - 140, half, 140}, "Delete", true)
        .Add<DeleteAllProgress>();
}

Object& Find(Object& under, const std::string& name) { return *under.FindDescendant(name); }

// Scrolls the path just enough that an opened box lies inside the view.
void Reveal(ScrollView& view, Object& box) {
    const Rect viewRect = view.object().WorldRect();
    const Rect boxRect = box.WorldRect();
    const float below = boxRect.y + boxRect.h - (viewRect.y + viewRect.h);
    if (below > 0) view.ScrollBy({0, below + style::kGap});
}

}  // namespace

std::string CategoryDisplayName(Category c) { return IsCategory(c) ? kDisplayNames[static_cast<size_t>(ToInt(c))] : ""; }

void BuildLessonMap(Object& root) {
    root.FindDescendant("CirclyLevelIndicator")->Add<CirclyLevelIndicator>();
    root.FindDescendant("PopUpBoxes")->Add<PopUpBoxes>();

    auto& canvas = root.CreateChild("lessonsCanvas", {0, 0, 1080, 1920});
    canvas.blocksTaps = true;  // the quiz screens beneath never take a tap through the map
    // The background picture covers the whole screen; the plain colour stands in only when it is
    // missing (a second full-screen pass costs the software renderer a millisecond a frame).
    if (ImageRef background = World::Current().resources.LoadImage("UI/MapBackground"))
        canvas.Add<Image>(background);
    else
        canvas.Add<Fill>(style::kBackground);
    BuildPath(canvas);
    BuildHeader(canvas);
    BuildNotices(canvas);
    BuildSettingsPanel(canvas);

    // The header grows with the text size; the path fills the canvas below it.
    Object* canvasPtr = &canvas;
    canvas.Add<Reflow>().layout = [canvasPtr](const Display& d) {
        const float s = d.textScale;
        canvasPtr->rect.h = d.height;
        Object& header = *canvasPtr->FindDescendant("MapHeader");
        Object& name = *header.FindDescendant("AppName");
        Object& subtitle = *header.FindDescendant("AppSubtitle");
        // The review button as wide as its word needs on one line, the progress button left of it.
        Object& review = *header.FindDescendant("ReviewButton");
        // (Measured sideways: a word too long for its line shrinks rather than wraps, so the
        // height would not tell.)
        float reviewW = kReviewWidth;
        if (const Text* t = TextOf(review)) reviewW = std::clamp(TextWidth(*t, s) + 96, kReviewWidth, 560.0f);
        review.rect.w = reviewW;
        review.rect.x = 1080 - style::kMargin - style::kTouch - style::kGap - reviewW;
        header.FindDescendant("DueCount")->rect.x = reviewW - 52;
        header.FindDescendant("ProgressButton")->rect.x = review.rect.x - style::kGap - style::kTouch;
        // Beside the buttons; under them once large text would break the name.
        const bool under = s > 1.05f;
        const float textW = under ? 1080 - 2 * style::kMargin : kHeaderTextWidth;
        const float top = under ? 44 + style::kTouch + 16 : 40;
        const float nameH = std::max(90.0f, reflow::TextIn(name, textW, s));
        const float subtitleH = std::max(60.0f, reflow::TextIn(subtitle, textW, s));
        name.rect = {style::kMargin, top, textW, nameH};
        subtitle.rect = {style::kMargin, top + nameH, textW, subtitleH};
        // Whole pixels: the path below starts on a pixel row.
        const float headerH = std::ceil(std::max(kHeaderHeight, top + nameH + subtitleH + 30));
        header.rect.h = headerH;
        header.FindDescendant("HeaderRule")->rect.y = headerH - 2;
        Object& path = *canvasPtr->FindDescendant("LessonPath");
        path.rect = {0, headerH, 1080, d.height - headerH};
        if (auto* layout = path.Get<PathLayout>()) layout->Apply();
    };
    BuildProgressPage(canvas);
}

void WireLessonMap(Object& root) {
    Object& canvas = Find(root, "lessonsCanvas");
    Object& settingsPanel = Find(canvas, "settingsPanel");
    Object* questionsCanvas = root.FindDescendant("questionsCanvas");
    Object& testWarning = Find(canvas, "testWarningAboveLevelCanvas");
    Object& noFavorites = Find(canvas, "FavoriteNoAddedQuestionsCanvas");
    auto* okNoFavorites = Find(noFavorites, "OkButton").Get<OkNoQuestionsAsFavorites>();
    auto& path = *Find(canvas, "LessonPath").Get<ScrollView>();
    auto* layout = Find(canvas, "LessonPath").Get<PathLayout>();

    auto* cli = Find(root, "CirclyLevelIndicator").Get<CirclyLevelIndicator>();
    auto* boxes = Find(root, "PopUpBoxes").Get<PopUpBoxes>();
    cli->lessonsCanvas = &canvas;

    // Another copy of the app (another browser tab) changed a level: the map shows what is
    // stored now, a deletion of progress included.
    Prefs* prefs = &World::Current().prefs;
    prefs->onOutsideChange = [](const std::string& key) {
        for (const auto& row : CategoryTable()) {
            if (key != row.progressKey) continue;
            if (auto* clp = CategoryLevelProgress::CLP) *clp->Field(row.category) = PlayerPrefManager::GetLevel(row.category);
            if (auto* indicator = CirclyLevelIndicator::CLI) indicator->CirclyLevelIndicatorCheck();
        }
    };
    World::Current().AtTeardown([prefs] { prefs->onOutsideChange = nullptr; });
    auto boxFields = boxes->BoxFields();
    struct OpenBox {
        Object* box;
        LevelTextDisplay* label;
        LessonButton* lesson;
    };
    auto openBoxes = std::make_shared<std::vector<OpenBox>>();
    for (const auto& row : CategoryTable()) {
        const std::string tag = row.tag;
        Object& group = Find(canvas, tag);
        Object& box = Find(group, BoxName(row.category));
        *boxFields[static_cast<size_t>(ToInt(row.category))] = &box;
        auto ind = cli->IndicatorOf(row.category);
        *ind.circly = &Find(group, "circly" + tag);
        *ind.circlyText = &Find(group, "circlyText" + tag);
        *ind.crown = &Find(group, "crown" + tag);

        Object& start = Find(box, "StartButton");
        Object& test = Find(box, "TestButton");
        auto* testLook = &test.Add<TestButtonLook>();
        testLook->category = row.category;
        Object& favorites = Find(box, "FavoritesButton");
        Object& levelText = Find(box, "LevelText");
        auto* label = levelText.Get<LevelTextDisplay>();
        label->allLevelsCompletedText = &Find(box, "AllLevelsCompletedText");
        label->startButtonBlockingImage = &Find(box, "StartButtonBlockingImage");

        Object& icon = Find(group, "LessonButton");
        auto* lesson = icon.Get<LessonButton>();
        lesson->popupBox = &box;
        lesson->settingsPanel = &settingsPanel;
        lesson->startButton = &start;
        Object* boxPtr = &box;
        Object* iconPtr = &icon;
        auto* pathPtr = &path;
        icon.Get<Button>()->AddListener([lesson, label, testLook, boxPtr, iconPtr, pathPtr, layout] {
            const float before = iconPtr->WorldRect().y;
            lesson->SpawnPopUpBox();
            // The label and the Test button's look are brought up to date each time its box opens.
            label->CheckLeveLDisplayText();
            testLook->Apply();
            // A box closing above moves this icon up: keep it under the finger, then show its box.
            layout->Apply();
            pathPtr->ScrollBy({0, iconPtr->WorldRect().y - before});
            if (boxPtr->IsVisible()) Reveal(*pathPtr, *boxPtr);
        });

        openBoxes->push_back({&box, label, lesson});

        auto* startB = start.Get<StartButton>();
        startB->questionsCanvas = questionsCanvas;
        startB->lessonsCanvas = &canvas;
        start.Get<Button>()->AddListener([startB] { startB->OnClick(); });

        auto* testB = test.Get<TestButton>();
        testB->lessonsCanvas = &canvas;
        testB->startButton = start.rect;
        testB->testButton = test.rect;
        testB->testWarningAboveLevelCanvas = &testWarning;
        test.Get<Button>()->AddListener([testB] { testB->onClickTest(); });

        auto* fav = favorites.Get<StartFavorites>();
        fav->lessonsCanvas = &canvas;
        Object* favObject = &favorites;
        favorites.Get<Button>()->AddListener([fav, favObject, okNoFavorites] {
            // The notice, if it comes up, answers this button.
            okNoFavorites->startFavoritesButton = favObject;
            fav->OnClick();
        });
    }
    // A box left open across a run (or a deletion) shows the new level when the map is redrawn,
    // and loses its start button once the category is complete.
    cli->afterCheck = [openBoxes] {
        for (const OpenBox& o : *openBoxes) {
            if (!o.box->IsVisible()) continue;
            o.label->CheckLeveLDisplayText();
            o.lesson->DeactivateStartButtons();
        }
    };
    Find(canvas, "PathGround").Get<Button>()->AddListener([boxes, layout] {
        boxes->DeactivatePopupBoxes();
        layout->Apply();
    });

    HideOnTap(Find(testWarning, "OkButton"), testWarning);
    Object& okNo = Find(noFavorites, "OkButton");
    okNo.Get<Button>()->AddListener([okNoFavorites] { okNoFavorites->onClickSetPreviousLevel(); });
    HideOnTap(okNo, noFavorites);

    // Review
    Object& reviewButton = Find(canvas, "ReviewButton");
    auto* review = reviewButton.Get<ReviewButton>();
    Object& nothingDue = Find(canvas, "reviewNothingDueCanvas");
    review->lessonsCanvas = &canvas;
    review->countBadge = &Find(reviewButton, "DueCount");
    review->nothingDueCanvas = &nothingDue;
    review->nothingDueMessage = &Find(nothingDue, "Message");
    reviewButton.Get<Button>()->AddListener([review] { review->OnClick(); });
    HideOnTap(Find(nothingDue, "OkButton"), nothingDue);
    ReviewDeck::onChanged = [review] { review->Refresh(); };
    World::Current().AtTeardown([] { ReviewDeck::onChanged = nullptr; });

    // Settings
    Object& settingsButton = Find(canvas, "SettingsButton");
    auto& settings = settingsButton.Add<SettingsPanel>();
    settings.settingsPanel = &settingsPanel;
    auto* settingsPtr = &settings;
    settingsButton.Get<Button>()->AddListener([settingsPtr] { settingsPtr->SettingsPanelToggleOnOff(); });
    Find(settingsPanel, "CloseButton").Get<Button>()->AddListener([settingsPtr] { settingsPtr->DeactivateSettingsPanel(); });
    Object& storageText = Find(settingsPanel, "StoragePersistText");
    auto& storageNote = Find(settingsPanel, "Sheet").Add<StoragePersistNote>();
    storageNote.text = &storageText;
    storageNote.Refresh();

    Object& sliderObject = Find(settingsPanel, "VolumeSlider");
    auto* slider = sliderObject.Get<Slider>();
    Object& soundButton = Find(settingsPanel, "SoundButton");
    auto& volume = sliderObject.Add<SetVolumeSlider>();
    volume.volumeSlider = slider;
    // The effects play on the app's one sound source, so the slider sets that one.
    Object* gameAudio = root.FindDescendant("GameAudioSource");
    volume.audioSource = gameAudio ? gameAudio->Get<AudioSource>() : nullptr;
    if (!volume.audioSource) volume.audioSource = &sliderObject.Add<AudioSource>();
    auto& sprite = sliderObject.Add<VolumeSpriteChange>();
    sprite.volumeSlider = slider;
    sprite.audioButton = &soundButton;
    auto* volumePtr = &volume;
    auto* spritePtr = &sprite;
    slider->AddListener([volumePtr, spritePtr](float) {
        volumePtr->VolumeController();
        spritePtr->VolumeSpriteChanger();
    });
    volume.VolumeController();
    sprite.VolumeSpriteChanger();
    soundButton.Get<Button>()->AddListener([volumePtr] { volumePtr->SetOnOff(); });

    // The text size and the theme apply from the start, so their settings live with the
    // controllers (always running), not in the hidden panel.
    Object& display = Find(root, "Controllers").CreateChild("DisplaySettings");
    auto& textSize = display.Add<TextSizeSetting>();
    textSize.slider = Find(settingsPanel, "TextSizeSlider").Get<Slider>();
    textSize.label = &Find(settingsPanel, "TextSizeLabel");
    auto* textSizePtr = &textSize;
    textSize.slider->AddListener([textSizePtr](float v) { textSizePtr->SliderMoved(v); });
    auto& theme = display.Add<ThemeSetting>();
    theme.button = &Find(settingsPanel, "ThemeButton");
    auto* themePtr = &theme;
    theme.button->Get<Button>()->AddListener([themePtr] { themePtr->Next(); });
    // An import replaces the stored settings and deck: show them as stored now.
    backup::onImported = [textSizePtr, themePtr] {
        textSizePtr->OnCreate();
        themePtr->OnCreate();
        if (ReviewDeck::onChanged) ReviewDeck::onChanged();
    };
    World::Current().AtTeardown([] { backup::onImported = nullptr; });
    auto* exporter = Find(settingsPanel, "ExportButton").Get<ExportButton>();
    Find(settingsPanel, "ExportButton").Get<Button>()->AddListener([exporter] { exporter->OnClick(); });
    auto* importer = Find(settingsPanel, "ImportButton").Get<ImportButton>();
    Find(settingsPanel, "ImportButton").Get<Button>()->AddListener([importer] { importer->OnClick(); });
    WireProgressPage(canvas);

    Object& confirm = Find(settingsPanel, "deleteProgressConfirmCanvas");
    Object& deleteButton = Find(settingsPanel, "DeleteProgressButton");
    Object* confirmPtr = &confirm;
    // The deck goes with the progress unless the box is ticked; it starts unticked each time.
    Object* keepTick = &Find(Find(confirm, "KeepReviewDeckButton"), "Tick");
    deleteButton.Get<Button>()->AddListener([confirmPtr, keepTick] {
        keepTick->Hide();
        confirmPtr->Show();
    });
    Find(confirm, "KeepReviewDeckButton").Get<Button>()->AddListener([keepTick] { keepTick->SetShown(!keepTick->IsShown()); });
    HideOnTap(Find(confirm, "CancelButton"), confirm);
    Object& confirmDelete = Find(confirm, "ConfirmDeleteButton");
    auto* deleter = confirmDelete.Get<DeleteAllProgress>();
    confirmDelete.Get<Button>()->AddListener([deleter, keepTick] {
        // Memory first, so that the redraws inside the deletion already show level 1.
        CategoryLevelProgress::CLP->ResetLevelProgress();
        deleter->OnClickDeleteProgress();
        if (!keepTick->IsShown()) ReviewDeck::Clear();
    });
    HideOnTap(confirmDelete, confirm);

    auto* credits = Find(settingsPanel, "CreditsButton").Get<CreditsButton>();
    Find(settingsPanel, "CreditsButton").Get<Button>()->AddListener([credits] { credits->OnClick(); });
    auto* privacy = Find(settingsPanel, "PrivacyPolicyButton").Get<PrivacyPolicyButton>();
    Find(settingsPanel, "PrivacyPolicyButton").Get<Button>()->AddListener([privacy] { privacy->OnClick(); });
    auto* rate = Find(settingsPanel, "RateUsButton").Get<RateUs>();
    Find(settingsPanel, "RateUsButton").Get<Button>()->AddListener([rate] { rate->OnClick(); });
    auto* quit = Find(settingsPanel, "QuitButton").Get<QuitApplication>();
    Find(settingsPanel, "QuitButton").Get<Button>()->AddListener([quit] { quit->ApplicationQuit(); });
}

}  // namespace fovea

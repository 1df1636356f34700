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
#include "platform/world.h"
#include "scene/style.h"
#include "shell/settings.h"
#include "state/categories.h"
#include "state/game_manager.h"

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
    card.Add<Image>(World::Current().resources.LoadImage("UI/Panel")).fit = ImageFit::NineSlice;
    card.blocksTaps = true;
    return card;
}

void HideOnTap(Object& button, Object& target) {
    Object* t = &target;
    button.Get<Button>()->AddListener([t] { t->Hide(); });
}

}  // namespace widgets

namespace {

using namespace widgets;

// Names as the user reads them, in Category order.
constexpr std::array<const char*, kCategoryCount> kDisplayNames{
    "Basics",           "Eyelids",           "Lacrimal",        "Orbit",
    "Conjunctiva",      "Cornea",            "Episclera & sclera", "Lens",
    "Glaucoma",         "Uveitis",           "Ocular tumours",  "Retinal vascular",
    "Acquired macular", "Hereditary fundus", "Retinal detachment", "Strabismus",
    "Neuro-ophthalmology", "Medication",     "Trauma"};

constexpr float kHeaderHeight = 220;
constexpr float kPathTop = 60;
constexpr float kNodeSpacing = 400;
constexpr float kIconSize = 200;
constexpr float kNodeWidth = 440;
constexpr float kBoxWidth = 900;
constexpr float kBoxHeight = 650;
constexpr float kBoxTop = 310;  // below the icon and its name
constexpr float kBottomRoom = 760;  // the last box opens below the last icon

std::string BoxName(Category c) {
    if (c == Category::Basics) return "PopupBoxBasics";
    if (c == Category::Eyelid) return "PopupEyelids";
    return std::string("Popup") + NamesOf(c).tag;
}

// The path winds left and right down the map.
float NodeCentreX(int i) { return 540 + 270 * std::sin(static_cast<float>(i) * 3.14159265f / 3); }
float NodeTop(int i) { return kPathTop + static_cast<float>(i) * kNodeSpacing; }

void BuildHeader(Object& canvas) {
    auto& header = canvas.CreateChild("MapHeader", {0, 0, 1080, kHeaderHeight});
    header.Add<Fill>(style::kSurface);
    auto& title = Label(header, "AppName", {style::kMargin, 40, 700, 90}, "Fovea", style::kTitle, true, style::kPrimary);
    title.align = TextAlign::Left;
    auto& subtitle = Label(header, "AppSubtitle", {style::kMargin, 130, 700, 60}, "Ophthalmology revision", style::kSmall,
                           false, style::kTextSecondary);
    subtitle.align = TextAlign::Left;
    IconButton(header, "SettingsButton", {1080 - style::kMargin - style::kTouch, 44, style::kTouch, style::kTouch},
               "UI/Settings");
}

void BuildPopupBox(Object& group, Category c, float nodeCentre) {
    auto& resources = World::Current().resources;
    // Centred on the icon as far as the canvas allows.
    float x = std::clamp(nodeCentre - kBoxWidth / 2, 40.0f, 1080 - 40 - kBoxWidth);
    auto& box = group.CreateChild(BoxName(c), {x, kBoxTop, kBoxWidth, kBoxHeight});
    box.Hide();
    auto& card = box.CreateChild("Card", {0, 0, kBoxWidth, kBoxHeight});
    card.Add<Image>(resources.LoadImage("UI/Panel")).fit = ImageFit::NineSlice;
    card.blocksTaps = true;  // icons further down the path lie beneath an open box

    const float inner = kBoxWidth - 2 * style::kMargin;
    auto& level = Label(card, "LevelText", {style::kMargin, 32, inner, 80}, "Level 1", style::kHeading, true);
    card.FindDescendant("LevelText")->Add<LevelTextDisplay>().levelText = &level;

    // The start button's place: it shows while the category has a level left to play.
    auto& plate = card.CreateChild("StartButtonBlockingImage", {style::kMargin, 136, inner, 150});
    plate.Add<Fill>(style::kPrimaryTint, style::kRadius);
    auto& done = card.CreateChild("AllLevelsCompletedText", {style::kMargin, 136, inner, 150});
    done.Add<Fill>(Color{0xFB, 0xF3, 0xDF, 255}, style::kRadius);
    auto& doneText = done.Add<Text>("All five levels done! Take a test or play your favourites.");
    doneText.fontSize = style::kBody;
    doneText.minFontSize = style::kSmall;
    done.Hide();

    TextButton(card, "StartButton", {style::kMargin, 136, inner, 150}, "Start", true).Add<StartButton>();
    TextButton(card, "TestButton", {style::kMargin, 310, inner, 140}, "Test", false).Add<TestButton>();
    TextButton(card, "FavoritesButton", {style::kMargin, 470, inner, 140}, "Favourites", false).Add<StartFavorites>();
}

void BuildCategory(Object& path, Category c) {
    auto& resources = World::Current().resources;
    const int i = ToInt(c);
    const std::string tag = NamesOf(c).tag;
    const float cx = NodeCentreX(i);
    auto& group = path.CreateChild(tag, {0, NodeTop(i), 1080, kNodeSpacing}, tag);

    auto& node = group.CreateChild("Node", {cx - kNodeWidth / 2, 0, kNodeWidth, 300});
    const float iconX = (kNodeWidth - kIconSize) / 2;
    auto& icon = node.CreateChild("LessonButton", {iconX, 0, kIconSize, kIconSize});
    icon.Add<Image>(resources.LoadImage("Icons/" + tag)).fit = ImageFit::Contain;
    icon.Add<Button>();
    icon.Add<LessonButton>().categoryTag = tag;

    // The level sits on the icon's upper right edge: a numbered circle, or a crown when done.
    auto& circly = node.CreateChild("circly" + tag, {iconX + kIconSize - 60, -16, 96, 96});
    circly.Add<Image>(resources.LoadImage("UI/Circle")).fit = ImageFit::Contain;
    Label(circly, "circlyText" + tag, {0, 0, 96, 94}, "1", style::kSmall, true, style::kPrimaryDark);
    auto& crown = node.CreateChild("crown" + tag, {iconX + kIconSize - 64, -30, 104, 104});
    crown.Add<Image>(resources.LoadImage("UI/Crown")).fit = ImageFit::Contain;
    crown.Hide();

    auto& name = node.CreateChild("CategoryName", {0, kIconSize + 8, kNodeWidth, 90});
    name.Add<Fill>(style::kSurface, 45);
    auto& nameText = name.Add<Text>(kDisplayNames[static_cast<size_t>(i)]);
    nameText.fontSize = style::kBody;
    nameText.minFontSize = style::kSmall;
    nameText.bold = true;

    BuildPopupBox(group, c, cx);
}

void BuildPath(Object& canvas) {
    auto& path = canvas.CreateChild("LessonPath", {0, kHeaderHeight, 1080, 1920 - kHeaderHeight});
    auto& view = path.Add<ScrollView>();
    view.vertical = true;
    // Empty map around the path: a tap there closes the open box. It also spans the scrolled
    // content, the last box included.
    const float height = NodeTop(kCategoryCount - 1) + kNodeSpacing + kBottomRoom;
    auto& ground = path.CreateChild("PathGround", {0, 0, 1080, height});
    ground.Add<Button>();

    // Stepping stones from each category's name to the next icon.
    for (int i = 0; i + 1 < kCategoryCount; ++i) {
        const float x0 = NodeCentreX(i), y0 = NodeTop(i) + 300;
        const float x1 = NodeCentreX(i + 1), y1 = NodeTop(i + 1);
        for (int k = 1; k <= 2; ++k) {
            const float t = static_cast<float>(k) / 3;
            auto& dot = path.CreateChild("PathDot", {x0 + (x1 - x0) * t - 12, y0 + (y1 - y0) * t - 12, 24, 24});
            dot.Add<Fill>(style::kBorder, 12);
        }
    }
    // Later children are drawn on top, and a box opens downwards over the categories after
    // its own: so the categories go in from the last to the first.
    for (int i = kCategoryCount - 1; i >= 0; --i) BuildCategory(path, static_cast<Category>(i));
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
}

void BuildSettingsPanel(Object& canvas) {
    auto& resources = World::Current().resources;
    auto& panel = canvas.CreateChild("settingsPanel", {0, 0, 1080, 1920});
    panel.Add<Fill>(style::kScrim);
    panel.blocksTaps = true;
    panel.Hide();
    const float top = 520;
    auto& sheet = panel.CreateChild("Sheet", {0, top, 1080, 1920 - top});
    sheet.Add<Image>(resources.LoadImage("UI/Sheet")).fit = ImageFit::NineSlice;
    sheet.blocksTaps = true;
    const float m = style::kMargin, inner = 1080 - 2 * m;
    auto& title = Label(sheet, "Title", {m, 48, 700, 100}, "Settings", style::kHeading, true);
    title.align = TextAlign::Left;
    IconButton(sheet, "CloseButton", {1080 - m - style::kTouch, 32, style::kTouch, style::kTouch}, "UI/Close");

    auto& soundLabel = Label(sheet, "SoundLabel", {m, 180, inner, 60}, "Sound", style::kSmall, false, style::kTextSecondary);
    soundLabel.align = TextAlign::Left;
    IconButton(sheet, "SoundButton", {m, 250, style::kTouch, style::kTouch}, "UI/MusicFHigh");
    auto& slider = sheet.CreateChild("VolumeSlider", {m + style::kTouch + style::kGap, 250, inner - style::kTouch - style::kGap,
                                                      style::kTouch});
    slider.Add<Slider>().SetValue(1.0f);  // full volume at every start; the volume is not stored

    float y = 430;
    for (auto [name, caption] : {std::pair{"DeleteProgressButton", "Delete progress"}, {"CreditsButton", "Credits"},
                                 {"PrivacyPolicyButton", "Privacy policy"}, {"RateUsButton", "Rate Fovea"},
                                 {"QuitButton", "Quit"}}) {
        TextButton(sheet, name, {m, y, inner, 140}, caption, false);
        y += 140 + style::kGap;
    }
    sheet.FindDescendant("CreditsButton")->Add<CreditsButton>();
    sheet.FindDescendant("PrivacyPolicyButton")->Add<PrivacyPolicyButton>();
    sheet.FindDescendant("RateUsButton")->Add<RateUs>();
    sheet.FindDescendant("QuitButton")->Add<QuitApplication>();

    // Deleting asks first; the favourites survive it.
    auto& confirm = Modal(panel, "deleteProgressConfirmCanvas", 560);
    Label(confirm, "Message", {m, 60, 900 - 2 * m, 200}, "Delete all progress? Favourites are kept.", style::kBody, true);
    const float half = (900 - 2 * m - style::kGap) / 2;
    TextButton(confirm, "CancelButton", {m, 360, half, 140}, "Cancel", false);
    TextButton(confirm, "ConfirmDeleteButton", {m + half + style::kGap, 360, half, 140}, "Delete", true)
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

void BuildLessonMap(Object& root) {
    root.FindDescendant("CirclyLevelIndicator")->Add<CirclyLevelIndicator>();
    root.FindDescendant("PopUpBoxes")->Add<PopUpBoxes>();

    auto& canvas = root.CreateChild("lessonsCanvas", {0, 0, 1080, 1920});
    canvas.Add<Fill>(style::kBackground);
    canvas.blocksTaps = true;  // the quiz screens beneath never take a tap through the map
    canvas.Add<Image>(World::Current().resources.LoadImage("UI/MapBackground"));
    BuildPath(canvas);
    BuildHeader(canvas);
    BuildNotices(canvas);
    BuildSettingsPanel(canvas);
}

void WireLessonMap(Object& root) {
    Object& canvas = Find(root, "lessonsCanvas");
    Object& settingsPanel = Find(canvas, "settingsPanel");
    Object* questionsCanvas = root.FindDescendant("questionsCanvas");
    Object& testWarning = Find(canvas, "testWarningAboveLevelCanvas");
    Object& noFavorites = Find(canvas, "FavoriteNoAddedQuestionsCanvas");
    auto* okNoFavorites = Find(noFavorites, "OkButton").Get<OkNoQuestionsAsFavorites>();
    auto& path = *Find(canvas, "LessonPath").Get<ScrollView>();

    auto* cli = Find(root, "CirclyLevelIndicator").Get<CirclyLevelIndicator>();
    auto* boxes = Find(root, "PopUpBoxes").Get<PopUpBoxes>();
    cli->lessonsCanvas = &canvas;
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
        auto* pathPtr = &path;
        icon.Get<Button>()->AddListener([lesson, label, boxPtr, pathPtr] {
            lesson->SpawnPopUpBox();
            // The label is brought up to date each time its box opens.
            label->CheckLeveLDisplayText();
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
    Find(canvas, "PathGround").Get<Button>()->AddListener([boxes] { boxes->DeactivatePopupBoxes(); });

    HideOnTap(Find(testWarning, "OkButton"), testWarning);
    Object& okNo = Find(noFavorites, "OkButton");
    okNo.Get<Button>()->AddListener([okNoFavorites] { okNoFavorites->onClickSetPreviousLevel(); });
    HideOnTap(okNo, noFavorites);

    // Settings
    Object& settingsButton = Find(canvas, "SettingsButton");
    auto& settings = settingsButton.Add<SettingsPanel>();
    settings.settingsPanel = &settingsPanel;
    auto* settingsPtr = &settings;
    settingsButton.Get<Button>()->AddListener([settingsPtr] { settingsPtr->SettingsPanelToggleOnOff(); });
    Find(settingsPanel, "CloseButton").Get<Button>()->AddListener([settingsPtr] { settingsPtr->DeactivateSettingsPanel(); });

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

    Object& confirm = Find(settingsPanel, "deleteProgressConfirmCanvas");
    Object& deleteButton = Find(settingsPanel, "DeleteProgressButton");
    Object* confirmPtr = &confirm;
    deleteButton.Get<Button>()->AddListener([confirmPtr] { confirmPtr->Show(); });
    HideOnTap(Find(confirm, "CancelButton"), confirm);
    Object& confirmDelete = Find(confirm, "ConfirmDeleteButton");
    auto* deleter = confirmDelete.Get<DeleteAllProgress>();
    confirmDelete.Get<Button>()->AddListener([deleter] {
        // Memory first, so that the redraws inside the deletion already show level 1.
        CategoryLevelProgress::CLP->ResetLevelProgress();
        deleter->OnClickDeleteProgress();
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

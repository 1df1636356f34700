/*
 * Runs the app on a fake platform, taps objects by name, moves time on by hand and checks what is
 * visible, stored, logged or asked of the platform. Stored values and platform answers are set
 * before StartApp or StartPastSplash where the start has to read them, and Restart followed by
 * another start shows what outlasts a run. ShellTest covers the splash, the settings and the
 * start-up network check. ViewerTest starts with the figure viewer already open and feeds touches
 * and wheel steps straight to the world.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/temp_dir.h"
#include "support/app_fixture.h"
#include "shell/network_check.h"
#include "shell/settings.h"
#include "shell/zoom_image.h"
#include "state/categories.h"

namespace fovea {
namespace {

using testing::AppTest;

struct ShellTest : AppTest {};

// ---- splash and settings ----

TEST_F(ShellTest, TheSplashCoversTheMapForThreeSeconds) {
    StartApp();
    EXPECT_TRUE(Visible("splashScreenCanvas"));
    EXPECT_EQ(world->Tap(Obj("Basics/LessonButton")), TapResult::Covered);
    // 2.9 s and then 3.05 s in total lie on either side of the three seconds, so the test does not
    // hang on the exact frame in which the splash goes.
    Advance(2.9);
    EXPECT_TRUE(Visible("splashScreenCanvas"));
    Advance(0.15);
    EXPECT_FALSE(Visible("splashScreenCanvas"));
    Tap("Basics/LessonButton");
}

TEST_F(ShellTest, SettingsOpenFromTheHeaderAndClose) {
    StartPastSplash();
    Tap("SettingsButton");
    EXPECT_TRUE(Visible("settingsPanel"));
    Tap("settingsPanel/CloseButton");
    EXPECT_FALSE(Visible("settingsPanel"));
    // The panel is closed at this point, so two toggles have to end with it closed again.
    auto* panel = Obj("SettingsButton").Get<SettingsPanel>();
    panel->SettingsPanelToggleOnOff();
    panel->SettingsPanelToggleOnOff();
    EXPECT_FALSE(Visible("settingsPanel"));
}

TEST_F(ShellTest, TheSettingsSayWhetherTheBrowserKeepsTheProgress) {
    StartPastSplash();
    Tap("SettingsButton");
    Advance(0.05);
    EXPECT_FALSE(Visible("StoragePersistText")) << "a desktop keeps its own file: no line";

    struct Case {
        PersistentStorage state;
        const char* says;
    };
    // The answer may come while the panel is open: the line follows it.
    for (const Case& c : {Case{PersistentStorage::NotAskedYet, "asked for once you have played a level"},
                          Case{PersistentStorage::Asking, "no answer yet"},
                          Case{PersistentStorage::Granted, "storage: granted."},
                          Case{PersistentStorage::NotGranted, "storage: not granted."},
                          Case{PersistentStorage::NotOffered, "not offered by this browser"}}) {
        platform.persistentStorage = c.state;
        // The panel stays open through the loop; a little time has to pass for the new answer to
        // reach the line.
        Advance(0.05);
        ASSERT_TRUE(Visible("StoragePersistText")) << c.says;
        const std::string& line = Obj("StoragePersistText").Get<Text>()->Get();
        EXPECT_NE(line.find(c.says), std::string::npos) << line;
        // The words about Safari are expected with each of the five answers, not only where
        // storage was refused.
        for (const char* safari : {"Safari", "seven days", "Home Screen"})
            EXPECT_NE(line.find(safari), std::string::npos) << safari << " in: " << line;
    }
    platform.persistentStorage = PersistentStorage::NotApplicable;
    Advance(0.05);
    EXPECT_FALSE(Visible("StoragePersistText"));
}

TEST_F(ShellTest, TheSoundButtonImageAndTheVolumeFollowTheSlider) {
    StartPastSplash();
    Tap("SettingsButton");
    auto* slider = Obj("VolumeSlider").Get<Slider>();
    auto* source = Obj("GameAudioSource").Get<AudioSource>();
    EXPECT_EQ(slider->Value(), 1.0f) << "full volume at start";
    EXPECT_TRUE(Shows("SoundButton", "UI/MusicFHigh"));
    struct Case {
        float value;
        const char* image;
    };
    // The high image begins at exactly 0.5, 0.49 still shows the low one, and 0 has an image of
    // its own. The last case comes down from 0.5, so the image has to change back as well.
    for (const Case& c : {Case{0.0f, "UI/MusicFNo"}, Case{0.49f, "UI/MusicFLow"}, Case{0.5f, "UI/MusicFHigh"},
                          Case{0.2f, "UI/MusicFLow"}}) {
        slider->SetValue(c.value);
        EXPECT_TRUE(Shows("SoundButton", c.image)) << c.value;
        EXPECT_EQ(source->volume, c.value);
    }
}

TEST_F(ShellTest, TheSoundButtonGoesToFullVolumeFromAnythingButFull) {
    StartPastSplash();
    Tap("SettingsButton");
    auto* slider = Obj("VolumeSlider").Get<Slider>();
    // Only full volume goes to silence; 0.3 and 0 both go to 1. The last case ends at full volume,
    // which the image check after the loop relies on.
    for (auto [before, after] : {std::pair{1.0f, 0.0f}, {0.3f, 1.0f}, {0.0f, 1.0f}}) {
        slider->SetValue(before);
        Tap("SoundButton");
        EXPECT_EQ(slider->Value(), after) << before;
    }
    EXPECT_TRUE(Shows("SoundButton", "UI/MusicFHigh"));
}

TEST_F(ShellTest, DeletingProgressAsksFirstAndKeepsFavourites) {
    // Two levels, a favourite and a key that is not progress. The 6 stored for Cornea is what
    // makes its crown show on the map before the deletion.
    prefs.SetInt("BasicsLVL", 4);
    prefs.SetInt("CorneaLVL", 6);
    prefs.SetString("bas11", "bas11");
    prefs.SetInt("result_gdpr_sdk", 1);
    StartPastSplash();
    ASSERT_TRUE(Visible("crownCornea"));
    Tap("SettingsButton");

    Tap("DeleteProgressButton");
    EXPECT_TRUE(Visible("deleteProgressConfirmCanvas"));
    EXPECT_EQ(TextValue(Obj("deleteProgressConfirmCanvas")), "Delete all progress? Favourites are kept.");
    Tap("deleteProgressConfirmCanvas/CancelButton");
    // Four is the number of keys set above, so this also shows that starting the app and opening
    // the panel stored nothing more.
    EXPECT_EQ(prefs.All().size(), 4u) << "cancelled: nothing deleted";

    Tap("DeleteProgressButton");
    Tap("ConfirmDeleteButton");
    EXPECT_FALSE(Visible("deleteProgressConfirmCanvas"));
    auto all = prefs.All();
    // The two level keys are removed, not set back to 1.
    EXPECT_EQ(all.size(), 2u);
    EXPECT_TRUE(prefs.HasKey("bas11"));
    EXPECT_TRUE(prefs.HasKey("result_gdpr_sdk"));
    // The map shows level 1 at once, not after the next start.
    for (const auto& row : CategoryTable()) EXPECT_EQ(CLP().LevelOf(row.category), 1) << row.tag;
    EXPECT_EQ(TextValue(Obj("circlyTextBasics")), "1");
    // A category back at level 1 swaps its crown for the circle with the number.
    EXPECT_FALSE(Visible("crownCornea"));
    EXPECT_TRUE(Visible("circlyCornea"));
    EXPECT_EQ(GM().currentCategory, Category::Basics);
    EXPECT_EQ(GM().currentLevel, Level::one);
}

// ---- text size and theme ----

TEST_F(ShellTest, TheTextSizeSliderStepsFrom100To200PercentAndIsStored) {
    StartPastSplash();
    Tap("SettingsButton");
    auto* slider = Obj("TextSizeSlider").Get<Slider>();
    EXPECT_EQ(slider->Value(), 0.0f);
    EXPECT_EQ(world->GetDisplay().textScale, 1.0f);
    // The knob's range of 0 to 1 covers 100 to 200% in quarters, and a value goes to the nearest
    // one: 0.1 is 0.4 of a step and falls to 100%, 0.15 is 0.6 of a step and rises to 125%. The
    // first case moves to 200%, so the 100% after it is a real change and not the starting value.
    const struct {
        float value;
        int percent;
        float knob;  // where the knob comes to rest
    } cases[] = {{1.0f, 200, 1.0f}, {0.1f, 100, 0.0f}, {0.15f, 125, 0.25f}, {0.6f, 150, 0.5f},
                 {0.65f, 175, 0.75f}, {0.9f, 200, 1.0f}};
    for (const auto& c : cases) {
        slider->SetValue(c.value);
        EXPECT_EQ(prefs.GetInt("TextSize"), c.percent) << c.value;
        EXPECT_FLOAT_EQ(world->GetDisplay().textScale, c.percent / 100.0f) << c.value;
        // The slider itself is moved to the step, so it reads 0.25 after being set to 0.15.
        // Quarters are exact in a float, so plain equality will do.
        EXPECT_EQ(slider->Value(), c.knob) << c.value;
        EXPECT_EQ(TextValue(Obj("TextSizeLabel")), "Text size: " + std::to_string(c.percent) + "%");
    }
    // A restart reads it back, knob and all.
    Restart();
    StartPastSplash();
    // 200% was the last size chosen before the restart.
    EXPECT_FLOAT_EQ(world->GetDisplay().textScale, 2.0f);
    EXPECT_EQ(Obj("TextSizeSlider").Get<Slider>()->Value(), 1.0f);
}

TEST_F(ShellTest, TheThemeButtonStepsThroughSystemLightAndDarkAndIsStored) {
    platform.systemDark = true;
    StartPastSplash();
    EXPECT_TRUE(world->GetDisplay().dark) << "follows the system at first";
    Tap("SettingsButton");
    EXPECT_EQ(TextValue(Obj("ThemeButton")), "Theme: as the system");
    // The steps start from following the system, stored as 0, and come back to it. The system is
    // dark here, so the third step is dark through the platform and the second through the choice.
    const struct {
        const char* caption;
        int stored;
        bool dark;
    } steps[] = {{"Theme: light", 1, false}, {"Theme: dark", 2, true}, {"Theme: as the system", 0, true}};
    for (const auto& step : steps) {
        Tap("ThemeButton");
        EXPECT_EQ(TextValue(Obj("ThemeButton")), step.caption);
        // The default of -1 tells a stored 0 from a missing key.
        EXPECT_EQ(prefs.GetInt("Theme", -1), step.stored) << step.caption;
        EXPECT_EQ(world->GetDisplay().dark, step.dark) << step.caption;
    }
    // Following the system means following it while the app runs.
    platform.systemDark = false;
    // The change is picked up while time passes, without a tap or a restart.
    Advance(0.1);
    EXPECT_FALSE(world->GetDisplay().dark);
    Tap("ThemeButton");  // light
    Tap("ThemeButton");  // dark
    platform.systemDark = true;
    Restart();
    // The system is light at the new start, so a dark display can only come from the stored
    // choice.
    platform.systemDark = false;
    StartPastSplash();
    EXPECT_TRUE(world->GetDisplay().dark) << "a chosen theme outlasts a restart and ignores the system";
}

TEST_F(ShellTest, DeletingProgressKeepsTheTextSizeAndTheTheme) {
    prefs.SetInt("BasicsLVL", 3);
    prefs.SetInt("TextSize", 150);
    prefs.SetInt("Theme", 2);
    StartPastSplash();
    Tap("SettingsButton");
    Tap("DeleteProgressButton");
    Tap("ConfirmDeleteButton");
    EXPECT_FALSE(prefs.HasKey("BasicsLVL"));
    EXPECT_EQ(prefs.GetInt("TextSize"), 150);
    EXPECT_EQ(prefs.GetInt("Theme"), 2);
    // The display in use must keep its size and theme too, not just the stored keys.
    EXPECT_FLOAT_EQ(world->GetDisplay().textScale, 1.5f);
    EXPECT_TRUE(world->GetDisplay().dark);
}

TEST_F(ShellTest, DamagedDisplaySettingsFallBackAndSaySo) {
    // A size that is not a step is not rounded: 130 gives 100%, not 125%. A string stored under
    // the size's key is read as the number 0, which is why that message names 0.
    const struct {
        const char* key;
        PrefValue value;
        const char* error;
    } cases[] = {
        {"TextSize", int32_t{130}, "Stored text size 130 is not one of the sizes; using 100%"},
        {"TextSize", int32_t{400}, "Stored text size 400 is not one of the sizes; using 100%"},
        {"TextSize", std::string("big"), "Stored text size 0 is not one of the sizes; using 100%"},
        {"Theme", int32_t{7}, "Stored theme 7 is not one of the themes; following the system"},
    };
    for (const auto& c : cases) {
        // Stored values outlast Restart, so the damaged value of the case before has to be removed
        // or it would be reported again.
        prefs.DeleteKey("TextSize");
        prefs.DeleteKey("Theme");
        if (auto* i = std::get_if<int32_t>(&c.value))
            prefs.SetInt(c.key, *i);
        else
            prefs.SetString(c.key, std::get<std::string>(c.value));
        Restart();
        // Empties the log's new lines, so that only what this start writes is searched for the
        // message.
        log.TakeNew();
        StartApp();
        bool said = false;
        for (const auto& line : log.TakeNew()) said = said || line.text == c.error;
        EXPECT_TRUE(said) << c.error;
        EXPECT_EQ(world->GetDisplay().textScale, 1.0f) << c.key;
        // Holds for the size cases too: one damaged setting leaves the other at its default, and
        // the fake system is light here.
        EXPECT_FALSE(world->GetDisplay().dark) << c.key;
    }
}

TEST_F(ShellTest, DeletingProgressTakesDownTheCategoryCompletedScreen) {
    StartPastSplash();
    // The completed state is set by hand, as the canvas and the flag are separate and the deletion
    // has to reset both.
    QD().categoryCompletedCanvas->Show();
    QD().categoryCompleted = true;
    // Calls the button's handler directly, without opening the settings or the confirmation.
    Obj("ConfirmDeleteButton").Get<DeleteAllProgress>()->OnClickDeleteProgress();
    EXPECT_FALSE(QD().categoryCompletedCanvas->IsVisible());
    EXPECT_FALSE(QD().categoryCompleted);
}

TEST_F(ShellTest, CreditsAndPrivacyOpenTheAppsOwnPagesOrTheConfiguredSite) {
    TempDir tmp;
    const std::string plain = tmp / "share/fovea/p";
    const std::string odd = tmp / "my files/50%/p";  // as a file:// address: %20 and %25
    for (const std::string& dir : {plain, odd}) {
        std::filesystem::create_directories(dir);
        // The pages have to exist on disk: in the last case, where the folder is missing, nothing
        // is opened. Each stream is a temporary that closes its file at once.
        for (const char* page : {"credits.html", "privacy-policy.html"}) std::ofstream(dir + "/" + page) << "<p>";
    }
    // Only the part below the temporary folder is written encoded, so the folder's own path must
    // hold nothing that needs encoding.
    const std::string oddAddress = "file://" + tmp.Path() + "/my%20files/50%25/p/";
    const struct {
        const char* what;
        // A configured site wins even where the local pages exist, and /p/ is put after its
        // address.
        std::string site, pagesDir, opens;  // opens: the address both pages start with, "" for none
    } cases[] = {
        {"the installed pages", "", plain, "file://" + plain + "/"},
        {"an install path with a space and a percent sign", "", odd, oddAddress},
        {"a site configured at build time", "https://fovea-quiz.org", plain, "https://fovea-quiz.org/p/"},
        {"no pages where they should be", "", tmp / "nowhere", ""},
    };
    StartPastSplash();
    Tap("SettingsButton");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The app keeps running from case to case, so the recorded addresses and the log are
        // emptied each time. The new site and folder must take effect without a restart.
        platform.openedUrls.clear();
        platform.siteAddress = c.site;
        platform.pagesDir = c.pagesDir;
        log.Clear();
        Tap("CreditsButton");
        Tap("PrivacyPolicyButton");
        if (c.opens.empty()) {
            EXPECT_TRUE(platform.openedUrls.empty());
            // One error for each of the two taps, naming the folder that was searched.
            ASSERT_EQ(log.Lines().size(), 2u);
            EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
            EXPECT_NE(log.Lines()[0].text.find(c.pagesDir), std::string::npos) << log.Lines()[0].text;
            continue;
        }
        ASSERT_EQ(platform.openedUrls.size(), 2u);
        EXPECT_EQ(platform.openedUrls[0], c.opens + "credits.html");
        EXPECT_EQ(platform.openedUrls[1], c.opens + "privacy-policy.html");
        // A page that opens leaves nothing in the log.
        EXPECT_TRUE(log.Lines().empty());
    }
}

TEST_F(ShellTest, RateUsOpensTheStoreAndQuitAsksThePlatform) {
    StartPastSplash();
    Tap("SettingsButton");
    Tap("RateUsButton");
    ASSERT_EQ(platform.openedUrls.size(), 1u);
    // The package id comes from the build, so the expected address follows it.
    EXPECT_EQ(platform.openedUrls[0], std::string("market://details?id=") + FOVEA_PACKAGE_ID);
    EXPECT_FALSE(platform.quitRequested);
    Obj("SettingsRows").Get<ScrollView>()->ScrollBy({0, 2000});  // Quit is last, below the fold
    Tap("QuitButton");
    EXPECT_TRUE(platform.quitRequested);
}

// ---- connectivity ----

TEST_F(ShellTest, TheStartUpCheckMapsEachPlatformAnswer) {
    struct Case {
        Reachability answer;
        const char* text;
        InternetConnection connection;
        // Null for the local network: the connection counts as on, but neither message is logged.
        const char* logLine;  // or null
        bool notice;
    };
    const Case cases[] = {
        {Reachability::NotReachable, "Not Reachable.", InternetConnection::Off, "No internet", true},
        {Reachability::ViaCarrierDataNetwork, "Reachable via carrier data network.", InternetConnection::On,
         "Connection found!!!!!", false},
        {Reachability::ViaLocalAreaNetwork, "Reachable via Local Area Network.", InternetConnection::On, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The check runs at the start, so each answer needs a fresh start, with the answer set
        // before StartApp.
        Restart();
        log.Clear();
        reachability = c.answer;
        StartApp();
        auto* check = NetworkCheck::NC;
        ASSERT_TRUE(check);
        EXPECT_EQ(check->m_ReachabilityText, c.text);
        EXPECT_EQ(GM().internetConnection, c.connection);
        // Both messages are counted in each case, so the wrong one or a repeated one fails as
        // well. The null test comes first because a string cannot be compared with a null pointer.
        for (const char* line : {"No internet", "Connection found!!!!!"})
            EXPECT_EQ(log.Count(line), c.logLine && std::string(line) == c.logLine ? 1u : 0u) << line;
        EXPECT_EQ(Obj("noInternetCanvas").IsVisible(), c.notice);
    }
}

TEST_F(ShellTest, TheNoConnectionNoticeStaysUntilItsButton) {
    reachability = Reachability::NotReachable;
    StartPastSplash();
    ASSERT_TRUE(Visible("noInternetCanvas"));
    EXPECT_EQ(world->Tap(Obj("Basics/LessonButton")), TapResult::Covered) << "the notice is modal";
    reachability = Reachability::ViaLocalAreaNetwork;
    // The recorded connection and the notice part ways here: the check sets the connection to On,
    // but only the button takes the notice down.
    NetworkCheck::NC->CheckInternetConnection();
    EXPECT_TRUE(Visible("noInternetCanvas")) << "a later good check leaves it up";
    EXPECT_EQ(GM().internetConnection, InternetConnection::On);
    Tap("noInternetCanvas/OkButton");
    EXPECT_FALSE(Visible("noInternetCanvas"));
    EXPECT_FALSE(Visible("adFailedToLoadCanvas"));
}

// ---- figure viewer ----

struct ViewerTest : AppTest {
    // The base set-up and the start come first, because the objects looked up here belong to the
    // running app. The pointers stay good as long as a test does not restart it.
    void SetUp() override {
        AppTest::SetUp();
        StartPastSplash();
        Obj("imageViewer").Show();
        zoom = &Obj("zoomImage");
        zoomer = zoom->Get<UIZoomImage>();
        view = Obj("zoomScrollView").Get<ScrollView>();
    }
    // One frame with two fingers, each moving `spread` pixels outwards along x.
    void PinchFrame(float spread) {
        // The positions are the same on each call, so only the deltas tell of movement: a spread
        // of 20 changes the distance by 40 pixels, and a negative one brings the fingers together.
        // The touch stays in place afterwards until Fingers replaces it.
        auto& t = world->touch;
        t.count = 2;
        t.position[0] = {400, 900};
        t.position[1] = {700, 900};
        t.delta[0] = {-spread, 0};
        t.delta[1] = {spread, 0};
        world->Frame(1.0f / 60);
    }
    void Fingers(int n) {
        // Clears old positions and deltas first, so no movement is left over from a pinch.
        world->touch = {};
        world->touch.count = n;
        world->Frame(1.0f / 60);
    }
    void Wheel(float steps) {
        // Read anew for each step, since the picture's rectangle changes as it is zoomed.
        Rect r = zoom->WorldRect();
        world->Scroll(r.Centre(), {0, steps});
    }
    Object* zoom = nullptr;
    UIZoomImage* zoomer = nullptr;
    ScrollView* view = nullptr;
};

TEST_F(ViewerTest, PinchStaysBetween1And3AndPausesPanning) {
    PinchFrame(20);
    EXPECT_GT(zoom->scale.x, 1.0f);
    EXPECT_FALSE(view->enabled) << "two fingers zoom, they do not pan";
    // More frames than the range needs: the scale has to stop at the limit, so it can be compared
    // exactly.
    for (int i = 0; i < 40; ++i) PinchFrame(40);
    EXPECT_EQ(zoom->scale.x, 3.0f);
    EXPECT_EQ(zoom->scale.y, 3.0f);
    // A pinch scales only x and y, while the wheel changes z with them.
    EXPECT_EQ(zoom->scale.z, 1.0f);

    Fingers(3);
    EXPECT_FALSE(view->enabled) << "three fingers neither zoom nor give panning back";
    // Panning was switched off by the pinch and comes back once no finger is left.
    Fingers(0);
    EXPECT_TRUE(view->enabled);
    Fingers(0);
    EXPECT_TRUE(view->enabled) << "a working view is left alone";

    for (int i = 0; i < 40; ++i) PinchFrame(-40);
    EXPECT_EQ(zoom->scale.x, 1.0f);
    EXPECT_EQ(zoom->scale.y, 1.0f);
}

TEST_F(ViewerTest, TheWheelStaysBetweenTheFittedSizeAndMaxZoom) {
    for (int i = 0; i < 100; ++i) Wheel(100);
    EXPECT_EQ(zoom->scale, (Vec3{zoomer->maxZoom, zoomer->maxZoom, zoomer->maxZoom}));
    for (int i = 0; i < 100; ++i) Wheel(-100);
    EXPECT_EQ(zoom->scale, (Vec3{1, 1, 1}));

    // The limit is read while zooming, so a new value counts at once. The way from 1 to 10 is
    // longer, hence more steps.
    zoomer->maxZoom = 10;
    for (int i = 0; i < 300; ++i) Wheel(100);
    EXPECT_EQ(zoom->scale, (Vec3{10, 10, 10}));
}

TEST_F(ViewerTest, OnePointerZoomsWithTheButtonsAndADoubleTap) {
    // The buttons step by half the fitted size, within the fitted size and the largest zoom.
    const struct {
        const char* button;
        int taps;
        float scale;
    } steps[] = {{"ZoomInButton", 1, 1.5f}, {"ZoomInButton", 1, 2.0f}, {"ZoomInButton", 10, 3.0f},
                 {"ZoomOutButton", 1, 2.5f}, {"ZoomOutButton", 10, 1.0f}};
    // Each step goes on from the scale the last one left: 1.5, 2, then ten taps that stop at 3,
    // down to 2.5, and ten more that stop at 1.
    for (const auto& step : steps) {
        for (int i = 0; i < step.taps; ++i) Tap(step.button);
        EXPECT_FLOAT_EQ(zoom->scale.x, step.scale) << step.button;
        EXPECT_FLOAT_EQ(zoom->scale.y, step.scale) << step.button;
    }
    // Two taps in quick succession zoom in to twice the size, two more back out; taps further
    // apart are single taps.
    Tap("zoomImage");
    Advance(0.2);
    Tap("zoomImage");
    EXPECT_FLOAT_EQ(zoom->scale.x, 2.0f);
    // No time is added after the double tap before. If its second tap could also begin a new pair,
    // this tap would zoom out and the next would zoom in again, ending at 2 instead of 1.
    Tap("zoomImage");
    Tap("zoomImage");
    EXPECT_FLOAT_EQ(zoom->scale.x, 1.0f);
    Tap("zoomImage");
    Advance(0.6);
    Tap("zoomImage");
    EXPECT_FLOAT_EQ(zoom->scale.x, 1.0f) << "two taps 0.6 s apart are not a double tap";
}

TEST_F(ViewerTest, AClinicalPictureOpensInTheViewer) {
    // SetUp opened the viewer; it is closed again here so that the tap on the picture has to open
    // it.
    Obj("imageViewer").Hide();
    Obj("lessonsCanvas").Hide();
    Obj("multipleChoicePhotoCanvas").Show();
    ImageRef photo = resources.LoadImage("UI/Trophy");  // any picture stands for the photograph
    ASSERT_NE(photo, nullptr);
    Obj("mcpImageGO").Get<Image>()->Set(photo);
    Advance(0.05);
    Tap("mcpImageGO");
    EXPECT_TRUE(Visible("imageViewer"));
    EXPECT_EQ(zoom->Get<Image>()->Get(), photo);
    // Zooms in first, so that the scale of 1 after closing shows a reset.
    Tap("ZoomInButton");
    Tap("imageViewer/CloseButton");
    EXPECT_EQ(zoom->scale, (Vec3{1, 1, 1}));
    EXPECT_FALSE(Visible("imageViewer"));
}

TEST_F(ViewerTest, TheFigureOpensTheViewerAndCloseRestoresIt) {
    Obj("imageViewer").Hide();
    Obj("lessonsCanvas").Hide();
    Obj("FillTheGapCanvas").Show();
    // Somewhere on the figure not covered by a gap.
    Rect figure = Obj("ftgImageGO").WorldRect();
    bool opened = false;
    // Tries ten by ten points, from 5% to 95% of the width and height, and stops at the first that
    // works. TappableAt only asks what a tap would reach, so no gap is tapped on the way.
    for (float fx = 0.05f; fx < 1 && !opened; fx += 0.1f)
        for (float fy = 0.05f; fy < 1 && !opened; fy += 0.1f)
            if (world->TappableAt({figure.x + figure.w * fx, figure.y + figure.h * fy}) == &Obj("ftgImageGO"))
                opened = world->TapAt({figure.x + figure.w * fx, figure.y + figure.h * fy}) == TapResult::Done;
    ASSERT_TRUE(opened);
    ASSERT_TRUE(Visible("imageViewer"));

    // Taken with the viewer open but before any zoom or pan, as the place that closing has to
    // restore.
    const Vec3 start = zoom->WorldPosition();
    for (int i = 0; i < 5; ++i) PinchFrame(40);
    // Lifting the fingers ends the pinch and gives panning back before the view is scrolled.
    Fingers(0);
    view->ScrollBy({200, 300});
    // A bare object stands for the picked-up label. It lives only in this test, so closing has to
    // clear the pointer to it.
    Object marker("label");
    QD().selectedAnswer = &marker;
    Tap("imageViewer/CloseButton");
    EXPECT_EQ(zoom->scale, (Vec3{1, 1, 1}));
    EXPECT_EQ(zoom->WorldPosition(), start);
    EXPECT_EQ(QD().selectedAnswer, nullptr) << "a label picked up before is put down";
    EXPECT_FALSE(Visible("imageViewer"));
}

}  // namespace
}  // namespace fovea

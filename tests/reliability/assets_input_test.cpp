// Missing or unreadable images and sounds, and resource paths that try to leave the assets
// folder. A missing image is no error by design (the question shows without it); a missing
// sound is said once at start; a refused path is one error line; nothing crashes.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "content/question_pool.h"
#include "host/app_host.h"
#include "play/question_displayer.h"
#include "host/quiz_player.h"
#include "reliability/support.h"
#include "state/game_manager.h"
#include "support/fake_platform.h"

namespace fovea {
namespace {

using reliability::TempDir;
namespace fs = reliability::fs;

const std::string kAssets = FOVEA_DEFAULT_ASSETS;

std::vector<std::string> Errors(const Log& log) {
    std::vector<std::string> out;
    for (const auto& l : log.Lines())
        if (l.level == LogLevel::Error) out.push_back(l.text);
    return out;
}

// Plays one level of `c` to its end with the app's own controls, as a user would.
void PlayLevel(World& world, Category c) {
    auto* gm = GameManager::GM;
    gm->currentCategory = c;
    gm->currentLevel = Level::one;
    gm->testMode = TestMode::Disabled;
    QuestionDisplayer::QD->lessonsCanvas->Hide();
    QuestionDisplayer::QD->InitializeQuestionDisplayer();
    QuizPlayer player(world);
    ASSERT_TRUE(player.PlayToLevelComplete());
    ASSERT_TRUE(player.ContinueFromLevelComplete());
}

TEST(MissingAssets, TheAppPlaysOnWithoutSoundsAndPictures) {
    TempDir dir;
    // The screens' own images and the content, but no sounds and no question figures; one
    // image is a folder with the image's name.
    for (const char* keep : {"content", "UI", "Buttons", "Icons", "fonts"})
        fs::copy(kAssets + "/" + keep, dir / keep, fs::copy_options::recursive);
    fs::remove(dir / "UI/FavColor.png");
    fs::create_directory(dir / "UI/FavColor.png");
    Log log;
    log.echoToStderr = false;
    Options options;
    options.memoryPrefs = true;
    options.headless = true;
    options.seed = 5;
    options.assetsDir = dir.Path();
    SilentAudio* audio = nullptr;
    {
        auto sound = std::make_unique<SilentAudio>();
        audio = sound.get();
        AppHost host(options, log, std::make_unique<testing::FakePlatform>(log), std::move(sound));
        host.Start();
        ASSERT_FALSE(host.LoadContent());
        World& world = host.GetWorld();
        for (int i = 0; i < 200; ++i) host.Frame(1 / 60.0f);
        PlayLevel(world, Category::Basics);  // two fill-the-gap figures
        PlayLevel(world, Category::Lens);    // five photographs and a figure
        EXPECT_EQ(CategoryLevelProgress::CLP->LevelOf(Category::Lens), 2);
        EXPECT_EQ(host.GetPrefs().GetInt("LensLVL"), 2) << "the level is still saved";
        auto* pool = QuestionPool::QP;
        pool->availableQuestions.clear();
        pool->CreateQuestionPoolLensLvl1();
        for (const auto& q : pool->availableQuestions) {
            if (auto* photo = std::get_if<MultipleChoicePhotoQuestion>(q.get())) {
                EXPECT_EQ(photo->image, nullptr);
            }
        }
        EXPECT_FALSE(audio->played.empty()) << "the effects were asked for";
        for (const auto& p : audio->played) EXPECT_EQ(p.path, "") << "with no clip behind them";
    }
    const auto errors = Errors(log);
    ASSERT_EQ(errors.size(), 3u) << "one line for each missing sound, nothing for pictures";
    for (const char* clip : {"Audio/correct", "Audio/wrong2", "Audio/tada"}) {
        bool named = false;
        for (const auto& e : errors) named = named || e.find(clip) != std::string::npos;
        EXPECT_TRUE(named) << clip;
    }
}

TEST(MissingAssets, PathsThatLeaveTheFolderAreRefusedInOneLine) {
    TempDir dir;
    fs::create_directories(dir / "assets/UI");
    std::ofstream(dir / "assets/UI/Star.png") << "png";
    std::ofstream(dir / "fovea-outside.png") << "png";
    Log log;
    log.echoToStderr = false;
    Resources r(dir / "assets", log);
    const std::string refused[] = {
        "",
        "..",
        "../fovea-outside",
        "./../fovea-outside",
        "UI/..",
        "UI/../../fovea-outside",
        "..\\fovea-outside",
        dir / "fovea-outside",
        "/" + dir / "fovea-outside",
        std::string("UI/Star\0/../../x", 16),
        "../\nerror: something else",
    };
    for (const auto& path : refused) {
        SCOPED_TRACE(Printable(path));
        log.Clear();
        EXPECT_EQ(r.LoadImage(path), nullptr);
        EXPECT_EQ(r.LoadSound(path), nullptr);
        EXPECT_EQ(r.FileOf(path), "");
        ASSERT_EQ(Errors(log).size(), 2u);
        for (const auto& e : Errors(log)) EXPECT_EQ(e.find('\n'), std::string::npos) << "one line each";
    }
    // Names that only look odd stay inside the folder and are simply not there.
    for (const std::string odd : {"%2e%2e/fovea-outside", "~/fovea-outside", "UI/Star.png", "UI/ Star"}) {
        SCOPED_TRACE(odd);
        log.Clear();
        EXPECT_EQ(r.LoadImage(odd), nullptr);
        EXPECT_TRUE(log.Lines().empty());
    }
}

// Undecodable pictures are the front end's to report: one line per picture, drawn as nothing.
TEST(MissingAssets, AnUndecodablePictureIsNamedOnceWhenDrawn) {
    const std::string fovea = reliability::FoveaBinary();
    if (fovea.empty()) GTEST_SKIP() << "FOVEA_BINARY is not set";
    TempDir dir;
    fs::copy(kAssets, dir / "assets", fs::copy_options::recursive);
    for (const char* image : {"UI/Logo", "UI/MapBackground"}) {
        for (const char* ext : {".png", ".jpg", ".svg"}) fs::remove(dir / "assets/" + image + ext);
        std::ofstream(dir / "assets/" + image + ".png", std::ios::binary) << "\x89PNG\r\n\x1a\n broken";
    }
    const std::string shot = dir / "shot.png";
    auto r = reliability::RunProgram({fovea, "--automation", "--prefs", ":memory:", "--assets", dir / "assets"},
                                     "{\"cmd\":\"screenshot\",\"file\":\"" + shot + "\"}\n"
                                     "{\"cmd\":\"advance\",\"seconds\":3.1}\n"
                                     "{\"cmd\":\"screenshot\",\"file\":\"" + shot + "\"}\n"
                                     "{\"cmd\":\"log\"}\n");
    ASSERT_EQ(r.status, 0) << r.err;
    auto lines = r.OutLines();
    ASSERT_EQ(lines.size(), 4u) << r.out;
    auto first = nlohmann::json::parse(lines[0]);
    if (first["ok"] == false && first["error"].get<std::string>().find("unknown command") != std::string::npos)
        GTEST_SKIP() << "this build draws nothing headless";
    EXPECT_EQ(first["ok"], true) << lines[0];
    EXPECT_EQ(nlohmann::json::parse(lines[2])["ok"], true) << "drawing goes on";
    int named = 0;
    const auto logged = nlohmann::json::parse(lines[3]);
    for (const auto& l : logged["lines"])
        if (l["level"] == "error") {
            const std::string text = l["text"];
            named += text.find("UI/Logo") != std::string::npos || text.find("UI/MapBackground") != std::string::npos;
        }
    EXPECT_EQ(named, 2) << "each broken picture once, though drawn twice: " << lines[3];
}

}  // namespace
}  // namespace fovea

// The web page fetches the clinical pictures while the app runs, and tells the app up front which
// files will be there (Resources::UseListing). A listed picture that has not arrived yet is drawn
// as nothing and without an error, then drawn once its file is there; a picture missing without
// a listing is still a damaged asset: one error line, not tried again.

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/app_host.h"
#include "platform/controls.h"
#include "platform/sdl/renderer.h"
#include "platform/temp_dir.h"
#include "support/fake_platform.h"

namespace fovea::sdl {
namespace {

namespace fs = std::filesystem;

constexpr Color kWhite{255, 255, 255, 255};
constexpr Color kRed{0xD0, 0x20, 0x20, 255};

uint32_t Argb(Color c) { return (uint32_t(c.a) << 24) | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b; }
uint32_t Middle(SDL_Surface* s) { return static_cast<const uint32_t*>(s->pixels)[(s->h / 2) * (s->pitch / 4) + s->w / 2]; }

void WriteRedPng(const std::string& file) {
    fs::create_directories(fs::path(file).parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, Argb(kRed));
    ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

std::vector<std::string> ErrorLines(const Log& log) {
    std::vector<std::string> out;
    for (const auto& l : log.Lines())
        if (l.level == LogLevel::Error) out.push_back(l.text);
    return out;
}

TEST(ArrivingPictures, ListedPictureIsWaitedForAndDrawnOnceThere) {
    ASSERT_TRUE(InitDrawing(nullptr));
    struct Case {
        const char* what;
        bool listed;
        bool errorBefore;  // an error line while the file is missing
        bool drawnAfter;   // drawn once the file is there
    };
    const Case cases[] = {
        {"listed, still to arrive", true, false, true},
        {"not listed, gone after its handle was made", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir temp{"fovea-arriving"};
        const std::string picture = temp / "Pictures/Eye.png";
        Log log;
        log.echoToStderr = false;
        Options options;
        options.memoryPrefs = true;
        options.headless = true;
        options.assetsDir = temp.Path();
        AppHost host(options, log, std::make_unique<fovea::testing::FakePlatform>(log));
        Resources& resources = host.GetWorld().resources;
        std::vector<std::string> told;
        resources.onListedImage = [&](const std::string& file) { told.push_back(file); };
        if (c.listed) {
            resources.UseListing({"Pictures/Eye.png"});
        } else {
            WriteRedPng(picture);
        }
        ImageRef eye = resources.LoadImage("Pictures/Eye");
        ASSERT_NE(eye, nullptr);
        EXPECT_EQ(eye->mayArriveLater, c.listed);
        EXPECT_EQ(told, c.listed ? std::vector<std::string>{"Pictures/Eye.png"} : std::vector<std::string>{});
        if (!c.listed) fs::remove(picture);

        Object& root = host.GetWorld().Root();
        root.CreateChild("picture", {0, 0, 1080, 1920}).Add<Image>(eye);
        host.GetWorld().Activate();
        OffscreenCanvas canvas(temp.Path(), &log, kWhite);
        ASSERT_TRUE(canvas.Ok());
        EXPECT_EQ(Middle(canvas.Render(root)), Argb(kWhite)) << "nothing drawn while the file is missing";
        EXPECT_EQ(ErrorLines(log).size(), c.errorBefore ? 1u : 0u) << ::testing::PrintToString(ErrorLines(log));

        WriteRedPng(picture);
        EXPECT_EQ(Middle(canvas.Render(root)), Argb(c.drawnAfter ? kRed : kWhite));
        EXPECT_EQ(ErrorLines(log).size(), c.errorBefore ? 1u : 0u) << "no more error lines once it is there";
    }
}

// With a listing the listing says what there is: a file on disk it does not name is no resource.
TEST(ArrivingPictures, TheListingNotTheDiskNamesTheFiles) {
    TempDir temp{"fovea-listing"};
    WriteRedPng(temp / "Unlisted/OnDisk.png");
    Log log;
    log.echoToStderr = false;
    Resources resources(temp.Path(), log);
    EXPECT_NE(resources.LoadImage("Unlisted/OnDisk"), nullptr);
    Resources listed(temp.Path(), log);
    listed.UseListing({"Pictures/Eye.jpg", "Pictures/Eye.dark.png"});
    EXPECT_EQ(listed.LoadImage("Unlisted/OnDisk"), nullptr);
    ImageRef eye = listed.LoadImage("Pictures/Eye");
    ASSERT_NE(eye, nullptr);
    EXPECT_EQ(eye->file, temp / "Pictures/Eye.jpg");
    EXPECT_EQ(eye->darkFile, temp / "Pictures/Eye.dark.png");
    EXPECT_TRUE(ErrorLines(log).empty());
}

}  // namespace
}  // namespace fovea::sdl

/*
 * Sends screenshot commands to an automation driver on a headless host and checks both the PNG
 * left on disk and the JSON that answers. The fixture puts a small scene under the world's root;
 * the first test loads the written file, renders the same tree directly through an OffscreenCanvas
 * and compares the two row by row. It then probes single pixels of the direct frame, which speak
 * for the file too once the rows are equal. The second test sends requests that cannot be served
 * and expects error replies.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <nlohmann/json.hpp>
#include <string>

#include "host/app_host.h"
#include "host/automation.h"
#include "platform/controls.h"
#include "app/window_commands.h"
#include "platform/sdl/renderer.h"
#include "platform/temp_dir.h"
#include "scene/style.h"
#include "support/fake_platform.h"

namespace fovea::sdl {
namespace {

using nlohmann::json;

constexpr Color kPanel{0x0B, 0x6E, 0x99, 255};
constexpr Color kInside{0xD5, 0x5E, 0x00, 255};

// The pitch is in bytes, so a quarter of it is the step from row to row in 32-bit pixels; rows may
// be padded, so the width would not do. The surface must have 4 bytes per pixel.
uint32_t PixelAt(SDL_Surface* s, int x, int y) {
    return static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
}
// Alpha goes in the top byte, so kPanel becomes 0xFF0B6E99. The casts come before the shifts to
// keep 255 << 24 out of signed arithmetic.
uint32_t Argb(Color c) { return (uint32_t(c.a) << 24) | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b; }

struct ScreenshotTest : ::testing::Test {
    ScreenshotTest() {
        log.echoToStderr = false;
        options.memoryPrefs = true;
        options.headless = true;
        host = std::make_unique<AppHost>(options, log, std::make_unique<testing::FakePlatform>(log));
        // Only the sample below: the app's own screens would change under this test.
        BuildSample(host->GetWorld().Root());
        host->GetWorld().Activate();
        driver = std::make_unique<AutomationDriver>(*host);
        AddWindowCommands(*host, *driver);
    }

    // A card, a text, a scroll view whose tall child must be clipped, and a hidden object.
    static void BuildSample(Object& root) {
        Object& card = root.CreateChild("card", {100, 100, 880, 400});
        card.Add<Fill>(kPanel, 48);
        card.CreateChild("title", {40, 40, 800, 120}).Add<Text>("Fovea: Größe, Ödem, naïve");
        // The view ends at y = 1100 while its child would reach 2700, so the probe at y = 1150
        // tells whether the child is clipped.
        Object& view = root.CreateChild("view", {100, 700, 880, 400});
        view.Add<ScrollView>();
        view.CreateChild("tall", {0, 0, 880, 2000}).Add<Fill>(kInside);
        Object& hidden = root.CreateChild("hidden", {0, 1400, 1080, 200});
        hidden.Add<Fill>(Color{0, 0, 0, 255});
        hidden.Hide();
    }

    json Ask(const std::string& line) {
        bool quit = false;
        return json::parse(driver->Handle(line, quit));
    }

    Log log;
    Options options;
    std::unique_ptr<AppHost> host;
    // Built on *host and declared after it, so it is destroyed first.
    std::unique_ptr<AutomationDriver> driver;
    TempDir temp{"fovea-shot"};
    // Refers into temp, which must therefore be declared before it.
    const std::string& tmp = temp.Path();
};

TEST_F(ScreenshotTest, WritesTheFrameThatTheSoftwareRendererDraws) {
    const std::string file = tmp + "/frame.png";
    json reply = Ask(json{{"cmd", "screenshot"}, {"file", file}}.dump());
    ASSERT_EQ(reply["ok"], true) << reply.dump();

    SDL_Surface* loaded = IMG_Load(file.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // memcmp needs both surfaces in one pixel format. The conversion returns a new surface, so the
    // loaded one can go at once.
    SDL_Surface* png = SDL_ConvertSurfaceFormat(loaded, kSurfaceFormat, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, 1080);
    EXPECT_EQ(png->h, 1920);

    OffscreenCanvas direct(host->AssetsDir(), &log, style::kBackground);
    ASSERT_TRUE(direct.Ok());
    SDL_Surface* frame = direct.Render(host->GetWorld().Root());
    ASSERT_NE(frame, nullptr);
    int differing = 0;
    // The pitches may differ, so rows are compared one at a time and without their padding.
    for (int y = 0; y < 1920; ++y)
        if (std::memcmp(static_cast<const char*>(png->pixels) + y * png->pitch,
                        static_cast<const char*>(frame->pixels) + y * frame->pitch, 1080 * 4) != 0)
            ++differing;
    EXPECT_EQ(differing, 0) << "rows that differ";

    // And the frame is the scene: the card, its rounded corner, the clipped scroll content.
    const uint32_t bg = PixelAt(frame, 5, 5);
    EXPECT_EQ(PixelAt(frame, 540, 480), Argb(kPanel));
    EXPECT_EQ(PixelAt(frame, 101, 101), bg);               // outside the rounded corner
    // In row 110 the curve of radius 48 around (148, 148) crosses near x = 119, well inside the 48
    // pixels searched.
    int blended = 0;  // anti-aliased: along the curve lie pixels of neither colour
    for (int x = 100; x < 148; ++x)
        if (uint32_t p = PixelAt(frame, x, 110); p != bg && p != Argb(kPanel)) ++blended;
    EXPECT_GE(blended, 1);
    EXPECT_EQ(PixelAt(frame, 540, 900), Argb(kInside));
    EXPECT_EQ(PixelAt(frame, 540, 1150), bg);               // the scroll content beyond the view
    EXPECT_EQ(PixelAt(frame, 540, 1500), bg);               // the hidden object
    int textPixels = 0;
    for (int x = 140; x < 940; ++x)
        if (PixelAt(frame, x, 200) != Argb(kPanel)) ++textPixels;
    EXPECT_GT(textPixels, 20) << "the title is drawn";
    SDL_FreeSurface(png);
}

TEST_F(ScreenshotTest, BadRequestsAreAnsweredWithAnError) {
    // The first three are wrong in themselves; the last is well formed but names a folder that
    // does not exist.
    const std::string lines[] = {
        R"({"cmd":"screenshot"})",
        R"({"cmd":"screenshot","file":""})",
        R"({"cmd":"screenshot","file":42})",
        json{{"cmd", "screenshot"}, {"file", tmp + "/no/such/folder/x.png"}}.dump(),
    };
    for (const auto& line : lines) {
        json reply = Ask(line);
        EXPECT_EQ(reply["ok"], false) << line;
        EXPECT_TRUE(reply["error"].is_string()) << line;
    }
    EXPECT_EQ(Ask(R"({"cmd":"fly"})")["ok"], false);  // other unknown commands stay unknown
}

}  // namespace
}  // namespace fovea::sdl

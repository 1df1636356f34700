// Fovea on the desktop: the command line, the window's loop and the window's driver commands.
// Everything else lives in the libraries below.
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "host/app_host.h"
#include "host/keys.h"
#include "host/options.h"
#include "host/run.h"
#include "platform/desktop/desktop_platform.h"

#ifdef FOVEA_HAVE_SDL
#include "app/theme.h"
#include "app/window_commands.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/window.h"
#include "scene/reflow.h"
#include "scene/style.h"
#include "shell/backup_controls.h"
#endif

namespace fovea {
namespace {

std::unique_ptr<HostPlatform> MakeDesktopPlatform(Log& log) { return std::make_unique<DesktopPlatform>(log); }

#ifdef FOVEA_HAVE_SDL

int RunWindowed(const Options& options) {
    int code = 0;
    {
        Log log;
        log.echoFrom = options.verbose ? LogLevel::Debug : LogLevel::Warning;
        auto deferred = std::make_unique<DeferredAudio>([&log]() -> std::unique_ptr<Audio> { return sdl::MixerAudio::Open(log); });
        DeferredAudio* audio = deferred.get();
        AppHost host(options, log, MakeDesktopPlatform(log), std::move(deferred));
        Reflow::HoldUntilFirstFrame();  // the first frame is the splash alone
        host.Start();
        // Measurements (tools/measure_startup.sh): "first-frame" or "content" ends the run there.
        const char* measure = std::getenv("FOVEA_EXIT_AFTER");
        const bool quitAfterFirstFrame = measure && std::string(measure) == "first-frame";
        const bool quitAfterContent = measure && std::string(measure) == "content";
        sdl::WindowApp* window = nullptr;
        sdl::WindowSetup setup;
        setup.assetsDir = host.AssetsDir();
        setup.background = style::kBackground;
        setup.dark = DarkScheme();
        setup.iconPath = "UI/AppIcon";
        setup.windowClass = FOVEA_APP_ID;
        setup.quickFirstFrame = !options.automation;
        setup.firstFramePresented = [&] {
            Reflow::ReleaseHeld();
            host.FirstFramePresented();
            if (quitAfterFirstFrame) {
                auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
                std::cerr << "first frame presented " << ns << '\n';
                window->Stop();
            }
            audio->Open();
        };
        setup.keyPressed = [&](Key key) { PressKey(host.GetWorld(), key); };
        setup.fileDropped = [](const std::string& path) { backup::ImportFileIntoApp(path); };
        setup.quitAsked = [&] { return host.QuitRequested() || StopSignal() != 0; };
        auto app = sdl::WindowApp::Create(host.GetWorld(), log, std::move(setup));
        if (!app) return 1;
        window = app.get();
        for (;;) {
            // The content is read on the turn after the first frame, with the map already up.
            if (!host.ContentLoaded()) {
                if (auto error = host.LoadContentWhenShown()) {
                    std::cerr << *error << '\n';
                    code = 1;
                    break;
                }
                if (host.ContentLoaded() && quitAfterContent) break;
            }
            if (!app->Frame()) break;
            sdl::WaitForEvent(app->WaitMilliseconds());
        }
    }  // the window, the app and its sound go before SDL itself
    sdl::QuitSdl();
    return code;
}

#endif  // FOVEA_HAVE_SDL

}  // namespace
}  // namespace fovea

int main(int argc, char** argv) {
    fovea::Options options;
    if (auto error = fovea::ParseOptions(argc, argv, options)) {
        std::cerr << *error << "\n\n" << fovea::UsageText();
        return 2;
    }
    if (options.help) {
        std::cout << fovea::UsageText();
        return 0;
    }
    if (options.version) {
        std::cout << "fovea " << FOVEA_VERSION << '\n';
        return 0;
    }
    fovea::FrontEnd frontEnd;
    frontEnd.makePlatform = fovea::MakeDesktopPlatform;
#ifdef FOVEA_HAVE_SDL
    // Layouts that grow with their text measure it with the font the window draws with.
    fovea::sdl::InstallFontMeasure(options.assetsDir.empty() ? fovea::DefaultAssetsDir() : options.assetsDir);
    frontEnd.runWindowed = fovea::RunWindowed;
    frontEnd.extendDriver = fovea::AddWindowCommands;
#endif
    return fovea::Run(options, frontEnd);
}

#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "content/bank.h"
#include "host/options.h"
#include "platform/host_platform.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "platform/world.h"

namespace fovea {

// One running Fovea: its services, its question bank, its screen tree and the start-up order.
// The front end (a window, the automation driver, a test) drives it one frame at a time.
class AppHost {
public:
    // `platform` is the running system's (desktop, browser, a test's fake); `audio` may be
    // null: sound then goes nowhere (headless).
    AppHost(const Options& options, Log& log, std::unique_ptr<HostPlatform> platform,
            std::unique_ptr<Audio> audio = nullptr);
    ~AppHost();

    World& GetWorld() { return *world; }
    Log& GetLog() { return log; }
    Prefs& GetPrefs() { return *prefs; }
    HostPlatform& GetPlatform() { return *platform; }
    Random& GetRandom() { return random; }
    const ContentBank& GetBank() const { return bank; }
    const std::string& AssetsDir() const { return assetsDir; }

    // Builds the screens and brings them to life (start-up order of the controllers included).
    void Start();
    // Reads the question content of the assets folder, once: runs are built from it. The
    // message names the file, question and field of the first fault; start-up stops on it.
    std::optional<std::string> LoadContent();
    // In a window the content is read on the turn after the first frame went up, so the lesson
    // map shows at once: the window reports the frame, the loop calls LoadContentWhenShown.
    void FirstFramePresented() { shown = true; }
    // Nothing until the first frame is up; then LoadContent's answer, once.
    std::optional<std::string> LoadContentWhenShown();
    bool ContentLoaded() const { return contentTried && bank.IsLoaded(); }

    void Frame(float seconds) { world->Frame(seconds); }
    bool QuitRequested() const { return platform->quitRequested || world->quitRequested; }
    // Tears the app down and starts it again on the same preferences file and question bank.
    void Restart();

private:
    void MakeWorld();
    Options options;
    Log& log;
    std::string assetsDir;
    std::unique_ptr<Prefs> prefs;
    std::unique_ptr<Resources> resources;
    Random random;
    std::unique_ptr<Audio> audio;
    std::unique_ptr<HostPlatform> platform;
    ContentBank bank;
    bool contentTried = false;
    std::optional<std::string> contentError;
    bool shown = false;
    std::unique_ptr<World> world;
};

std::string DefaultAssetsDir();
// The credits and privacy pages on this machine: beside the installed data ("share/fovea/p"),
// else the build tree's copy.
std::string DefaultPagesDir();

// Makes the running system's platform for one app (the entry point knows which one).
using PlatformMaker = std::function<std::unique_ptr<HostPlatform>(Log& log)>;

}  // namespace fovea

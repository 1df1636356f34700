#pragma once

#include <memory>
#include <string>

#include "host/options.h"
#include "platform/host_platform.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "platform/world.h"

namespace fovea {

// One running Fovea: its services, its screen tree and the start-up order. The front end (a
// window, the automation driver, a test) drives it one frame at a time.
class AppHost {
public:
    // `audio` may be null: sound then goes nowhere (headless).
    AppHost(const Options& options, Log& log, std::unique_ptr<Audio> audio = nullptr);
    ~AppHost();

    World& GetWorld() { return *world; }
    Log& GetLog() { return log; }
    Prefs& GetPrefs() { return *prefs; }
    HostPlatform& GetPlatform() { return platform; }
    Random& GetRandom() { return random; }
    const std::string& AssetsDir() const { return assetsDir; }

    // Builds the screens and brings them to life (start-up order of the controllers included).
    void Start();
    void Frame(float seconds) { world->Frame(seconds); }
    bool QuitRequested() const { return platform.quitRequested || world->quitRequested; }
    // Tears the app down and starts it again on the same preferences file.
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
    HostPlatform platform;
    std::unique_ptr<World> world;
};

std::string DefaultAssetsDir();

}  // namespace fovea

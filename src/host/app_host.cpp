#include "host/app_host.h"

#include "scene/scene.h"

namespace fovea {

std::string DefaultAssetsDir() { return FOVEA_DEFAULT_ASSETS; }

AppHost::AppHost(const Options& o, Log& l, std::unique_ptr<Audio> a)
    : options(o), log(l), assetsDir(o.assetsDir.empty() ? DefaultAssetsDir() : o.assetsDir), random(o.seed),
      audio(a ? std::move(a) : std::make_unique<SilentAudio>()), platform(l) {
    if (o.memoryPrefs)
        prefs = std::make_unique<MemoryPrefs>();
    else
        prefs = OpenPrefs(o.prefsPath.empty() ? DefaultPrefsPath() : o.prefsPath, log);
    resources = std::make_unique<Resources>(assetsDir, log);
    platform.launchBrowser = !o.headless;
    MakeWorld();
}

AppHost::~AppHost() { world.reset(); }

void AppHost::MakeWorld() {
    world = std::make_unique<World>(log, *prefs, *resources, random, *audio, platform);
}

void AppHost::Start() {
    BuildScene(*world);
    world->Activate();
}

void AppHost::Restart() {
    world.reset();
    platform.quitRequested = false;
    MakeWorld();
    Start();
}

}  // namespace fovea

#include "host/app_host.h"

#include "content/house_style.h"
#include "platform/install_paths.h"

#include "scene/scene.h"

namespace fovea {

// An installed tree's data beside its binary first, so the build folder it came from is never
// needed; then the build's own assets, for running from the build tree.
std::string DefaultAssetsDir() {
    if (std::string installed = InstalledDataDir(); !installed.empty()) return installed;
    return FOVEA_DEFAULT_ASSETS;
}

std::string DefaultPagesDir() {
    if (std::string installed = InstalledDataDir(); !installed.empty()) return installed + "/p";
    return FOVEA_DEFAULT_PAGES;
}

AppHost::AppHost(const Options& o, Log& l, std::unique_ptr<HostPlatform> p, std::unique_ptr<Audio> a)
    : options(o), log(l), assetsDir(o.assetsDir.empty() ? DefaultAssetsDir() : o.assetsDir), random(o.seed),
      audio(a ? std::move(a) : std::make_unique<SilentAudio>()), platform(std::move(p)) {
    if (o.memoryPrefs) {
        prefs = std::make_unique<MemoryPrefs>();
    } else if (!o.prefsPath.empty()) {
        prefs = OpenPrefs(o.prefsPath, log);
    } else {
        std::string note;
        std::string path = DefaultPrefsPath(&note);
        if (!note.empty()) log.Info(note);
        prefs = OpenPrefs(path, log);
    }
    resources = std::make_unique<Resources>(assetsDir, log);
    platform->launchBrowser = !o.headless;
    platform->siteAddress = HostPlatform::UsableSite(FOVEA_SITE_URL);
    platform->pagesDir = DefaultPagesDir();
    MakeWorld();
}

AppHost::~AppHost() { world.reset(); }

void AppHost::MakeWorld() {
    world = std::make_unique<World>(log, *prefs, *resources, random, *audio, *platform);
}

void AppHost::Start() {
    BuildScene(*world, bank);
    world->Activate();
}

std::optional<std::string> AppHost::LoadContent() {
    // A folder is read once: a failure is not retried on every call.
    if (!contentTried) {
        contentTried = true;
        contentError = bank.Load(assetsDir + "/content");
        // Style slips do not stop a run; they are said once, and --check-content fails on them.
        if (!contentError)
            for (const auto& finding : CheckHouseStyle(bank)) log.Error("content style: " + finding.Message());
    }
    return contentError;
}

std::optional<std::string> AppHost::LoadContentWhenShown() {
    if (!shown) return std::nullopt;
    return LoadContent();
}

void AppHost::Restart() {
    const Clock clock = world->clock;  // a moved clock stays moved, as the wall clock would
    world.reset();
    platform->quitRequested = false;
    MakeWorld();
    world->clock = clock;
    Start();
}

}  // namespace fovea

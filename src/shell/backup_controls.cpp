/*
 * Connects the settings buttons and dropped files to the backup functions. Each path ends in
 * ExportFromApp or ImportIntoApp, which work on the current World and report through Say; after a
 * valid import the live level display is refreshed before the message appears.
 */
#include "shell/backup_controls.h"

#include "menu/circly_level_indicator.h"
#include "platform/host_platform.h"
#include "platform/world.h"
#include "state/categories.h"
#include "state/game_manager.h"
#include "state/player_pref_manager.h"

namespace fovea {

namespace {

// Returns its argument so callers can report and return in one statement. The hook is tested
// because calling an empty std::function throws.
backup::Result Say(backup::Result r) {
    auto& log = World::Current().log;
    // A refused file is the user's to fix, not a fault of the app.
    r.ok ? log.Info(r.message) : log.Warning(r.message);
    if (backup::onMessage) backup::onMessage(r.message);
    return r;
}

// Null when the current platform is not a HostPlatform, so callers must check.
HostPlatform* Host() { return dynamic_cast<HostPlatform*>(&World::Current().platform); }

}  // namespace

void ExportButton::OnClick() {
    std::string where;
    backup::ExportFromApp(where);
}

void ImportButton::OnClick() {
    HostPlatform* host = Host();
    // The picker hands over text, not a path. The hint below is reached only when there is no host
    // or it returns false.
    if (host && host->PickUserFile([](const std::string& text) { backup::ImportIntoApp(text); })) return;
    const std::string how =
        "To import progress, drop a Fovea progress file on this window, or start Fovea with --import FILE.";
    World::Current().log.Info(how);
    if (backup::onMessage) backup::onMessage(how);
}

namespace backup {

Result ExportFromApp(std::string& where) {
    World& w = World::Current();
    // Read once, so the date in the file name matches the stamp inside the file.
    const int64_t now = w.clock.Now();
    std::string error;
    HostPlatform* host = Host();
    where.clear();
    if (!host || !host->SaveUserFile(FileName(now), Export(w.prefs, now), where, error))
        return Say({false, error.empty() ? "The progress file could not be saved."
                                         : "The progress file could not be saved. " + error});
    return Say({true, "Progress saved to " + where + "."});
}

Result ImportIntoApp(const std::string& text) {
    World& w = World::Current();
    const Result r = Import(text, w.prefs);
    if (r.ok) {
        // The map shows the imported levels at once.
        if (auto* clp = CategoryLevelProgress::CLP)
            for (const auto& row : CategoryTable()) *clp->Field(row.category) = PlayerPrefManager::GetLevel(row.category);
        // Runs after the loop above, so that the new levels are in place.
        if (auto* cli = CirclyLevelIndicator::CLI) cli->CirclyLevelIndicatorCheck();
        if (onImported) onImported();
    }
    return Say(r);
}

Result ImportFileIntoApp(const std::string& path) {
    std::string text, error;
    if (!ReadUserFile(path, text, error)) return Say({false, error});
    return ImportIntoApp(text);
}

}  // namespace backup
}  // namespace fovea

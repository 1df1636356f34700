#include "shell/backup_controls.h"

#include "menu/circly_level_indicator.h"
#include "platform/host_platform.h"
#include "platform/world.h"
#include "shell/backup.h"
#include "state/categories.h"
#include "state/game_manager.h"
#include "state/player_pref_manager.h"

namespace fovea {

namespace {

void Say(const std::string& message) {
    World::Current().log.Info(message);
    if (backup::onMessage) backup::onMessage(message);
}

HostPlatform* Host() { return dynamic_cast<HostPlatform*>(&World::Current().platform); }

}  // namespace

void ExportButton::OnClick() {
    World& w = World::Current();
    const int64_t now = w.clock.Now();
    std::string where, error;
    HostPlatform* host = Host();
    if (!host || !host->SaveUserFile(backup::FileName(now), backup::Export(w.prefs, now), where, error)) {
        Say(error.empty() ? "The progress file could not be saved." : "The progress file could not be saved. " + error);
        return;
    }
    Say("Progress saved to " + where + ".");
}

void ImportButton::OnClick() {
    HostPlatform* host = Host();
    if (host && host->PickUserFile([](const std::string& text) { backup::ImportIntoApp(text); })) return;
    Say("To import progress, drop a Fovea progress file on this window, or start Fovea with --import FILE.");
}

namespace backup {

void ImportIntoApp(const std::string& text) {
    World& w = World::Current();
    const Result r = Import(text, w.prefs);
    if (r.ok) {
        // The map shows the imported levels at once.
        if (auto* clp = CategoryLevelProgress::CLP)
            for (const auto& row : CategoryTable()) *clp->Field(row.category) = PlayerPrefManager::GetLevel(row.category);
        if (auto* cli = CirclyLevelIndicator::CLI) cli->CirclyLevelIndicatorCheck();
    } else {
        w.log.Error(r.message);
    }
    if (onMessage) onMessage(r.message);
    if (r.ok) w.log.Info(r.message);
}

void ImportFileIntoApp(const std::string& path) {
    std::string text, error;
    if (!ReadUserFile(path, text, error)) {
        World::Current().log.Error(error);
        if (onMessage) onMessage(error);
        return;
    }
    ImportIntoApp(text);
}

}  // namespace backup
}  // namespace fovea

#include "shell/settings.h"

#include <string>

#include "menu/circly_level_indicator.h"
#include "platform/controls.h"
#include "platform/world.h"
#include "play/question_displayer.h"
#include "state/game_manager.h"
#include "state/player_pref_manager.h"

namespace fovea {

void SettingsPanel::SettingsPanelToggleOnOff() {
    if (settingsPanel->IsVisible())
        settingsPanel->Hide();
    else
        settingsPanel->Show();
}

void SettingsPanel::DeactivateSettingsPanel() {
    if (settingsPanel->IsVisible()) settingsPanel->Hide();
}

void SetVolumeSlider::SetOnOff() {
    // Anything short of full volume, silence included, goes to full.
    volumeSlider->SetValue(volumeSlider->Value() == 1.0f ? 0.0f : 1.0f);
}

void SetVolumeSlider::VolumeController() { audioSource->volume = volumeSlider->Value(); }

void VolumeSpriteChange::VolumeSpriteChanger() {
    const float v = volumeSlider->Value();
    const char* path = v >= 0.5f ? "UI/MusicFHigh" : v != 0.0f ? "UI/MusicFLow" : "UI/MusicFNo";
    ImageRef image = World::Current().resources.LoadImage(path);
    audioButton->Get<Image>()->Set(image);
}

std::string StoragePersistNote::TextFor(PersistentStorage state) {
    std::string first;
    switch (state) {
        case PersistentStorage::NotApplicable: return {};
        case PersistentStorage::NotAskedYet:
            first = "Persistent storage: asked for once you have played a level.";
            break;
        case PersistentStorage::Asking: first = "Persistent storage: asked for, no answer yet."; break;
        case PersistentStorage::Granted:
            first = "Persistent storage: granted. The browser will not delete your progress to free space.";
            break;
        case PersistentStorage::NotGranted:
            first = "Persistent storage: not granted. The browser may delete your progress to free space.";
            break;
        case PersistentStorage::NotOffered: first = "Persistent storage: not offered by this browser."; break;
    }
    return first +
           " Safari deletes it after seven days without a visit unless Fovea is on the Home Screen:"
           " add it there from the Share menu.";
}

void StoragePersistNote::Refresh() {
    if (!text) return;
    const std::string line = TextFor(World::Current().platform.PersistentStorageState());
    if (line.empty()) {
        if (text->IsShown()) text->Hide();
        return;
    }
    if (!text->IsShown()) text->Show();
    Text* t = text->Get<Text>();
    if (t && t->Get() != line) t->Set(line);
}

void StoragePersistNote::OnFrame(float /*seconds*/) {
    if (text && text->Parent() && text->Parent()->IsVisible()) Refresh();
}

void DeleteAllProgress::OnClickDeleteProgress() {
    PlayerPrefManager::DeleteLevelProgressPrefs();
    CirclyLevelIndicator::CLI->CirclyLevelIndicatorCheck();
    GameManager::GM->currentCategory = Category::Basics;
    GameManager::GM->currentLevel = Level::one;
    CirclyLevelIndicator::CLI->CirclyLevelIndicatorCheck();
    auto* qd = QuestionDisplayer::QD;
    if (qd->categoryCompletedCanvas && qd->categoryCompletedCanvas->IsVisible()) {
        qd->categoryCompleted = false;
        qd->categoryCompletedCanvas->Hide();
    }
}

void CreditsButton::OnClick() { World::Current().platform.OpenUrl(std::string(FOVEA_SITE_URL) + "/p/credits.html"); }

void PrivacyPolicyButton::OnClick() {
    World::Current().platform.OpenUrl(std::string(FOVEA_SITE_URL) + "/p/privacy-policy.html");
}

void RateUs::OnClick() { World::Current().platform.OpenUrl("market://details?id=" FOVEA_PACKAGE_ID); }

void QuitApplication::ApplicationQuit() { World::Current().platform.Quit(); }

}  // namespace fovea

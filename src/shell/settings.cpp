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

/*
 * Turns clicks, slider moves and frame ticks on the settings screen into changes to preferences,
 * the display and the platform. Text size and theme share a pattern: OnCreate reads and checks the
 * stored preference, a user action stores a new one, and a private Apply updates the caption and
 * the world's Display. Deleting progress also resets the current selection, and needs the level
 * indicator, game manager and question displayer singletons to exist by then.
 */
#include "shell/settings.h"

#include <algorithm>
#include <cmath>
#include <functional>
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

// Moves only the slider; the audio source takes the new volume when VolumeController runs.
void SetVolumeSlider::SetOnOff() {
    // Anything short of full volume, silence included, goes to full.
    volumeSlider->SetValue(volumeSlider->Value() == 1.0f ? 0.0f : 1.0f);
}

void SetVolumeSlider::VolumeController() { audioSource->volume = volumeSlider->Value(); }

void VolumeSpriteChange::VolumeSpriteChanger() {
    const float v = volumeSlider->Value();
    // Halfway counts as high: 0.5 gives the high image, 0.49 the low one, and only exactly 0 the
    // off one.
    const char* path = v >= 0.5f ? "UI/MusicFHigh" : v != 0.0f ? "UI/MusicFLow" : "UI/MusicFNo";
    ImageRef image = World::Current().resources.LoadImage(path);
    audioButton->Get<Image>()->Set(image);
}

std::string StoragePersistNote::TextFor(PersistentStorage state) {
    std::string first;
    switch (state) {
        // Returns before the Safari advice is appended; Refresh takes the empty string as the sign
        // to hide the line.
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

// Asks for the parent's visibility, not the text's own: Refresh may have hidden the text and must
// still be able to show it again.
void StoragePersistNote::OnFrame(float /*seconds*/) {
    if (text && text->Parent() && text->Parent()->IsVisible()) Refresh();
}

namespace {
constexpr const char* kTextSizeKey = "TextSize";
constexpr const char* kThemeKey = "Theme";

// Reads the whole Display, lets the change edit one part and writes it all back, so setting the
// text scale keeps the dark flag, and the other way round.
void SetDisplayPart(const std::function<void(Display&)>& change) {
    World& world = World::Current();
    Display d = world.GetDisplay();
    change(d);
    world.SetDisplay(d);
}
}  // namespace

// The range holds (200 - 100) / 25 = 4 steps. A slider at 0.4 gives 1.6, which rounds to step 2
// and so 150. Values outside 0 to 1 are clamped first: 1.7 gives 200.
int TextSizeSetting::PercentAt(float v) {
    const int steps = (kMaxPercent - kMinPercent) / kStep;
    const int step = static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * static_cast<float>(steps)));
    return kMinPercent + step * kStep;
}

int TextSizeSetting::StoredPercent() {
    auto& w = World::Current();
    if (!w.prefs.HasKey(kTextSizeKey)) return kMinPercent;
    // The fallback 0 lies below kMinPercent, so an entry that does not read as a number fails the
    // next check, just as 130 or 225 would.
    const int32_t v = w.prefs.GetInt(kTextSizeKey, 0);
    if (v < kMinPercent || v > kMaxPercent || (v - kMinPercent) % kStep != 0) {
        w.log.Error("Stored text size " + std::to_string(v) + " is not one of the sizes; using 100%");
        return kMinPercent;
    }
    return v;
}

void TextSizeSetting::OnCreate() {
    // Set before the slider moves: should SetValue report back to SliderMoved, the percent already
    // matches and nothing is stored.
    percent = StoredPercent();
    if (slider) {
        slider->keyStep = static_cast<float>(kStep) / static_cast<float>(kMaxPercent - kMinPercent);
        slider->SetValue(static_cast<float>(percent - kMinPercent) / static_cast<float>(kMaxPercent - kMinPercent));
    }
    Apply();
}

void TextSizeSetting::SliderMoved(float value) {
    const int p = PercentAt(value);
    // The knob rests on the step it stands for.
    const float snapped = static_cast<float>(p - kMinPercent) / static_cast<float>(kMaxPercent - kMinPercent);
    // A knob left at 0.4 moves to 0.5, the place of 150%. The comparison ends the loop should
    // SetValue call back here, as 0.5 snaps to itself.
    if (slider && slider->Value() != snapped) slider->SetValue(snapped);
    if (p == percent) return;
    percent = p;
    World::Current().prefs.SetInt(kTextSizeKey, percent);
    Apply();
}

void TextSizeSetting::Apply() {
    if (label) SetTextOf(*label, "Text size: " + std::to_string(percent) + "%");
    const float scale = static_cast<float>(percent) / 100.0f;
    SetDisplayPart([scale](Display& d) { d.textScale = scale; });
}

const char* ThemeSetting::Caption(Choice c) {
    switch (c) {
        case Choice::System: return "Theme: as the system";
        case Choice::Light: return "Theme: light";
        case Choice::Dark: return "Theme: dark";
    }
    return "";
}

void ThemeSetting::OnCreate() {
    auto& w = World::Current();
    choice = Choice::System;
    if (w.prefs.HasKey(kThemeKey)) {
        // The fallback -1 is no Choice, so an unreadable entry is logged and leaves System in
        // force.
        const int32_t v = w.prefs.GetInt(kThemeKey, -1);
        if (v >= 0 && v <= 2)
            choice = static_cast<Choice>(v);
        else
            w.log.Error("Stored theme " + std::to_string(v) + " is not one of the themes; following the system");
    }
    Apply();
}

void ThemeSetting::OnFrame(float) {
    if (choice == Choice::System) Apply();
}

void ThemeSetting::Next() {
    // The remainder wraps Dark to System: (2 + 1) % 3 = 0. These numbers are also the stored form,
    // so reordering Choice would change what saved preferences mean.
    choice = static_cast<Choice>((static_cast<int>(choice) + 1) % 3);
    World::Current().prefs.SetInt(kThemeKey, static_cast<int32_t>(choice));
    Apply();
}

// Runs every frame under System, so the caption and the display are each written only when they
// differ.
void ThemeSetting::Apply() {
    World& w = World::Current();
    const bool dark = choice == Choice::Dark || (choice == Choice::System && w.platform.PrefersDarkTheme());
    if (button && TextValue(*button) != Caption(choice)) SetTextOf(*button, Caption(choice));
    if (w.GetDisplay().dark != dark) SetDisplayPart([dark](Display& d) { d.dark = dark; });
}

// Clears the stored levels first, then puts the selection back to Basics, level one. The indicator
// check runs once with the old selection and again with the new one.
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

void CreditsButton::OnClick() { World::Current().platform.OpenOwnPage("credits.html"); }

void PrivacyPolicyButton::OnClick() { World::Current().platform.OpenOwnPage("privacy-policy.html"); }

// FOVEA_PACKAGE_ID must be a string literal, as it is joined to the address at compile time.
void RateUs::OnClick() { World::Current().platform.OpenUrl("market://details?id=" FOVEA_PACKAGE_ID); }

void QuitApplication::ApplicationQuit() { World::Current().platform.Quit(); }

}  // namespace fovea

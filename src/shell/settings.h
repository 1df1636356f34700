#pragma once

#include <string>

#include "platform/object.h"
#include "platform/services.h"

namespace fovea {

class AudioSource;
class Slider;

class SettingsPanel : public Behaviour {
public:
    Object* settingsPanel = nullptr;
    void SettingsPanelToggleOnOff();
    void DeactivateSettingsPanel();
};

// The volume slider drives one sound source; the sound button toggles full volume and silence.
class SetVolumeSlider : public Behaviour {
public:
    Slider* volumeSlider = nullptr;
    AudioSource* audioSource = nullptr;
    void SetOnOff();
    void VolumeController();
};

// The sound button's image follows the slider: high, low, or off.
class VolumeSpriteChange : public Behaviour {
public:
    Slider* volumeSlider = nullptr;
    Object* audioButton = nullptr;
    void VolumeSpriteChanger();
};

// The settings' line on how safe the progress is in this browser: whether persistent storage
// was granted, and Safari's deletion of a site's storage after seven days without a visit,
// which only the Home Screen escapes. Hidden where the platform keeps its own file (desktop).
// The browser's answer may come while the panel is open: the line follows it every frame.
class StoragePersistNote : public Behaviour {
public:
    Object* text = nullptr;  // StoragePersistText
    void Refresh();
    void OnFrame(float seconds) override;
    static std::string TextFor(PersistentStorage state);
};

// The text size: 100% to 200% in steps of 25, set on the slider (0 to 1 across the steps) and
// kept as the preference "TextSize" in percent, apart from the progress (deleting progress keeps
// it). The choice goes to the world's display at once; the label says it in words.
class TextSizeSetting : public Behaviour {
public:
    static constexpr int kMinPercent = 100, kMaxPercent = 200, kStep = 25;
    Slider* slider = nullptr;
    Object* label = nullptr;  // "Text size: 150%"
    int Percent() const { return percent; }
    void OnCreate() override;
    void SliderMoved(float value);
    static int PercentAt(float sliderValue);  // the nearest step
    static int StoredPercent();               // the preference, a damaged one read as 100

private:
    void Apply();
    int percent = kMinPercent;
};

// Light or dark colours: following the system (the browser's prefers-color-scheme, on the
// desktop GTK's theme), or chosen. The choice is the preference "Theme" (0 system, 1 light,
// 2 dark), kept like the text size; the theme button steps through the three.
class ThemeSetting : public Behaviour {
public:
    enum class Choice { System, Light, Dark };
    Object* button = nullptr;  // its label names the choice
    Choice GetChoice() const { return choice; }
    void OnCreate() override;
    void OnFrame(float) override;  // follows the system while the choice is System
    void Next();                   // System → Light → Dark → System, stored at once
    static const char* Caption(Choice c);

private:
    void Apply();
    Choice choice = Choice::System;
};

class DeleteAllProgress : public Behaviour {
public:
    void OnClickDeleteProgress();
};

class CreditsButton : public Behaviour {
public:
    void OnClick();
};

class PrivacyPolicyButton : public Behaviour {
public:
    void OnClick();
};

class RateUs : public Behaviour {
public:
    void OnClick();
};

class QuitApplication : public Behaviour {
public:
    void ApplicationQuit();
};

}  // namespace fovea

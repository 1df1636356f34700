#pragma once

#include "platform/object.h"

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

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

#pragma once

#include <cstdint>
#include <map>

#include "platform/object.h"
#include "platform/resources.h"

namespace fovea {

class AudioSource;

enum class AudioClipName : int32_t { CorrectAnswer = 0, WrongAnswer = 1, LevelComplete = 2 };

// The three sound effects of a run, played on one source for the life of the app.
class AudioManager {
public:
    AudioManager() = delete;

    static bool initialized;
    static AudioSource* audioSource;
    static std::map<AudioClipName, SoundRef> audioClips;

    static void Initialize(AudioSource* source);
    static bool Initialized() { return initialized; }
    // Once, over whatever is already playing, at the source's volume.
    static void Play(AudioClipName name);
};

// Sits on the object carrying the app's sound source and hands it to AudioManager once.
class GameAudioSource : public Behaviour {
public:
    void OnCreate() override;
};

}  // namespace fovea

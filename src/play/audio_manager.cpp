#include "play/audio_manager.h"

#include "platform/controls.h"
#include "platform/world.h"

namespace fovea {

bool AudioManager::initialized = false;
AudioSource* AudioManager::audioSource = nullptr;
std::map<AudioClipName, SoundRef> AudioManager::audioClips;

void AudioManager::Initialize(AudioSource* source) {
    World& world = World::Current();
    initialized = true;
    audioSource = source;
    const std::pair<AudioClipName, const char*> paths[] = {{AudioClipName::CorrectAnswer, "Audio/correct"},
                                                           {AudioClipName::WrongAnswer, "Audio/wrong2"},
                                                           {AudioClipName::LevelComplete, "Audio/tada"}};
    for (const auto& [name, path] : paths) {
        audioClips[name] = world.resources.LoadSound(path);
        // Play goes on silently without it; say once why a sound never plays.
        if (!audioClips[name]) world.log.Error(std::string("Sound ") + path + " is missing from the assets");
    }
    // The source and the clip handles belong to this world; a restarted app must set up afresh.
    world.AtTeardown([] {
        initialized = false;
        audioSource = nullptr;
        audioClips.clear();
    });
}

void AudioManager::Play(AudioClipName name) {
    if (!audioSource) return;
    auto clip = audioClips.find(name);
    if (clip == audioClips.end()) return;
    World::Current().audio.PlayOneShot(clip->second, audioSource->volume);
}

void GameAudioSource::OnCreate() {
    if (AudioManager::Initialized()) {
        object().Destroy();
        return;
    }
    AudioManager::Initialize(object().Get<AudioSource>());
    object().keepAcrossScreens = true;
}

}  // namespace fovea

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
    audioClips[AudioClipName::CorrectAnswer] = world.resources.LoadSound("Audio/correct");
    audioClips[AudioClipName::WrongAnswer] = world.resources.LoadSound("Audio/wrong2");
    audioClips[AudioClipName::LevelComplete] = world.resources.LoadSound("Audio/tada");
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

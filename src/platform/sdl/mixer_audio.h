#pragma once

#include <SDL_mixer.h>

#include <memory>
#include <unordered_map>

#include "platform/services.h"

namespace fovea {
class Log;
}

namespace fovea::sdl {

// Sound through SDL2_mixer: each one-shot takes a free channel, so clips mix over each other.
class MixerAudio : public Audio {
public:
    // Null when no audio device opens; then one information line says that sound is off.
    static std::unique_ptr<MixerAudio> Open(Log& log);
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    void PlayOneShot(SoundRef clip, float volume) override;
    bool Available() const override { return true; }

private:
    explicit MixerAudio(Log& log) : log(log) {}
    Mix_Chunk* ChunkFor(SoundRef clip);
    Log& log;
    std::unordered_map<SoundRef, Mix_Chunk*> chunks;  // null: could not be decoded
    int channels = 0;
};

}  // namespace fovea::sdl

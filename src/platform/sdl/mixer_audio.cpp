#include "platform/sdl/mixer_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/log.h"
#include "platform/sdl/library_lines.h"

namespace fovea::sdl {


std::unique_ptr<MixerAudio> MixerAudio::Open(Log& log) {
    bool opened = false;
    std::string failure;
    {
        LibraryLinesMuted muted(log);
        opened = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
        if (!opened) {
            failure = SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    if (!opened) {
        log.Info("No audio device: sound is off (" + failure + ")");
        return nullptr;
    }
    std::unique_ptr<MixerAudio> audio(new MixerAudio(log));
    audio->channels = Mix_AllocateChannels(16);
    return audio;
}

MixerAudio::~MixerAudio() {
    LibraryLinesMuted muted(log);
    Mix_HaltChannel(-1);
    for (auto& [ref, chunk] : chunks)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudio::ChunkFor(SoundRef clip) {
    auto it = chunks.find(clip);
    if (it != chunks.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(clip->file.c_str());
    if (!chunk) log.Error("Cannot decode sound " + clip->path + ": " + Mix_GetError());
    chunks[clip] = chunk;
    return chunk;
}

void MixerAudio::PlayOneShot(SoundRef clip, float volume) {
    if (!clip) return;
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return;
    int channel = Mix_GroupAvailable(-1);
    if (channel < 0) {
        // Every channel busy: add some rather than cut a sound short.
        channels = Mix_AllocateChannels(channels + 8);
        channel = Mix_GroupAvailable(-1);
        if (channel < 0) return;
    }
    float v = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    Mix_Volume(channel, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
    Mix_PlayChannel(channel, chunk, 0);
}

}  // namespace fovea::sdl

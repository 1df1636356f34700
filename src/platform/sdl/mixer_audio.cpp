/*
 * Plays one-shot sound effects through SDL2_mixer, decoding each clip the first time it is played
 * and keeping the result until the player is destroyed. Open gets the mixer's functions, starts
 * SDL's audio subsystem and opens the device; when that fails it logs one line and returns null.
 * PlayOneShot looks the clip up in the cache, or reads the file, checks from its header how large
 * it would become and decodes it, then starts it on a free channel. Shutdown runs in a fixed
 * order: stop playback, free the sounds, close the device.
 */
#include "platform/sdl/mixer_audio.h"

#include <SDL.h>


#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/sdl/library_lines.h"
#ifndef __EMSCRIPTEN__
#include "platform/shared_library.h"
#endif

namespace fovea::sdl {

namespace {

// The mixer converts every sound to its own rate and layout (44.1 kHz, 16-bit stereo) when it
// loads it: a small file at a very low rate becomes hundreds of megabytes. What a sound may
// become is checked from its header first.
constexpr double kMixerBytesPerSecond = 44100.0 * 2 * 2;
constexpr double kMaxMixedBytes = 64.0 * 1024 * 1024;  // about six minutes; the effects last a second
constexpr uint32_t kMinRate = 8000, kMaxRate = 192000;
constexpr uint32_t kMaxChannels = 8;

// Reads up to four bytes as a little-endian number, highest byte first: 44 AC 00 00 gives 0xAC44,
// 44100. Indexing is unchecked, so callers test the length beforehand.
uint32_t Le(const std::string& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
    return v;
}

// Empty when the sound may be loaded, else why not.
std::string CheckSound(const std::string& b) {
    uint32_t rate = 0, channels = 0;
    double seconds = 0;
    if (b.size() >= 12 && b.compare(0, 4, "RIFF") == 0 && b.compare(8, 4, "WAVE") == 0) {
        uint32_t blockAlign = 0;
        double dataBytes = -1;
        // Walks the RIFF chunks: a four-byte name, a four-byte size, then the body. The walk stops
        // at "data", so a format chunk counts only when it comes before it.
        for (size_t at = 12; at + 8 <= b.size();) {
            const uint32_t size = Le(b, at + 4, 4);
            if (b.compare(at, 4, "fmt ") == 0 && size >= 16 && at + 24 <= b.size()) {
                channels = Le(b, at + 10, 2);
                rate = Le(b, at + 12, 4);
                blockAlign = Le(b, at + 20, 2);
            } else if (b.compare(at, 4, "data") == 0) {
                // The header may state more data than the file holds; only the bytes present
                // count.
                dataBytes = std::min<double>(size, static_cast<double>(b.size() - at - 8));
                break;
            }
            // Chunk bodies are padded to an even length: a size of 5 advances by 8 + 5 + 1 = 14.
            at += 8 + static_cast<size_t>(size) + (size & 1);
        }
        if (dataBytes < 0 || blockAlign == 0) return "is a WAV file without its format or data";
        // 176400 bytes in blocks of 4 at 44100 Hz last one second.
        if (rate > 0) seconds = dataBytes / blockAlign / rate;
    } else if (b.size() >= 58 && b.compare(0, 4, "OggS") == 0 && b.compare(28, 7, "\x01vorbis") == 0) {
        // The first Ogg page has a 28-byte header here, then the Vorbis identification packet:
        // seven bytes of type and name, four of version, the channel count at 39 and the rate at
        // 40.
        channels = static_cast<unsigned char>(b[39]);
        rate = Le(b, 40, 4);
        // The last page's granule position counts the samples of the whole stream.
        size_t last = b.rfind("OggS");
        if (last != std::string::npos && last + 14 <= b.size() && rate > 0) {
            double samples = static_cast<double>(Le(b, last + 6, 4)) + 4294967296.0 * Le(b, last + 10, 4);
            seconds = samples / rate;
        }
    } else {
        return "is not a WAV or Ogg Vorbis sound";
    }
    // Also catches a rate of zero, for which no length was worked out above.
    if (rate < kMinRate || rate > kMaxRate)
        return "has a sample rate of " + std::to_string(rate) + " Hz, outside " + std::to_string(kMinRate) + " to " +
               std::to_string(kMaxRate);
    if (channels < 1 || channels > kMaxChannels) return "has " + std::to_string(channels) + " channels";
    // The limit is on the converted size, so the file's own rate and channels don't matter: 64 MiB
    // at 176400 bytes a second is about 380 seconds.
    if (seconds * kMixerBytesPerSecond > kMaxMixedBytes)
        return "lasts " + std::to_string(static_cast<long long>(seconds)) + " s, longer than a sound effect may";
    return {};
}

// The mixer's functions this file uses. On the desktop the library is opened when sound is first
// opened, after the first frame: it and the codec libraries it needs (a dozen, synthesisers
// included) are not loaded at start-up. The web build links it in.
struct Mixer {
    // decltype takes the signature from the mixer's header without referring to the function
    // itself, so these declarations alone don't require linking the library.
    decltype(&Mix_OpenAudio) openAudio = nullptr;
    decltype(&Mix_AllocateChannels) allocateChannels = nullptr;
    decltype(&Mix_HaltChannel) haltChannel = nullptr;
    decltype(&Mix_FreeChunk) freeChunk = nullptr;
    decltype(&Mix_CloseAudio) closeAudio = nullptr;
    decltype(&Mix_LoadWAV_RW) loadWav = nullptr;
    decltype(&Mix_GroupAvailable) groupAvailable = nullptr;
    decltype(&Mix_Volume) volume = nullptr;
    decltype(&Mix_PlayChannel) playChannel = nullptr;
    std::string failure;

    // Loads on the first call only. A failure is kept as well, so later calls don't try again.
    static const Mixer& Get() {
        static const Mixer mixer = Load();
        return mixer;
    }

private:
    static Mixer Load() {
        Mixer m;
#ifdef __EMSCRIPTEN__
        m.openAudio = &Mix_OpenAudio;
        m.allocateChannels = &Mix_AllocateChannels;
        m.haltChannel = &Mix_HaltChannel;
        m.freeChunk = &Mix_FreeChunk;
        m.closeAudio = &Mix_CloseAudio;
        m.loadWav = &Mix_LoadWAV_RW;
        m.groupAvailable = &Mix_GroupAvailable;
        m.volume = &Mix_Volume;
        m.playChannel = &Mix_PlayChannel;
#else
        SharedLibrary lib({"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"}, "SDL2_mixer");
        lib.Bind(m.openAudio, "Mix_OpenAudio");
        lib.Bind(m.allocateChannels, "Mix_AllocateChannels");
        lib.Bind(m.haltChannel, "Mix_HaltChannel");
        lib.Bind(m.freeChunk, "Mix_FreeChunk");
        lib.Bind(m.closeAudio, "Mix_CloseAudio");
        lib.Bind(m.loadWav, "Mix_LoadWAV_RW");
        lib.Bind(m.groupAvailable, "Mix_GroupAvailable");
        lib.Bind(m.volume, "Mix_Volume");
        lib.Bind(m.playChannel, "Mix_PlayChannel");
        m.failure = lib.failure;
#endif
        return m;
    }
};

}  // namespace

std::unique_ptr<MixerAudio> MixerAudio::Open(Log& log) {
    const Mixer& mix = Mixer::Get();
    if (!mix.failure.empty()) {
        log.Info("No audio device: sound is off (" + mix.failure + ")");
        return nullptr;
    }
    bool opened = false;
    std::string failure;
    {
        // The inner scope restores stderr before anything is logged below.
        LibraryLinesMuted muted(log);
        opened = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && mix.openAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
        if (!opened) {
            // The error text is copied before the next SDL call can replace it.
            failure = SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    if (!opened) {
        log.Info("No audio device: sound is off (" + failure + ")");
        return nullptr;
    }
    std::unique_ptr<MixerAudio> audio(new MixerAudio(log));
    // The count the mixer reports is kept, since PlayOneShot grows from it.
    audio->channels = mix.allocateChannels(16);
    return audio;
}

MixerAudio::~MixerAudio() {
    LibraryLinesMuted muted(log);
    const Mixer& mix = Mixer::Get();
    // -1 stops every channel, so none is still reading a chunk when it is freed.
    mix.haltChannel(-1);
    for (auto& [ref, chunk] : chunks)
        if (chunk) mix.freeChunk(chunk);
    mix.closeAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudio::ChunkFor(SoundRef clip) {
    auto it = chunks.find(clip);
    // A stored null is returned too: a clip that failed once is neither read nor reported again.
    if (it != chunks.end()) return it->second;
    std::string bytes, why;
    Mix_Chunk* chunk = nullptr;
    if (ReadAssetFile(clip->file, "", kMaxSoundFileBytes, bytes, why) && (why = CheckSound(bytes)).empty()) {
        // The final 1 makes the mixer close the stream. The chunk holds its own converted samples,
        // so `bytes` may go when this method returns.
        chunk = Mixer::Get().loadWav(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
        if (!chunk) why = std::string("cannot be decoded (") + Mix_GetError() + ")";
    }
    if (!chunk) log.Error("Cannot use sound " + clip->path + ": " + Printable(clip->file) + " " + why);
    chunks[clip] = chunk;
    return chunk;
}

void MixerAudio::PlayOneShot(SoundRef clip, float volume) {
    if (!clip) return;
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return;
    const Mixer& mix = Mixer::Get();
    // -1 searches all channels, whatever their group, and a negative answer means none is free.
    int channel = mix.groupAvailable(-1);
    if (channel < 0) {
        // Every channel busy: add some rather than cut a sound short.
        channels = mix.allocateChannels(channels + 8);
        channel = mix.groupAvailable(-1);
        if (channel < 0) return;
    }
    // NaN is handled first because clamp would let it through to the rounding.
    float v = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    // A channel keeps the volume of its previous sound, so it is set before each start. A volume
    // of 0.5 becomes 64 of 128.
    mix.volume(channel, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
    mix.playChannel(channel, chunk, 0);
}

}  // namespace fovea::sdl

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/geometry.h"
#include "platform/resources.h"

namespace fovea {

class Log;

// Sound playback. The headless one only remembers what was played.
class Audio {
public:
    virtual ~Audio() = default;
    virtual void PlayOneShot(SoundRef clip, float volume) = 0;
    virtual bool Available() const { return false; }
};

class SilentAudio : public Audio {
public:
    struct Played {
        std::string path;
        float volume;
    };
    void PlayOneShot(SoundRef clip, float volume) override {
        played.push_back({clip ? clip->path : std::string(), volume});
    }
    std::vector<Played> played;
};

// Sound whose device is opened when first needed, or when the front end says (after the first
// frame is up: opening a device and its decoders is no part of showing the app).
class DeferredAudio : public Audio {
public:
    using Opener = std::function<std::unique_ptr<Audio>()>;
    explicit DeferredAudio(Opener opener) : open(std::move(opener)) {}
    void Open() {
        if (open) device = std::exchange(open, nullptr)();
    }
    void PlayOneShot(SoundRef clip, float volume) override {
        Open();
        if (device) device->PlayOneShot(clip, volume);
    }
    bool Available() const override { return open ? true : device && device->Available(); }

private:
    Opener open;
    std::unique_ptr<Audio> device;
};

enum class Reachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

struct HttpResponse {
    bool ok = false;  // false: no answer at all (refused, timed out, broken transfer)
    long status = 0;
    std::string body;
};

// Whether the browser has promised to keep the app's storage when it clears sites' data to
// free space. A desktop keeps its preferences file as any other file: NotApplicable.
enum class PersistentStorage { NotApplicable, NotAskedYet, Asking, Granted, NotGranted, NotOffered };

// The outside world the app may reach: links, quitting, the network, the storage's keeping.
class Platform {
public:
    virtual ~Platform() = default;
    virtual void OpenUrl(const std::string& url) = 0;
    // One of the pages that come with the app ("credits.html", "privacy-policy.html"), wherever
    // this platform keeps them.
    virtual void OpenOwnPage(const std::string& page) = 0;
    virtual void Quit() = 0;
    virtual Reachability QueryReachability() = 0;
    // Throws std::invalid_argument when the address cannot be made into an HTTP request.
    virtual HttpResponse HttpGet(const std::string& url) = 0;
    // Asks for storage the browser keeps (a browser may ask the user); a platform asks once,
    // however often it is called. The answer comes later, in PersistentStorageState().
    virtual void RequestPersistentStorage() {}
    virtual PersistentStorage PersistentStorageState() { return PersistentStorage::NotApplicable; }
    // Whether the system asks for dark colours (asked every frame while the app follows it).
    virtual bool PrefersDarkTheme() { return false; }
};

// Touch state for the current frame: up to two fingers are tracked.
struct TouchState {
    int count = 0;
    Vec2 position[2];
    Vec2 delta[2];  // movement since the previous frame
};

}  // namespace fovea

#include "platform/resources.h"

#include <sys/stat.h>

#include "platform/log.h"

namespace fovea {

namespace {
bool IsRegularFile(const std::string& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
const char* const kImageExtensions[] = {".png", ".jpg", ".svg", nullptr};
const char* const kSoundExtensions[] = {".wav", ".ogg", nullptr};
}  // namespace

Resources::Resources(std::string assetsDir, Log& logRef) : dir(std::move(assetsDir)), log(logRef) {}

bool Resources::IsSafePath(const std::string& path) {
    if (path.empty()) return false;
    if (path.front() == '/') return false;
    if (path.find("..") != std::string::npos) return false;
    if (path.find('\\') != std::string::npos) return false;
    if (path.find('\0') != std::string::npos) return false;
    return true;
}

std::string Resources::Find(const std::string& path, const char* const* extensions) const {
    for (auto* ext = extensions; *ext; ++ext) {
        std::string file = dir + "/" + path + *ext;
        if (IsRegularFile(file)) return file;
    }
    return {};
}

// One handle per path, made on first use; a missing file is remembered as a null entry.
template <class Resource>
const Resource* Resources::Load(std::map<std::string, std::unique_ptr<Resource>>& cache, const std::string& path,
                                const char* const* extensions) {
    if (!IsSafePath(path)) {
        log.Error("Refused resource path outside the assets folder: " + Printable(path));
        return nullptr;
    }
    auto it = cache.find(path);
    if (it != cache.end()) return it->second.get();
    std::string file = Find(path, extensions);
    auto& slot = cache[path];
    if (!file.empty()) slot = std::make_unique<Resource>(Resource{path, file});
    return slot.get();
}

ImageRef Resources::LoadImage(const std::string& path) {
    const bool known = images.count(path) > 0;
    ImageRef ref = Load(images, path, kImageExtensions);
    // The dark theme's variant, when the art has one, sits next to it as `<path>.dark`.
    if (ref && !known) {
        ImageResource& r = *images[path];
        r.darkFile = Find(path + ".dark", kImageExtensions);
        r.halfFile = Find(path + ".half", kImageExtensions);
        r.quarterFile = Find(path + ".quarter", kImageExtensions);
    }
    return ref;
}

SoundRef Resources::LoadSound(const std::string& path) { return Load(sounds, path, kSoundExtensions); }

std::string Resources::FileOf(const std::string& relativeFile) const {
    if (!IsSafePath(relativeFile)) return {};
    return dir + "/" + relativeFile;
}

}  // namespace fovea

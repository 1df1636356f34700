#include "platform/resources.h"

#include <sys/stat.h>

#include "platform/files.h"
#include "platform/log.h"

namespace fovea {

namespace {
const char* const kImageExtensions[] = {".png", ".jpg", ".svg", nullptr};
// The smaller renderings of the art drawn at start-up may also come as uncompressed BMP, which
// the desktop build prepares: it is read without decoding, so the first frame waits for none.
const char* const kSmallImageExtensions[] = {".bmp", ".png", ".jpg", ".svg", nullptr};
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

void Resources::UseListing(const std::vector<std::string>& relativeFiles) {
    listed = true;
    listing = std::unordered_set<std::string>(relativeFiles.begin(), relativeFiles.end());
}

std::string Resources::Find(const std::string& path, const char* const* extensions, size_t limit) const {
    for (auto* ext = extensions; *ext; ++ext) {
        if (listed) {
            // The reader of the file checks it under the same limits when it reads it.
            if (listing.count(path + *ext)) return dir + "/" + path + *ext;
            continue;
        }
        std::string file = dir + "/" + path + *ext;
        struct stat st {};
        if (::lstat(file.c_str(), &st) != 0) continue;  // not there: no resource, by design silent
        // There but unusable (a FIFO, a folder, a link out of the folder, too large): said, and
        // the app goes on without it.
        std::string why;
        if (IsReadableAsset(file, dir, limit, why)) return file;
        log.Error("Resource " + Printable(path) + " cannot be used: " + Printable(file) + " " + why);
    }
    return {};
}

// One handle per path, made on first use; a missing file is remembered as a null entry.
template <class Resource>
const Resource* Resources::Load(std::map<std::string, std::unique_ptr<Resource>>& cache, const std::string& path,
                                const char* const* extensions, size_t limit) {
    if (!IsSafePath(path)) {
        log.Error("Refused resource path outside the assets folder: " + Printable(path));
        return nullptr;
    }
    auto it = cache.find(path);
    if (it != cache.end()) return it->second.get();
    std::string file = Find(path, extensions, limit);
    auto& slot = cache[path];
    if (!file.empty()) slot = std::make_unique<Resource>(Resource{path, file});
    return slot.get();
}

ImageRef Resources::LoadImage(const std::string& path) {
    const bool known = images.count(path) > 0;
    ImageRef ref = Load(images, path, kImageExtensions, kMaxPictureFileBytes);
    // The dark theme's variant, when the art has one, sits next to it as `<path>.dark`.
    if (ref && !known) {
        ImageResource& r = *images[path];
        r.darkFile = Find(path + ".dark", kImageExtensions, kMaxPictureFileBytes);
        r.halfFile = Find(path + ".half", kSmallImageExtensions, kMaxPictureFileBytes);
        r.quarterFile = Find(path + ".quarter", kSmallImageExtensions, kMaxPictureFileBytes);
        if (listed) {
            r.mayArriveLater = true;
            if (onListedImage) {
                for (const std::string* f : {&r.file, &r.darkFile})
                    if (!f->empty()) onListedImage(f->substr(dir.size() + 1));
            }
        }
    }
    return ref;
}

SoundRef Resources::LoadSound(const std::string& path) {
    return Load(sounds, path, kSoundExtensions, kMaxSoundFileBytes);
}

std::string Resources::FileOf(const std::string& relativeFile) const {
    if (!IsSafePath(relativeFile)) return {};
    return dir + "/" + relativeFile;
}

}  // namespace fovea

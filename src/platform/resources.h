#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace fovea {

class Log;

// A resource found in the assets folder. Decoding is the front end's business and happens on
// first draw; the handle only names the file.
struct ImageResource {
    std::string path;      // resource path, without extension
    std::string file;      // file on disk
    std::string darkFile;  // the dark theme's variant (`<path>.dark`), empty when it has none
    // Smaller renderings of large art (`<path>.half`, `<path>.quarter`), empty when it has none.
    std::string halfFile;
    std::string quarterFile;
    // Its files are named by the assets' listing and may not be there yet (the web page fetches
    // them while the app runs): one missing is waited for, not taken for a damaged picture.
    bool mayArriveLater = false;
};
struct SoundResource {
    std::string path;
    std::string file;
};
using ImageRef = const ImageResource*;
using SoundRef = const SoundResource*;

// Loads images and sounds by resource path (no extension) relative to the assets folder.
// The same path always gives the same handle; a missing file gives none, silently; a path that
// tries to leave the folder, or a file that is there but is no regular file inside the folder
// (after links) or is too large, gives none and one error line.
class Resources {
public:
    Resources(std::string assetsDir, Log& log);
    ImageRef LoadImage(const std::string& path);
    SoundRef LoadSound(const std::string& path);
    const std::string& AssetsDir() const { return dir; }
    // Full file of a non-image, non-sound asset (content files, fonts); empty if the path is unsafe.
    std::string FileOf(const std::string& relativeFile) const;

    static bool IsSafePath(const std::string& path);

    // Every file the assets folder holds or will hold, as paths relative to it (the web page
    // knows them up front, those it fetches while the app runs included). From then on a file
    // is looked up in this list, not in the file system, and its handle may name a file that
    // arrives later.
    void UseListing(const std::vector<std::string>& relativeFiles);
    // Called with the relative path of each listed file a new image handle names, so that the
    // page can fetch one it does not have yet first.
    std::function<void(const std::string& relativeFile)> onListedImage;

private:
    std::string Find(const std::string& path, const char* const* extensions, size_t limit) const;
    template <class Resource>
    const Resource* Load(std::map<std::string, std::unique_ptr<Resource>>& cache, const std::string& path,
                         const char* const* extensions, size_t limit);
    std::string dir;
    Log& log;
    std::map<std::string, std::unique_ptr<ImageResource>> images;  // null entry: known missing
    std::map<std::string, std::unique_ptr<SoundResource>> sounds;
    bool listed = false;
    std::unordered_set<std::string> listing;
};

}  // namespace fovea

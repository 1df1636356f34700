#pragma once

#include <cstddef>
#include <string>

namespace fovea {

// Limits on what a file given to the app may make it hold: far above the real assets, low
// enough that a damaged or hostile file cannot take the machine's memory.
inline constexpr size_t kMaxContentFileBytes = 4u << 20;   // a category's questions: ~20 KB
inline constexpr size_t kMaxFontFileBytes = 32u << 20;     // the bundled faces: ~0.5 MB
inline constexpr size_t kMaxPictureFileBytes = 32u << 20;  // the largest figure: ~1 MB
inline constexpr size_t kMaxSoundFileBytes = 16u << 20;    // the effects: a few hundred KB

// The `why` of a file that is not there (the one reason a caller may take as "not yet").
inline constexpr const char* kFileMissing = "does not exist";

// Reads the whole of an asset file. Only a regular file is read (a FIFO, a device or a folder is
// refused without being waited on), a link only when where it leads lies inside `root` (when
// `root` is given), and at most `limit` bytes. False with `why` ("is not a regular file", ...)
// otherwise; the caller names the path.
bool ReadAssetFile(const std::string& file, const std::string& root, size_t limit, std::string& data,
                   std::string& why);

// Whether `file` is a regular file that may be read as an asset under the same rules, without
// reading it; `why` as above.
bool IsReadableAsset(const std::string& file, const std::string& root, size_t limit, std::string& why);

}  // namespace fovea

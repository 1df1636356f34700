#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace fovea {

namespace {

std::string RealPath(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return {};
    std::string out = real;
    std::free(real);
    return out;
}

// The real path of a file that is not itself a link: its folder's real path (remembered, since
// the resources of a folder are found one after another) and its name. A link is followed whole.
std::string RealFilePath(const std::string& file) {
    struct stat st {};
    const size_t slash = file.rfind('/');
    if (slash == std::string::npos || slash == 0 || ::lstat(file.c_str(), &st) != 0 || S_ISLNK(st.st_mode))
        return RealPath(file);
    static std::string lastFolder, lastReal;
    const std::string folder = file.substr(0, slash);
    if (folder != lastFolder || lastReal.empty()) {
        lastReal = RealPath(folder);
        lastFolder = folder;
    }
    if (lastReal.empty()) return RealPath(file);
    return lastReal + file.substr(slash);
}

std::string Megabytes(size_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

// Opens the file for reading after the checks; -1 with `why` set.
int OpenChecked(const std::string& file, const std::string& root, size_t limit, std::string& why) {
    if (!root.empty()) {
        // The assets folder's own real path is worked out once: every resource found at
        // start-up is checked against it.
        static std::string lastRoot, lastBase;
        if (root != lastRoot || lastBase.empty()) {
            lastBase = RealPath(root);
            lastRoot = root;
        }
        const std::string real = RealFilePath(file), base = lastBase;
        if (real.empty()) {
            why = errno == ENOENT ? kFileMissing : std::string("cannot be read (") + std::strerror(errno) + ")";
            return -1;
        }
        if (base.empty() || (real != base && real.rfind(base + "/", 0) != 0)) {
            why = "leads out of the assets folder";
            return -1;
        }
    }
    // Non-blocking: opening a FIFO must not wait for a writer.
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        why = errno == ENOENT ? kFileMissing : std::string("cannot be read (") + std::strerror(errno) + ")";
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a regular file";
        ::close(fd);
        return -1;
    }
    if (static_cast<unsigned long long>(st.st_size) > limit) {
        why = "is larger than " + Megabytes(limit);
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

bool IsReadableAsset(const std::string& file, const std::string& root, size_t limit, std::string& why) {
    int fd = OpenChecked(file, root, limit, why);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool ReadAssetFile(const std::string& file, const std::string& root, size_t limit, std::string& data,
                   std::string& why) {
    int fd = OpenChecked(file, root, limit, why);
    if (fd < 0) return false;
    data.clear();
    // Read straight into the string, sized from the file's length (and a byte more, which finds
    // the end in the same read): fonts and the splash are read before the first frame.
    struct stat st {};
    const size_t expected = ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
    const size_t cap = limit + 1;  // one byte past the limit tells a file that grew past it
    data.reserve(std::min(expected + 1, cap));
    for (;;) {
        const size_t have = data.size();
        // Up to the expected end and a byte, then (a file that grew) in blocks.
        size_t room = have <= expected ? expected + 1 - have : 65536;
        room = std::min(room, cap - have);
        data.resize(have + room);
        ssize_t n = ::read(fd, data.data() + have, room);
        data.resize(have + static_cast<size_t>(std::max<ssize_t>(n, 0)));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::string("cannot be read (") + std::strerror(errno) + ")";
            break;
        }
        if (n == 0) {
            ::close(fd);
            return true;
        }
        // A file that grows while it is read is held to the same limit.
        if (data.size() > limit) {
            why = "is larger than " + Megabytes(limit);
            break;
        }
    }
    ::close(fd);
    data.clear();
    return false;
}

}  // namespace fovea

/*
 * Replaces a file in one step and works out where the user's documents live. The write goes to a
 * temporary file in the target's own folder, whose missing parents are made first, and ends in a
 * rename. The documents lookup only reads the environment and the user-dirs file; it makes no
 * folder.
 */
#include "platform/user_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace fovea {

namespace {

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Works from the outermost missing folder inwards: for "a/b/c" with only "a" present, the
// recursion makes "a/b" before mkdir makes "a/b/c".
bool MakeFolders(const std::string& dir) {
    if (dir.empty() || IsFolder(dir)) return true;
    auto slash = dir.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(dir.substr(0, slash))) return false;
    return ::mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST;
}

// The value of `XDG_DOCUMENTS_DIR="..."` in a user-dirs.dirs file, "$HOME" expanded; empty when
// the file or the line is missing.
std::string FromUserDirs(const std::string& file, const std::string& home) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const std::string key = "XDG_DOCUMENTS_DIR=";
        // The first line starting with the key decides. With home "/home/u", "$HOME/Docs" loses
        // its quotes and becomes "/home/u/Docs".
        if (line.rfind(key, 0) != 0) continue;
        std::string v = line.substr(key.size());
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        if (v.rfind("$HOME", 0) == 0) v = home + v.substr(5);
        // A relative path, or the home folder itself, means the folder is switched off.
        if (v.empty() || v[0] != '/' || v == home || v == home + "/") return {};
        return v;
    }
    return {};
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const std::string& contents, std::string& error) {
    auto slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (!MakeFolders(dir)) {
        error = "The folder " + dir + " cannot be made: " + std::strerror(errno) + ".";
        return false;
    }
    // Beside the target means on the same file system, which rename needs; mkstemp fills in the
    // X's inside temp itself.
    std::string temp = path + ".part-XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        error = "Cannot write in " + dir + ": " + std::strerror(errno) + ".";
        return false;
    }
    const char* at = contents.data();
    size_t left = contents.size();
    bool ok = true;
    while (ok && left > 0) {
        // write may take only part of the buffer, so at and left advance by what it took; an
        // interrupted call is repeated.
        ssize_t n = ::write(fd, at, left);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) at += n, left -= static_cast<size_t>(n);
    }
    int why = errno;
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    ok = ok && ::fsync(fd) == 0;
    if (!ok) why = errno;
    ::fchmod(fd, 0644);
    ::close(fd);
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        why = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        error = "Cannot write " + path + ": " + std::strerror(why) + ".";
    }
    return ok;
}

std::string DocumentsFolder() {
    const char* homeEnv = std::getenv("HOME");
    const std::string home = homeEnv && *homeEnv == '/' ? homeEnv : "";
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string configDir = config && *config == '/' ? config : home.empty() ? "" : home + "/.config";
    if (!configDir.empty()) {
        std::string d = FromUserDirs(configDir + "/user-dirs.dirs", home);
        if (!d.empty()) return d;
    }
    if (home.empty()) return {};
    return home + "/Documents";  // made by the first file written there
}

}  // namespace fovea

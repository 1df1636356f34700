#pragma once

#include <string>

namespace fovea {

// A private folder made by mkdtemp and removed with everything in it when this goes, whatever
// a user of it left read-only. Throws std::runtime_error when the folder cannot be made.
class TempDir {
public:
    // `prefix` names it ("/tmp/<prefix>-XXXXXX"); `under` is the folder it is made in.
    explicit TempDir(const std::string& prefix = "fovea", const std::string& under = "/tmp");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path; }
    std::string operator/(const std::string& name) const { return path + "/" + name; }

private:
    std::string path;
};

}  // namespace fovea

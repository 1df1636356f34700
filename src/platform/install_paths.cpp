/*
 * Finds the data folder from the running executable's path on Linux; elsewhere the result is
 * empty.
 */
#include "platform/install_paths.h"

#include <filesystem>
#include <system_error>

namespace fovea {

std::string InstalledDataDir() {
#if defined(__linux__)
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return {};
    // An executable /opt/x/bin/app gives /opt/x/share/fovea.
    const auto data = (exe.parent_path() / ".." / "share" / "fovea").lexically_normal();
    if (std::filesystem::is_directory(data / "content", ec)) return data.string();
#endif
    return {};
}

}  // namespace fovea

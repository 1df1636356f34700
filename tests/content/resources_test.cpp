#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "content/key_table.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "state/categories.h"

namespace fovea {
namespace {

namespace fs = std::filesystem;

// The resource paths the code names: every string literal under src/ whose first folder is one
// of the assets' folders. The content and the fonts are read as files, not by resource path.
std::set<std::string> PathsNamedInTheSources() {
    std::set<std::string> folders;
    for (const auto& e : fs::directory_iterator(FOVEA_DEFAULT_ASSETS))
        if (e.is_directory() && e.path().filename() != "content" && e.path().filename() != "fonts")
            folders.insert(e.path().filename().string());
    const std::regex literal("\"([^\"\\\\]+)\"");
    std::set<std::string> paths;
    for (const auto& e : fs::recursive_directory_iterator(std::string(FOVEA_SOURCE_DIR) + "/src")) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        std::ifstream in(e.path());
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("#include", 0) == 0) continue;
            for (std::sregex_iterator m(line.begin(), line.end(), literal), end; m != end; ++m) {
                const std::string text = (*m)[1];
                const auto slash = text.find('/');
                // "Icons/" + tag: a prefix, completed from the category table below.
                if (slash == std::string::npos || text.back() == '/') continue;
                if (folders.count(text.substr(0, slash))) paths.insert(text);
            }
        }
    }
    return paths;
}

// Every resource path the app asks for resolves to a file of the build's assets.
TEST(Assets, EveryResourcePathResolves) {
    Log log;
    log.echoToStderr = false;
    Resources resources(FOVEA_DEFAULT_ASSETS, log);
    std::set<std::string> paths = PathsNamedInTheSources();
    ASSERT_TRUE(paths.count("UI/AppIcon")) << "the scan of the sources finds the paths they name";
    for (const auto& row : CategoryTable()) paths.insert(std::string("Icons/") + row.tag);
    for (const auto& category : KeyTable())
        for (const auto& level : category)
            for (const auto& slot : level)
                if (!slot.image.empty()) paths.insert(slot.image);
    for (const auto& path : paths) {
        if (path.rfind("Audio/", 0) == 0)
            EXPECT_NE(resources.LoadSound(path), nullptr) << path;
        else
            EXPECT_NE(resources.LoadImage(path), nullptr) << path;
    }
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace fovea

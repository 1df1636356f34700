// Where an exported progress file goes, and how it is written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/temp_dir.h"
#include "platform/user_files.h"

namespace fovea {
namespace {

// Sets an environment variable for the life of the object ("unset" as nullptr).
class ScopedEnv {
public:
    // The old value is copied before the change, because the pointer from getenv may not survive
    // setenv. The flag tells a variable that was unset from one that was set but empty.
    ScopedEnv(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name)) before = old, had = true;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // Objects in one scope are destroyed in reverse order, so nested overrides of the same
    // variable unwind correctly.
    ~ScopedEnv() { had ? setenv(name, before.c_str(), 1) : unsetenv(name); }

private:
    // Kept as a bare pointer: the name must outlive the object, as the string literals used here
    // do.
    const char* name;
    std::string before;
    bool had = false;
};

// Returns the whole file as text; a file that can't be opened gives an empty string.
std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

TEST(UserFiles, TheDocumentsFolderFollowsUserDirsElseDocumentsInHome) {
    TempDir temp("fovea-docs");
    const std::string home = temp / "home";
    const std::string config = temp / "config";
    ::mkdir(home.c_str(), 0755);
    ::mkdir(config.c_str(), 0755);
    struct Case {
        const char* what;
        const char* userDirs;  // the file's text; null: no file
        std::string expected;
    } cases[] = {
        {"$HOME in the entry", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n", home + "/Papers"},
        {"an absolute entry among others", "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desk\"\nXDG_DOCUMENTS_DIR=\"/srv/docs\"\n",
         "/srv/docs"},
        {"no entry", "XDG_DESKTOP_DIR=\"$HOME/Desk\"\n", home + "/Documents"},
        {"no file", nullptr, home + "/Documents"},
        {"a relative entry is ignored", "XDG_DOCUMENTS_DIR=\"Papers\"\n", home + "/Documents"},
        {"the home folder itself means switched off", "XDG_DOCUMENTS_DIR=\"$HOME/\"\n", home + "/Documents"},
    };
    // Both variables point into the temporary folder, so the settings of whoever runs the test
    // have no influence.
    ScopedEnv h("HOME", home.c_str());
    ScopedEnv c("XDG_CONFIG_HOME", config.c_str());
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const std::string file = config + "/user-dirs.dirs";
        // Each case starts without the file; otherwise the "no file" case would read the text left
        // by the case before it.
        std::remove(file.c_str());
        // The unnamed stream is flushed and closed at the end of this statement, before
        // DocumentsFolder reads the file.
        if (k.userDirs) std::ofstream(file) << k.userDirs;
        EXPECT_EQ(DocumentsFolder(), k.expected);
    }
    // These stack on top of the two overrides above: on leaving, they first bring back the
    // temporary values, then the outer pair restores the real ones.
    ScopedEnv noHome("HOME", nullptr);
    ScopedEnv noConfig("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(DocumentsFolder(), "") << "no home folder: nowhere to save";
}

TEST(UserFiles, AFileIsWrittenWholeIntoFoldersMadeForItOrNotAtAll) {
    TempDir temp("fovea-write");
    const std::string path = temp / "Documents/deeper/progress.json";
    std::string error;
    // Neither "Documents" nor "deeper" exists yet, so success shows that the missing folders are
    // created.
    ASSERT_TRUE(WriteFileAtomically(path, "{\"a\": 1}\n", error)) << error;
    EXPECT_EQ(Read(path), "{\"a\": 1}\n");
    ASSERT_TRUE(WriteFileAtomically(path, "second", error)) << error;
    EXPECT_EQ(Read(path), "second") << "a second export replaces the first";

    // A folder in the way of the file: refused with a reason, the old file kept, no part left.
    const std::string blocked = temp / "Documents/deeper";
    // The target is the folder that already holds progress.json, so the write can't replace it
    // with a file.
    EXPECT_FALSE(WriteFileAtomically(blocked, "x", error));
    EXPECT_NE(error.find(blocked), std::string::npos) << error;
    int leftovers = 0;
    // Searches the whole tree, so a leftover is found wherever the temporary file was put.
    for (const auto& e : std::filesystem::recursive_directory_iterator(temp.Path()))
        leftovers += e.path().filename().string().find(".part-") != std::string::npos;
    EXPECT_EQ(leftovers, 0) << "no temporary file is left behind";
    EXPECT_EQ(Read(path), "second");
}

}  // namespace
}  // namespace fovea

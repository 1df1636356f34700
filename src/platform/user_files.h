#pragma once

#include <string>

namespace fovea {

// Writes a file the user keeps (an exported progress file) whole or not at all: into a
// temporary file beside it, flushed to the disk, then renamed over the name. False with `error`
// set in words for the user.
bool WriteFileAtomically(const std::string& path, const std::string& contents, std::string& error);

// The user's documents folder after the XDG rules: XDG_DOCUMENTS_DIR of
// $XDG_CONFIG_HOME/user-dirs.dirs (else ~/.config/user-dirs.dirs), else ~/Documents (which a
// write there creates when missing). Empty when there is no home folder at all.
std::string DocumentsFolder();

}  // namespace fovea

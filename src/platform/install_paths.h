#pragma once

#include <string>

namespace fovea {

// The data folder of an installed tree: "<folder of the executable>/../share/fovea" when it holds
// the question content, else empty. Found from the executable's own location, so a tree
// installed to any prefix, or unpacked from the package into any folder, finds its data.
std::string InstalledDataDir();

}  // namespace fovea

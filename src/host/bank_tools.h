#pragma once

#include <ostream>
#include <string>

namespace fovea {

class AppHost;

// --check-content: 0 when the content is valid, else prints the one message and returns 1.
int CheckContent(const std::string& assetsDir, std::ostream& err);
// --dump-bank: runs the 95 builders in category and level order on an empty pool and prints
// one JSON object per record.
int DumpBank(AppHost& host, std::ostream& out, std::ostream& err);

}  // namespace fovea

#pragma once

#include <ostream>
#include <string>

namespace fovea {

class AppHost;

// --check-content: 0 when the content is valid and follows the house style; else prints the
// bank's one message, or every house-style finding, and returns 1.
int CheckContent(const std::string& assetsDir, std::ostream& err);
// --content-report: per category, how often the key is the longest option.
int ContentReport(const std::string& assetsDir, std::ostream& out, std::ostream& err);
// --dump-bank: runs the 95 builders in category and level order on an empty pool and prints
// one JSON object per record.
int DumpBank(AppHost& host, std::ostream& out, std::ostream& err);

}  // namespace fovea

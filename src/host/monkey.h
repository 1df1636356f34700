#pragma once

#include <optional>
#include <string>

#include "host/app_host.h"
#include "host/options.h"

namespace fovea {

class AppHost;

// The invariants the stress runner checks after every event; the first broken one, or none.
std::optional<std::string> CheckInvariants(AppHost& host);

// --monkey EVENTS: random user events against the real app, headless, with restarts on the same
// preferences file. Prints the seed and event number of the first violation or crash.
int RunMonkey(const Options& options, long events, const PlatformMaker& makePlatform);

}  // namespace fovea

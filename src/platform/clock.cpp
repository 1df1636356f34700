/*
 * Adds the accumulated shift to whichever time source is active.
 */
#include "platform/clock.h"

#include <ctime>

namespace fovea {

int64_t Clock::Now() const { return (source ? source() : static_cast<int64_t>(std::time(nullptr))) + offset; }

}  // namespace fovea

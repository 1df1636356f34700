/*
 * Gives each benchmark one timed value per repetition, which the library hands to the percentile
 * functions, and builds the services that a benchmark passes to its World.
 */
#pragma once

// What the benchmark programs share: percentile reports and a world's worth of quiet services.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "support/fake_platform.h"

namespace fovea::bench {

// Picks the sample at the rounded-down rank, without interpolating: for 200 values and p = 0.99,
// 0.99 * 199 = 197.01 gives index 197 of the sorted copy.
inline double Percentile(const std::vector<double>& v, double p) {
    std::vector<double> s = v;
    std::sort(s.begin(), s.end());
    return s[static_cast<size_t>(p * static_cast<double>(s.size() - 1))];
}

// 200 single-shot repetitions reported as p50 and p99.
inline void ReportPercentiles(benchmark::internal::Benchmark* b, benchmark::TimeUnit unit) {
    // With one iteration per repetition, each value is a single call's time, so slow calls are not
    // averaged away before p99 is taken.
    b->ComputeStatistics("p50", [](const std::vector<double>& v) { return Percentile(v, 0.50); })
        ->ComputeStatistics("p99", [](const std::vector<double>& v) { return Percentile(v, 0.99); })
        ->Repetitions(200)
        ->Iterations(1)
        ->ReportAggregatesOnly(true)
        ->Unit(unit);
}

struct Services {
    Services() { log.echoToStderr = false; }
    // Stays ahead of resources and platform: members are initialised in declaration order, and
    // both are constructed from the log.
    Log log;
    MemoryPrefs prefs;
    Resources resources{FOVEA_DEFAULT_ASSETS, log};
    Random random{1};
    SilentAudio audio;
    testing::FakePlatform platform{log};
};

}  // namespace fovea::bench

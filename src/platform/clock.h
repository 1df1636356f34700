#pragma once

#include <cstdint>
#include <functional>

namespace fovea {

// The date the app goes by for anything that waits days (the review deck, the answer history):
// the wall clock, unless a test sets its own source; `Move` shifts it, as the driver's clock
// command does, so that days can pass in a test without waiting for them.
class Clock {
public:
    static constexpr int64_t kDay = 24 * 60 * 60;

    // Seconds since the Unix epoch (UTC).
    int64_t Now() const;
    void Move(int64_t seconds) { offset += seconds; }
    int64_t Offset() const { return offset; }
    // Null: the wall clock again.
    void SetSource(std::function<int64_t()> source) { this->source = std::move(source); }

private:
    std::function<int64_t()> source;
    int64_t offset = 0;
};

}  // namespace fovea

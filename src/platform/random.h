#pragma once

#include <cstdint>
#include <optional>
#include <random>

namespace fovea {

// Uniform integers in [min, max). Seeded from the system unless a seed is given, so that
// --seed N replays a session exactly.
class Random {
public:
    explicit Random(std::optional<uint64_t> seed = std::nullopt);
    int Range(int min, int max);
    void Reseed(uint64_t seed) { engine.seed(seed); }

private:
    std::mt19937_64 engine;
};

}  // namespace fovea

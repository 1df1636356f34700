#include "platform/random.h"

namespace fovea {

Random::Random(std::optional<uint64_t> seed) {
    if (seed) {
        engine.seed(*seed);
    } else {
        std::random_device rd;
        engine.seed((static_cast<uint64_t>(rd()) << 32) ^ rd());
    }
}

int Random::Range(int min, int max) {
    if (max <= min) return min;  // empty range: callers never ask for one; answer the lower bound
    std::uniform_int_distribution<int> dist(min, max - 1);
    return dist(engine);
}

}  // namespace fovea

#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace fovea {

class Object;

// Delayed steps on the main thread, measured in application time. Each step belongs to an
// object and is dropped when that object (or an ancestor) is destroyed.
class Scheduler {
public:
    void After(Object& owner, double seconds, std::function<void()> step);
    void Advance(double seconds);  // runs every step that has come due, in due order
    void CancelOwnedBy(const Object& owner);
    double Now() const { return now; }
    size_t Pending() const { return steps.size(); }
    // When the earliest pending step comes due; nothing when none is pending.
    std::optional<double> NextDue() const;

private:
    struct Step {
        double due;
        uint64_t order;
        Object* owner;
        std::function<void()> run;
    };
    std::vector<Step> steps;
    double now = 0;
    uint64_t nextOrder = 0;
};

}  // namespace fovea

/*
 * Keeps delayed steps in an unsorted vector that Advance scans in full for the next one to run,
 * with equal due times settled by the order of the After calls.
 */
#include "platform/scheduler.h"

#include <algorithm>

namespace fovea {

void Scheduler::After(Object& owner, double seconds, std::function<void()> step) {
    steps.push_back({now + seconds, nextOrder++, &owner, std::move(step)});
}

void Scheduler::Advance(double seconds) {
    // Moved on first, so a delay given inside a running step counts from the end of this advance.
    now += seconds;
    for (;;) {
        auto due = steps.end();
        for (auto it = steps.begin(); it != steps.end(); ++it) {
            if (it->due <= now + 1e-9 && (due == steps.end() || it->due < due->due ||
                                          (it->due == due->due && it->order < due->order)))
                due = it;
        }
        if (due == steps.end()) return;
        auto run = std::move(due->run);
        // Erased before the call, because `run` may change `steps` and leave `due` invalid.
        steps.erase(due);
        run();  // may schedule or cancel further steps
    }
}

std::optional<double> Scheduler::NextDue() const {
    std::optional<double> next;
    for (const auto& s : steps)
        if (!next || s.due < *next) next = s.due;
    return next;
}

void Scheduler::CancelOwnedBy(const Object& owner) {
    steps.erase(std::remove_if(steps.begin(), steps.end(), [&](const Step& s) { return s.owner == &owner; }),
                steps.end());
}

}  // namespace fovea

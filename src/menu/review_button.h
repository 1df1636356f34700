#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/object.h"

namespace fovea {

// The lesson map's way into the review deck: it shows how many questions are due and starts a
// review run of up to ten of them, mixed across categories. With none due it says when the
// next one is.
class ReviewButton : public Behaviour {
public:
    Object* lessonsCanvas = nullptr;
    Object* countBadge = nullptr;        // the number due, hidden at none
    Object* nothingDueCanvas = nullptr;  // the notice for a tap with none due
    Object* nothingDueMessage = nullptr;

    int DueCount() const { return due; }
    void Refresh();
    void OnClick();
    void OnStart() override { Refresh(); }
    // Time passes on the map (or the clock is moved): a card may have come due.
    void OnFrame(float) override;

    // The notice's words for a deck whose earliest card is due at `next` (none: an empty deck).
    static std::string NothingDueText(int64_t now, std::optional<int64_t> next);

private:
    int due = 0;
    int64_t checkedAt = 0;
};

}  // namespace fovea

#pragma once

#include <array>
#include <string>

#include "platform/object.h"
#include "state/enums.h"

namespace fovea {

// The progress page: what the answer history, the levels and the review deck say, counted
// afresh each time the page opens. The categories come as rows of a bar chart of first-try
// accuracy, weakest first (categories not played yet last), so the user sees where to revise.
class ProgressPage : public Behaviour {
public:
    struct Row {
        Object* row = nullptr;       // placed by the order
        Object* name = nullptr;
        Object* level = nullptr;     // "Level 3", or "Completed" beside the crown
        Object* crown = nullptr;
        Object* barTrack = nullptr;  // the bar's full width is 100%
        Object* barFill = nullptr;
        Object* accuracy = nullptr;  // "67%", or "–" with no first try yet
        Object* details = nullptr;   // "12 of 30 seen · last played today"
    };
    std::array<Row, kCategoryCount> rows{};  // in Category order
    Object* seenValue = nullptr;
    Object* seenCaption = nullptr;
    Object* accuracyValue = nullptr;
    Object* deckValue = nullptr;
    Object* deckCaption = nullptr;
    Object* progressCanvas = nullptr;
    float firstRowY = 0;   // where the weakest category's row goes
    float rowGap = 0;      // between one row and the next

    void Refresh();
    void Open();   // refreshes, then shows the page
    void Close();
};

// In the lesson map's header: opens the progress page.
class ProgressButton : public Behaviour {
public:
    ProgressPage* progressPage = nullptr;
    void OnClick();
};

}  // namespace fovea

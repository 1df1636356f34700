/*
 * Fills the progress page from the stored answers, the review deck and CategoryLevelProgress. Open
 * recounts the figures through Refresh before it shows the canvas; nothing here updates them while
 * the page stays open. Refresh writes the summary first, then ranks the categories by accuracy and
 * lays out their rows in that order.
 */
#include "menu/progress_page.h"

#include <algorithm>
#include <set>

#include "content/key_table.h"
#include "platform/controls.h"
#include "platform/world.h"
#include "state/game_manager.h"
#include "state/progress_figures.h"

namespace fovea {

namespace {

// Questions as the history counts them: by key, and three keys are shared by two questions.
int QuestionsOf(std::optional<Category> only) {
    // A key found in two categories counts once in the overall total but once in each category's
    // own, so the category totals can add up to more.
    std::set<std::string> keys;
    for (size_t c = 0; c < KeyTable().size(); ++c) {
        if (only && static_cast<size_t>(ToInt(*only)) != c) continue;
        for (const auto& level : KeyTable()[c])
            for (const auto& slot : level) keys.insert(slot.key);
    }
    return static_cast<int>(keys.size());
}

void Put(Object* o, const std::string& text) {
    // A missing object is skipped, and unchanged text is not written again.
    if (o && TextValue(*o) != text) SetTextOf(*o, text);
}

std::string Percent(int p) { return p < 0 ? "–" : std::to_string(p) + "%"; }

}  // namespace

void ProgressPage::Refresh() {
    World& w = World::Current();
    const ProgressFigures f = CountFigures(w.prefs.Answers());
    const int64_t now = w.clock.Now();

    Put(seenValue, std::to_string(f.overall.seen));
    Put(seenCaption, "of " + std::to_string(QuestionsOf(std::nullopt)) + " questions seen");
    Put(accuracyValue, Percent(f.overall.AccuracyPercent()));
    const auto deck = w.prefs.ReviewCards();
    const auto due = std::count_if(deck.begin(), deck.end(), [now](const ReviewCard& c) { return c.due <= now; });
    Put(deckValue, std::to_string(deck.size()));
    Put(deckCaption, "in review, " + std::to_string(due) + " due");

    // Weakest first; a category without a first try yet has nothing to rank and goes last.
    std::array<int, kCategoryCount> order{};
    for (int i = 0; i < kCategoryCount; ++i) order[static_cast<size_t>(i)] = i;
    auto rank = [&](int i) {
        const int p = f.categories[static_cast<size_t>(i)].AccuracyPercent();
        // 1000 lies above any percentage, so a category with a negative figure sorts last instead
        // of first.
        return p < 0 ? 1000 : p;
    };
    // Stable, so equal percentages stay in Category order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return rank(a) < rank(b); });

    auto* clp = CategoryLevelProgress::CLP;
    float y = firstRowY;
    for (int place = 0; place < kCategoryCount; ++place) {
        const int i = order[static_cast<size_t>(place)];
        const Row& r = rows[static_cast<size_t>(i)];
        const AnswerFigures& c = f.categories[static_cast<size_t>(i)];
        // A missing row takes no space, as y moves on only for rows that exist. With firstRowY
        // 100, height 40 and gap 10, rows land at 100, 150 and 200.
        if (!r.row) continue;
        r.row->rect.y = y;
        y += r.row->rect.h + rowGap;
        r.row->Touch();
        const int level = clp ? clp->LevelOf(static_cast<Category>(i)) : 1;
        const bool done = level >= ToInt(Level::AllLevelsCompleted);
        // A level below 1 reads as "Level 1".
        Put(r.level, done ? "Completed" : "Level " + std::to_string(std::max(1, level)));
        if (r.crown) r.crown->SetShown(done);
        const int p = c.AccuracyPercent();
        Put(r.accuracy, Percent(p));
        if (r.barFill && r.barTrack) {
            // A track 200 wide at 67% gives a fill of 134. A negative figure is raised to 0 so the
            // width never goes below zero.
            r.barFill->rect.w = r.barTrack->rect.w * static_cast<float>(std::max(p, 0)) / 100.0f;
            r.barFill->SetShown(p > 0);
            r.barFill->Touch();
        }
        const std::string seen =
            std::to_string(c.seen) + " of " + std::to_string(QuestionsOf(static_cast<Category>(i))) + " seen";
        Put(r.details, c.last == 0 ? "Not played yet" : seen + " · last played " + WhenText(c.last, now));
    }
}

void ProgressPage::Open() {
    Refresh();
    if (progressCanvas) progressCanvas->Show();
}

void ProgressPage::Close() {
    if (progressCanvas) progressCanvas->Hide();
}

void ProgressButton::OnClick() {
    if (progressPage) progressPage->Open();
}

}  // namespace fovea

/*
 * Keeps the due count and its badge current, and on a tap either starts a review run or explains
 * when the next card comes due. Refresh stores the count and the time it was taken; OnFrame
 * compares that time with the clock to decide when to count again. Without a question bank the
 * count is 0 and a tap leads to the notice.
 */
#include "menu/review_button.h"

#include "content/question_pool.h"
#include "platform/controls.h"
#include "platform/world.h"
#include "play/question_displayer.h"
#include "play/review_run.h"
#include "state/review_deck.h"

namespace fovea {

void ReviewButton::Refresh() {
    const ContentBank* bank = QuestionPool::QP ? QuestionPool::QP->bank : nullptr;
    due = bank ? DueReviewCount(*bank) : 0;
    checkedAt = World::Current().clock.Now();
    if (countBadge) {
        countBadge->SetShown(due > 0);
        // 99 is still written out; 100 and up become "99+".
        SetTextOf(*countBadge, due > 99 ? "99+" : std::to_string(due));
    }
    object().Touch();
}

void ReviewButton::OnFrame(float) {
    // A check a minute is plenty for cards due a day or more apart; a moved clock shows at once.
    const int64_t now = World::Current().clock.Now();
    if (now - checkedAt >= 60 || now < checkedAt) Refresh();
}

void ReviewButton::OnClick() {
    // Counts again first, so the badge is fresh when the questions are fetched.
    Refresh();
    const ContentBank* bank = QuestionPool::QP ? QuestionPool::QP->bank : nullptr;
    auto questions = bank ? DueReviewQuestions(*bank) : std::vector<QuestionPtr>{};
    if (questions.empty()) {
        // The next card still to come: one already due but unknown to this bank waits for good.
        const int64_t now = World::Current().clock.Now();
        std::optional<int64_t> next;
        for (auto& card : ReviewDeck::Cards())
            if (card.due > now && (!next || card.due < *next)) next = card.due;
        if (nothingDueMessage) SetTextOf(*nothingDueMessage, NothingDueText(now, next));
        if (nothingDueCanvas) nothingDueCanvas->Show();
        return;
    }
    World::Current().log.Info("Review run of " + std::to_string(questions.size()) + " due questions");
    if (lessonsCanvas) lessonsCanvas->Hide();
    QuestionDisplayer::QD->StartReviewRun(std::move(questions));
}

std::string ReviewButton::NothingDueText(int64_t now, std::optional<int64_t> next) {
    if (!next) return "Nothing to review yet. A question you miss comes back here a day later.";
    const int64_t wait = *next - now;
    std::string when;
    if (wait < 60 * 60) {
        when = "within the hour";
    } else if (wait <= 36 * 60 * 60) {
        // Rounds up: 3600 seconds give 1 hour, 3601 give 2.
        const int64_t hours = (wait + 60 * 60 - 1) / (60 * 60);
        when = hours == 1 ? "in an hour" : "in " + std::to_string(hours) + " hours";
    } else {
        // Rounds to the nearest day: 60 hours give 3 days. This branch starts above 36 hours, so
        // the result is at least 2 and needs no singular.
        when = "in " + std::to_string((wait + Clock::kDay / 2) / Clock::kDay) + " days";
    }
    return "Nothing to review now. The next question is due " + when + ".";
}

}  // namespace fovea

/*
 * Fills and drains the question lists of a run. Level builders append to availableQuestions;
 * FillTestList moves random draws from there into testList, while FillFavoritesList shares
 * matching ones with favoriteList, so both need the level questions loaded first.
 * GetAvailableQuestion then draws from the list that GameManager's mode and level select.
 */
#include "content/question_pool.h"

#include <string>

#include "content/bank.h"
#include "platform/singleton.h"
#include "platform/world.h"
#include "state/game_manager.h"

namespace fovea {

QuestionPool* QuestionPool::QP = nullptr;

QuestionPool::~QuestionPool() { ReleaseSingleton(QP, this); }

void QuestionPool::OnCreate() { RegisterSingleton(QP, this, true); }

void QuestionPool::addQuestionToAvailableQuestionsList(QuestionPtr questionToAdd) {
    availableQuestions.push_back(std::move(questionToAdd));
}

void QuestionPool::addToQuestionLists(QuestionPtr questionToAdd) {
    if (GameManager::GM->testMode == TestMode::Enabled)
        testList.push_back(std::move(questionToAdd));
    else
        availableQuestions.push_back(std::move(questionToAdd));
}

namespace {
QuestionPtr TakeAt(std::vector<QuestionPtr>& list, int32_t i) {
    // Copying the shared pointer before the erase keeps the record alive for the caller.
    QuestionPtr q = list[static_cast<size_t>(i)];
    list.erase(list.begin() + i);
    return q;
}
}  // namespace

QuestionPtr QuestionPool::GetAvailableQuestion() {
    auto& w = World::Current();
    auto* gm = GameManager::GM;
    const bool test = gm->testMode == TestMode::Enabled;
    // Test mode wins over the favourites level.
    const bool favourites = !test && gm->currentLevel == Level::favorite;
    auto& list = test ? testList : favourites ? favoriteList : availableQuestions;
    if (!test) {
        w.log.Debug(std::string(favourites ? "Favorites in this caregory: " : "Questions in this level: ") +
                   std::to_string(list.size()));
    }
    if (list.empty()) {
        w.log.Error("No question left to draw in this run");
        return nullptr;
    }
    // The result is used directly as an index, so Range must leave out its upper bound: with six
    // questions, 0 to 5 fit.
    randomIndex = w.random.Range(0, static_cast<int>(list.size()));
    QuestionPtr q = TakeAt(list, randomIndex);
    if (!favourites)
        if (auto* mc = std::get_if<MultipleChoiceQuestion>(q.get())) w.log.Debug(mc->call);
    return q;
}

void QuestionPool::FillTestList() {
    auto& w = World::Current();
    for (int done = 0; done < GameManager::GM->QuestionsPerLevel(); ++done) {
        // Each draw shrinks the list, so this is checked every turn; questions already moved stay
        // in testList.
        if (availableQuestions.empty()) {
            w.log.Error("Too few questions to fill the test");
            return;
        }
        randomIndex = w.random.Range(0, static_cast<int>(availableQuestions.size()));
        testList.push_back(TakeAt(availableQuestions, randomIndex));
    }
}

void QuestionPool::FillFavoritesList() {
    auto& prefs = World::Current().prefs;
    for (const auto& q : availableQuestions) {
        const std::string& key = NameOf(*q);
        // Shares the record without removing it; a second call would append it again.
        if (prefs.HasKey(key) && !prefs.GetString(key).empty()) favoriteList.push_back(q);
    }
}

void QuestionPool::AppendLevel(Category category, int level) {
    if (!bank) return;
    for (QuestionPtr& q : bank->BuildLevel(category, level)) addQuestionToAvailableQuestionsList(std::move(q));
}

bool QuestionPool::CallBuilder(Category category, int level) {
    // True means the place exists: without a bank nothing is added, yet the answer is still true.
    if (!IsCategory(category) || level < 1 || level > 5) return false;
    AppendLevel(category, level);
    return true;
}

}  // namespace fovea

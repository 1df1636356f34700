// A whole normal level played headless, by taps: run set-up, six presentations, six right
// answers with their feedback panels, the level-complete screen and its continue.
#include <benchmark/benchmark.h>

#include "support.h"

#include "support/fixture_content.h"
#include "host/quiz_player.h"
#include "content/bank.h"
#include "platform/world.h"
#include "play/question_displayer.h"
#include "scene/scene.h"
#include "state/game_manager.h"

namespace {

using namespace fovea;

// The real questions when they load, else the generated ones.
const testing::LoadedBank& Content() {
    const testing::LoadedBank& real = testing::RealBank();
    return real.error ? testing::FixtureBank() : real;
}

void BM_PlayNormalLevel(benchmark::State& state) {
    const testing::LoadedBank& content = Content();
    if (content.error) {
        state.SkipWithError(content.error->c_str());
        return;
    }
    bench::Services s;
    World world(s.log, s.prefs, s.resources, s.random, s.audio, s.platform);
    BuildScene(world, content.bank);
    world.Activate();
    for (int i = 0; i < 240; ++i) world.Frame(1.0f / 60);  // past the splash screen
    QuizPlayer player(world);
    const auto category = static_cast<Category>(state.range(0));

    int64_t questions = 0;
    for (auto _ : state) {
        GameManager::GM->currentCategory = category;
        GameManager::GM->currentLevel = Level::one;
        GameManager::GM->testMode = TestMode::Disabled;
        if (Object* map = QuestionDisplayer::QD->lessonsCanvas) map->Hide();  // as the start button does
        QuestionDisplayer::QD->InitializeQuestionDisplayer();
        if (!player.PlayToLevelComplete() || !player.ContinueFromLevelComplete()) {
            state.SkipWithError("the level did not play to its end");
            break;
        }
        questions += 6;
        *CategoryLevelProgress::CLP->Field(category) = 1;  // the same level again next time
        s.log.Clear();
        s.audio.played.clear();
    }
    state.counters["per_question"] =
        benchmark::Counter(static_cast<double>(questions), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Eyelid level 1 holds every kind of question; Basics level 1 text and fill-the-gap questions.
BENCHMARK(BM_PlayNormalLevel)->Arg(static_cast<int>(Category::Eyelid))->Arg(static_cast<int>(Category::Basics))
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

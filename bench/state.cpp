// Durable preference writes, the state core's start-up, and reading the question content.
#include <benchmark/benchmark.h>

#include "support.h"
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "content/bank.h"
#include "platform/temp_dir.h"
#include "content/question_pool.h"
#include "support/fixture_content.h"
#include "platform/world.h"
#include "state/categories.h"
#include "state/game_manager.h"

namespace {

using namespace fovea;

// On the disk the benchmark runs from (not a tmpfs, where a sync costs nothing).
fovea::TempDir& Scratch() {
    static fovea::TempDir scratch("fovea-bench", std::filesystem::current_path().string());
    return scratch;
}

// One acknowledged write: committed and synced to disk before the call returns.
void BM_DurablePrefsWrite(benchmark::State& state) {
    static const std::string& dir = Scratch().Path();
    static Log log;
    log.echoToStderr = false;
    static std::unique_ptr<Prefs> prefs = OpenPrefs(dir + "/prefs.sqlite3", log);
    static int i = 0;  // a new value every time: each call really writes
    for (auto _ : state) prefs->SetInt("BasicsLVL", 1 + (i++ % 6));

}
BENCHMARK(BM_DurablePrefsWrite)->Apply([](auto* b) { bench::ReportPercentiles(b, benchmark::kMicrosecond); });

// The state core coming up: the progress record registers, the game manager loads 19 levels.
void BM_StateStartUp(benchmark::State& state) {
    bench::Services s;
    for (int i = 0; i < 19; ++i) s.prefs.SetInt(CategoryTable()[i].progressKey, 1 + i % 6);
    for (auto _ : state) {
        World world(s.log, s.prefs, s.resources, s.random, s.audio, s.platform);
        world.Root().CreateChild("CategoryLevelProgress").Add<CategoryLevelProgress>();
        world.Root().CreateChild("GameManager").Add<GameManager>();
        world.Activate();
        benchmark::DoNotOptimize(CategoryLevelProgress::CLP->TraumaLVL);
    }
}
BENCHMARK(BM_StateStartUp)->Unit(benchmark::kMicrosecond);

void BM_ParseAllContent(benchmark::State& state) {
    for (auto _ : state) {
        ContentBank bank;
        auto error = bank.Load(std::string(FOVEA_DEFAULT_ASSETS) + "/content");
        if (error) state.SkipWithError(error->c_str());
        benchmark::DoNotOptimize(bank);
    }
}
BENCHMARK(BM_ParseAllContent)->Unit(benchmark::kMillisecond);

// The five builders a favourites run calls at set-up.
void BM_FavouritesRunBuilders(benchmark::State& state) {
    bench::Services s;
    World world(s.log, s.prefs, s.resources, s.random, s.audio, s.platform);
    auto& pool = world.Root().CreateChild("QuestionPool").Add<QuestionPool>();
    world.Activate();
    const testing::LoadedBank& content = testing::RealBank();
    pool.bank = &content.bank;
    if (content.error) state.SkipWithError(content.error->c_str());
    for (auto _ : state) {
        pool.availableQuestions.clear();
        for (int level = 1; level <= 5; ++level) pool.CallBuilder(Category::Lens, level);
        benchmark::DoNotOptimize(pool.availableQuestions.data());
    }
}
BENCHMARK(BM_FavouritesRunBuilders)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

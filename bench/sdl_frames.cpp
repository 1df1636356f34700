// A full 1080×1920 frame drawn by SDL's software renderer: the lesson map and each question
// screen, with warm caches (every frame after the first) and cold (the first frame of a screen,
// images decoded and texts rendered). Target: warm p99 ≤ 8 ms.
#include <benchmark/benchmark.h>

#include "support.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/bank.h"
#include "host/app_host.h"
#include "host/automation.h"
#include "host/keys.h"
#include "platform/sdl/input.h"
#include "platform/sdl/renderer.h"
#include "scene/style.h"

namespace {

using namespace fovea;

// The app, driven to one screen the way a user gets there.
struct App {
    Log log;
    Options options;
    std::unique_ptr<AppHost> host;
    std::unique_ptr<sdl::OffscreenCanvas> canvas;

    App() {
        log.echoToStderr = false;
        options.memoryPrefs = true;
        options.headless = true;
        options.seed = 11;
        host = std::make_unique<AppHost>(options, log, std::make_unique<testing::FakePlatform>(log));
        host->Start();
        (void)host->LoadContent();
        Advance(3.5);  // past the splash
        canvas = std::make_unique<sdl::OffscreenCanvas>(host->AssetsDir(), &log, style::kBackground);
    }
    Object* Find(const std::string& path) { return AutomationDriver::Resolve(host->GetWorld().Root(), path); }
    bool Visible(const std::string& path) {
        Object* o = Find(path);
        return o && o->IsVisible();
    }
    bool Tap(const std::string& path) {
        Object* o = Find(path);
        bool ok = o && host->GetWorld().Tap(*o) == TapResult::Done;
        host->GetWorld().ApplyPendingChanges();
        return ok;
    }
    void Advance(double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60) host->Frame(1.0f / 60);
    }
    void LeaveRun() {
        for (const char* canvasName : {"questionsCanvas", "multipleChoicePhotoCanvas", "FillTheGapCanvas", "pairsCanvas"})
            if (Visible(canvasName)) Tap(std::string(canvasName) + "/XButton");
    }
    // Starts runs of the category until its first question is of the wanted screen.
    bool ShowQuestion(const std::string& tag, const std::string& popup, const std::string& screen) {
        LeaveRun();
        for (int attempt = 0; attempt < 60; ++attempt) {
            if (!Visible(popup)) {
                PressKey(host->GetWorld(), Key::Home);  // the first categories sit at the top
                if (!Tap(tag + "/LessonButton")) {
                    for (const char* other : {"Orbit", "Lacrimal", "Cornea"})
                        if (Tap(std::string(other) + "/LessonButton")) break;
                    Tap(tag + "/LessonButton");
                }
            }
            if (!Tap(popup + "/StartButton")) return false;
            if (Visible(screen)) return true;
            LeaveRun();  // and start again: the next run draws its first question anew
        }
        return false;
    }
};

App& TheApp() {
    static App app;
    return app;
}

struct Screen {
    const char* tag;
    const char* popup;
    const char* canvas;
};
const std::map<std::string, Screen>& Screens() {
    static const std::map<std::string, Screen> s = {
        {"lesson_map", {nullptr, nullptr, "lessonsCanvas"}},
        {"multiple_choice", {"Basics", "PopupBoxBasics", "questionsCanvas"}},
        {"fill_the_gap", {"Basics", "PopupBoxBasics", "FillTheGapCanvas"}},
        {"photo", {"Basics2", "PopupEyelids", "multipleChoicePhotoCanvas"}},
        {"pairs", {"Basics2", "PopupEyelids", "pairsCanvas"}},
    };
    return s;
}

bool Prepare(benchmark::State& state, const std::string& name) {
    App& app = TheApp();
    if (!app.canvas->Ok()) {
        state.SkipWithError("no software renderer");
        return false;
    }
    const Screen& s = Screens().at(name);
    if (s.tag && app.Visible(s.canvas)) return true;  // still there from the previous repetition
    if (!s.tag) app.LeaveRun();
    bool shown = s.tag ? app.ShowQuestion(s.tag, s.popup, s.canvas) : app.Visible(s.canvas);
    if (!shown) {
        state.SkipWithError((std::string("cannot reach ") + s.canvas).c_str());
        return false;
    }
    return true;
}

void BM_WarmFrame(benchmark::State& state, std::string name) {
    if (!Prepare(state, name)) return;
    App& app = TheApp();
    app.canvas->Render(app.host->GetWorld().Root());  // decodes and renders what is on screen
    for (auto _ : state) benchmark::DoNotOptimize(app.canvas->Render(app.host->GetWorld().Root()));
}

void BM_ColdFrame(benchmark::State& state, std::string name) {
    if (!Prepare(state, name)) return;
    App& app = TheApp();
    for (auto _ : state) {
        state.PauseTiming();
        app.canvas->GetRenderer().ReleaseAll();
        state.ResumeTiming();
        benchmark::DoNotOptimize(app.canvas->Render(app.host->GetWorld().Root()));
    }
}

// The first frame a user sees: the splash over the (undrawn) lesson map, nothing cached.
void BM_ColdSplash(benchmark::State& state) {
    Log log;
    log.echoToStderr = false;
    Options options;
    options.memoryPrefs = true;
    options.headless = true;
    AppHost host(options, log, std::make_unique<testing::FakePlatform>(log));
    host.Start();
    sdl::OffscreenCanvas canvas(host.AssetsDir(), &log, style::kBackground);
    for (auto _ : state) {
        state.PauseTiming();
        canvas.GetRenderer().ReleaseAll();
        state.ResumeTiming();
        benchmark::DoNotOptimize(canvas.Render(host.GetWorld().Root()));
    }
}

int Register() {
    for (const char* name : {"lesson_map", "multiple_choice", "photo", "fill_the_gap", "pairs"}) {
        benchmark::RegisterBenchmark((std::string("BM_WarmFrame/") + name).c_str(), BM_WarmFrame, std::string(name))
            ->Apply([](auto* b) { bench::ReportPercentiles(b, benchmark::kMillisecond); });
        benchmark::RegisterBenchmark((std::string("BM_ColdFrame/") + name).c_str(), BM_ColdFrame, std::string(name))
            ->Repetitions(20)
            ->Iterations(1)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("BM_ColdSplash", BM_ColdSplash)->Iterations(20)->Unit(benchmark::kMillisecond);
    return 0;
}
const int registered = Register();

}  // namespace

BENCHMARK_MAIN();

/*
 * Drives a headless app with random taps, keys, scrolls, pinches, waits and restarts, and checks
 * after each event that its state still holds together. RunMonkey draws the events from a seeded
 * generator and applies them through the world or the host; CheckInvariants then returns the first
 * broken rule as text, which ends the run with exit code 1. The seed and event number are written
 * to a shared buffer before each event, so that a crash can name the one that led to it.
 */
#include "host/monkey.h"

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
// Sanitizers are announced either by these macros or through __has_feature. The latter is tested
// in a nested #if, since a preprocessor without it could not parse the call.
#define FOVEA_SANITIZER_RUNTIME 1
#include <sanitizer/common_interface_defs.h>
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define FOVEA_SANITIZER_RUNTIME 1
#include <sanitizer/common_interface_defs.h>
#endif
#endif

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <set>
#include <vector>

#include "content/bank.h"
#include "content/key_table.h"
#include "content/question_pool.h"
#include "host/app_host.h"
#include "host/keys.h"
#include "host/quiz_player.h"
#include "platform/controls.h"
#include "platform/temp_dir.h"
#include "play/level_progress.h"
#include "play/question_displayer.h"
#include "state/categories.h"
#include "state/game_manager.h"

namespace fovea {

namespace {

// For the crash report: a signal handler may only write preformatted bytes.
char gCrashNote[160];
// Uses just write and strlen on a fixed buffer, with no streams or allocation, so it can run
// inside a signal handler. It takes no arguments because it also serves as the sanitizer's death
// callback.
void WriteCrashNote() {
    ssize_t ignored = ::write(2, gCrashNote, std::strlen(gCrashNote));
    (void)ignored;
}
// Restoring the default action and raising the signal again lets the process still die of the
// original signal, so its exit status stays truthful.
void OnCrash(int sig) {
    WriteCrashNote();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// Parents come before their children and the starting object is first, so the list is never empty.
// The pointers hold only until the tree changes.
void Visit(Object& o, std::vector<Object*>& out) {
    out.push_back(&o);
    for (auto& c : o.Children()) Visit(*c, out);
}

bool Visible(Object* o) { return o && o->IsVisible(); }

// Built once on first use, since the invariants look keys up after each event.
const std::set<std::string>& BankKeys() {
    static const std::set<std::string> keys = [] {
        std::set<std::string> k;
        for (const auto& category : KeyTable())
            for (const auto& level : category)
                for (const auto& slot : level) k.insert(slot.key);
        return k;
    }();
    return keys;
}

}  // namespace

// Expects pending changes to have been applied already, as RunMonkey does before calling it.
std::optional<std::string> CheckInvariants(AppHost& host) {
    auto* qd = QuestionDisplayer::QD;
    auto* lp = LevelProgress::LP;
    auto* gm = GameManager::GM;
    auto* qp = QuestionPool::QP;
    if (!qd || !lp || !gm || !qp) return "a controller is missing";

    Object* screens[] = {qd->questionsCanvas, qd->FillTheGapCanvas, qd->multipleChoicePhotoCanvas, qd->pairsCanvas};
    int questionViews = 0;
    // Each visible screen adds 1. Question screens are counted apart from the other views because
    // the check on the remaining questions below applies only to them.
    for (Object* s : screens) questionViews += Visible(s);
    int views = questionViews + Visible(qd->lessonsCanvas) + Visible(qd->LessonCompleteCanvas) +
                Visible(host.GetWorld().Root().FindDescendant("RoundReviewCanvas"));
    if (views != 1) return "expected exactly one active view, found " + std::to_string(views);

    if (Visible(qd->FillTheGapCanvas) && qd->questionToDisplay) {
        if (auto* ftg = std::get_if<FillTheGapQuestion>(qd->questionToDisplay.get())) {
            // Multisets, because two labels may read the same: with A, A, B, C, D, E a plain set
            // would not notice that one A was lost. Empty places are skipped, so a label has to be
            // in exactly one of the twelve.
            std::multiset<std::string> want, have;
            for (int i = 1; i <= 6; ++i) want.insert(ftg->Ans(i));
            Object* places[] = {qd->ftgAnswer1, qd->ftgAnswer2, qd->ftgAnswer3, qd->ftgAnswer4, qd->ftgAnswer5,
                                qd->ftgAnswer6, qd->ftgGap1,    qd->ftgGap2,    qd->ftgGap3,    qd->ftgGap4,
                                qd->ftgGap5,    qd->ftgGap6};
            for (Object* p : places)
                if (p && !TextValue(*p).empty()) have.insert(TextValue(*p));
            if (have != want) return "the six labels are not spread over the twelve places";
        }
    }

    if (lp->slider) {
        float v = lp->slider->Value();
        // Written as a negated range so that NaN fails as well; v < 0 || v > 1 would let it
        // through.
        if (!(v >= 0.0f && v <= 1.0f)) return "the bar left 0..1";
    }
    if (qd->numberOfPairs < 0 || qd->numberOfPairs > 5) return "numberOfPairs left 0..5";

    if (questionViews == 1 && !lp->CompletedLevel()) {
        const bool test = gm->testMode == TestMode::Enabled;
        const bool favourites = !test && gm->currentLevel == Level::favorite;
        // Test mode takes precedence over the favourites, whatever the current level says.
        const auto& list = test ? qp->testList : favourites ? qp->favoriteList : qp->availableQuestions;
        Object* panels[] = {qd->correctAnswerPanel,    qd->wrongAnswerPanel,     qd->correctAnswerPanelFTG,
                            qd->wrongAnswerPanelFTG,   qd->mcpCorrectAnswerPanel, qd->mcpWrongAnswerPanel,
                            qd->pCorrectAnswerPanel};
        bool answered = false;
        for (Object* p : panels) answered = answered || Visible(p);
        // The question on screen still counts while it waits for its answer.
        size_t pending = list.size() + (answered ? 0 : 1);
        // With an empty list and no panel showing, pending is 1 for the question on screen. Once a
        // panel shows its answer, pending is 0, and a level not yet completed would have nothing
        // left to ask.
        if (pending == 0) return "the run's list is empty before the bar is full";
    }

    // A key that is neither progress, a display setting nor the one exempted name is taken for a
    // favourite. A new kind of preference needs a branch here, or it is reported as a bad
    // favourite.
    for (auto& [key, value] : host.GetPrefs().All()) {
        bool progress = false;
        for (const auto& row : CategoryTable()) progress = progress || key == row.progressKey;
        if (progress) {
            auto* i = std::get_if<int32_t>(&value);
            if (!i || *i < 1 || *i > 6) return "stored progress " + key + " outside 1..6";
        } else if (key == "TextSize" || key == "Theme") {
            // The display settings: the app itself checks what it reads back.
            if (!std::get_if<int32_t>(&value)) return "display setting " + key + " is not a number";
        } else if (key != "result_gdpr_sdk") {
            auto* s = std::get_if<std::string>(&value);
            if (!s || *s != key) return "favourite entry " + key + " does not hold its own key";
            if (!BankKeys().count(key)) return "favourite entry " + key + " is not a question of the bank";
        }
    }
    for (const auto& card : host.GetPrefs().ReviewCards()) {
        if (!BankKeys().count(card.question)) return "review card " + card.question + " is not a question of the bank";
        if (card.step < 0 || card.step > 3) return "review card " + card.question + " has a step outside 0..3";
    }
    return std::nullopt;
}

int RunMonkey(const Options& given, long events, const PlatformMaker& makePlatform) {
    // Works on a copy to force headless mode and settle the seed. Without a given seed it is 1, so
    // such runs repeat as well.
    Options options = given;
    options.headless = true;
    const uint64_t seed = options.seed.value_or(1);
    options.seed = seed;
    // Declared before the host so that it is destroyed after it, keeping the directory in place
    // while the preferences are in use. It is made only when the caller named no path and did not
    // ask for memory preferences.
    std::optional<TempDir> tempDir;
    if (options.prefsPath.empty() && !options.memoryPrefs) {
        try {
            tempDir.emplace("fovea-monkey");
        } catch (const std::runtime_error& e) {
            std::cerr << "monkey: " << e.what() << '\n';
            return 1;
        }
        options.prefsPath = *tempDir / "prefs.sqlite3";
    }
    Log log;
    // The app's lines stay off stderr; they are collected below for the tally.
    log.echoToStderr = false;
    AppHost host(options, log, makePlatform(log));
    host.Start();
    if (auto error = host.LoadContent()) {
        std::cerr << "monkey: the content did not load: " << *error << '\n';
        return 1;
    }
    // The monkey's own choices come from a generator of its own, seeded alike, so the app's
    // draws and the events replay together.
    Random dice(seed * 7919 + 17);
    for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL}) std::signal(sig, OnCrash);
#ifdef FOVEA_SANITIZER_RUNTIME
    // A sanitizer ends the process itself, without a signal: have it name the event too.
    __sanitizer_set_death_callback(WriteCrashNote);
#endif

    const double boundaries[] = {1.25, 3.0, 0.6};
    // What the run reached, so a green result shows the app was really exercised.
    std::vector<std::pair<std::string, long>> tally = {
        {"CORRECT!", 0}, {"ARE YOU STUPID? THAT'S WRONG", 0}, {"Corect ANSWER!!!!", 0}, {"CORRECTzzzz!", 0},
        {"complete level? True", 0}, {"category completed = true", 0}, {"question marked as favorite", 0},
        {"You have no questions marked as favorite!", 0}};
    long restarts = 0;
    int failures = 0;
    for (long event = 1; event <= events; ++event) {
        // Formatted before the event acts, since the handler itself may not format anything.
        std::snprintf(gCrashNote, sizeof gCrashNote, "monkey: crash at event %ld with --seed %llu\n", event,
                      static_cast<unsigned long long>(seed));
        World& world = host.GetWorld();
        // The upper bound is exclusive, so the limits below read as percentages: 12 good play, 33
        // reachable taps, 10 taps on any object, 10 on any point, 7 keys, 4 scrolls, 4 pinches, 17
        // waits and 3 restarts.
        int kind = dice.Range(0, 100);
        if (kind < 12) {
            // A user who knows the answer carries runs to their end, so that level and category
            // completion are exercised as often as the random taps around them.
            QuizPlayer(world).PlayWell();
        } else if (kind < 45) {
            // Mostly what a user can actually tap right now...
            std::vector<Object*> all, tappable;
            Visit(world.Root(), all);
            for (Object* o : all) {
                Button* b = o->Get<Button>();
                // The last test leaves out buttons whose centre is covered by something else.
                if (b && b->IsInteractable() && o->IsVisible() && world.TappableAt(o->WorldRect().Centre()) == o)
                    tappable.push_back(o);
            }
            // Early on or behind a cover nothing may be tappable; the event then does nothing, but
            // still counts and is still checked.
            if (!tappable.empty())
                world.Tap(*tappable[static_cast<size_t>(dice.Range(0, static_cast<int>(tappable.size())))]);
        } else if (kind < 55) {
            // ...and sometimes any object at all, visible or not, interactable or not.
            std::vector<Object*> all;
            Visit(world.Root(), all);
            world.Tap(*all[static_cast<size_t>(dice.Range(0, static_cast<int>(all.size())))]);
        } else if (kind < 65) {
            world.TapAt({static_cast<float>(dice.Range(0, 1080)), static_cast<float>(dice.Range(0, 1920))});
        } else if (kind < 72) {
            PressKey(world, static_cast<Key>(dice.Range(0, kKeyCount)));
        } else if (kind < 76) {
            world.Scroll({static_cast<float>(dice.Range(0, 1080)), static_cast<float>(dice.Range(0, 1920))},
                         {0, static_cast<float>(dice.Range(-3, 4))});
        } else if (kind < 80) {
            // A two-finger pinch over a few frames, then both fingers lift.
            int frames = dice.Range(1, 6);
            // Distance each finger moves per frame, apart when positive and together when
            // negative. With 20 the gap grows from 280 in the first frame to 360 in the third.
            float spread = static_cast<float>(dice.Range(-40, 41));
            for (int f = 0; f < frames; ++f) {
                world.touch.count = 2;
                world.touch.position[0] = {400.0f - f * spread, 900};
                world.touch.position[1] = {680.0f + f * spread, 1000};
                world.touch.delta[0] = {-spread, 0};
                world.touch.delta[1] = {spread, 0};
                host.Frame(1 / 60.0f);
            }
            // Without this, the two fingers would stay down during the frames of later events.
            world.touch = {};
        } else if (kind < 97) {
            // Most waits last 1 to 19 frames. The rest end 0.05 s past one of the boundaries, so
            // that whatever falls due at that moment has happened when the check runs.
            double seconds = kind < 92 ? dice.Range(1, 20) / 60.0 : boundaries[dice.Range(0, 3)] + 0.05;
            for (double left = seconds; left > 1e-9; left -= 1 / 60.0)
                host.Frame(static_cast<float>(std::min(left, 1 / 60.0)));
        } else {
            // Some restarts come back as a user who has got far in a category, so that finishing
            // a category (level 5 and its delayed screen) is reached too.
            if (dice.Range(0, 3) == 0) {
                const auto& row = CategoryTable()[static_cast<size_t>(dice.Range(0, kCategoryCount))];
                // Written before the restart, so that the app comes up with it in place.
                host.GetPrefs().SetInt(row.progressKey, 5);
            }
            host.Restart();
            ++restarts;
        }
        // A restart replaced the world: `world` is gone, ask the host for the new one.
        host.GetWorld().ApplyPendingChanges();
        // Stops at the first broken rule, since later ones could merely follow from it. The
        // message holds the seed and event needed to replay the run.
        if (auto broken = CheckInvariants(host)) {
            std::cerr << "monkey: " << *broken << " at event " << event << " with --seed " << seed << '\n';
            ++failures;
            break;
        }
        // Comes after the check, so the state that quitting left behind is checked before the
        // restart replaces it.
        if (host.QuitRequested()) {  // the quit button: the user opens the app again
            host.Restart();
            ++restarts;
        }
        // Only lines equal to a tally text in full are counted. Taking the lines after each event
        // also picks up what a restart logged.
        for (const auto& line : log.TakeNew()) {
            for (auto& [text, n] : tally)
                if (line.text == text) ++n;
        }
    }
    if (failures == 0) {
        std::cout << "monkey: " << events << " events with --seed " << seed << ": ok (";
        for (auto& [text, n] : tally) std::cout << '"' << text << "\" " << n << ", ";
        std::cout << "restarts " << restarts << ")\n";
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace fovea

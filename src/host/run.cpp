/*
 * Picks what the process does from the options and runs it to the end. The order of the branches
 * in Run is their precedence: content checks, backup, bank dump, stress run, window, automation
 * and last a plain headless loop. A stop signal only sets a flag, which the headless loop polls
 * through StopSignal() and ExitStatus() turns into an exit code.
 */
#include "host/run.h"

#include <signal.h>

#include <chrono>
#include <csignal>
#include <iostream>
#include <thread>

#include "host/app_host.h"
#include "host/automation.h"
#include "host/bank_tools.h"
#include "host/monkey.h"
#include "platform/user_files.h"
#include "shell/backup.h"

namespace fovea {

namespace {
// A handler can interrupt the program anywhere, so it only stores to a volatile sig_atomic_t,
// which the C++ standard permits. A later signal replaces an earlier one.
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int signal) { gStop = signal; }
// --export and --import: the progress file against the preferences store, without the screens.
int RunBackup(const Options& options, Log& log) {
    std::unique_ptr<Prefs> prefs = options.memoryPrefs
                                       ? std::make_unique<MemoryPrefs>()
                                       : OpenPrefs(options.prefsPath.empty() ? DefaultPrefsPath() : options.prefsPath, log);
    Clock clock;
    // Export is tested first, so with both files named only the export happens.
    if (!options.exportFile.empty()) {
        std::string error;
        if (!WriteFileAtomically(options.exportFile, backup::Export(*prefs, clock.Now()), error)) {
            std::cerr << error << '\n';
            return 1;
        }
        std::cout << "Progress exported to " << options.exportFile << '\n';
        return 0;
    }
    std::string text, error;
    if (!backup::ReadUserFile(options.importFile, text, error)) {
        std::cerr << error << '\n';
        return 1;
    }
    backup::Result r = backup::Import(text, *prefs);
    (r.ok ? std::cout : std::cerr) << r.message << '\n';
    return r.ok ? 0 : 1;
}

}  // namespace

void CatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a read of the driver's input that a signal cuts returns, and the loop ends.
    action.sa_flags = 0;
    // With SIGPIPE caught, writing to a closed pipe fails with an error instead of killing the
    // process at once.
    for (int signal : {SIGHUP, SIGINT, SIGPIPE, SIGTERM}) sigaction(signal, &action, nullptr);
}

int StopSignal() { return gStop; }

int Run(const Options& options, const FrontEnd& frontEnd) {
    const std::string assets = options.assetsDir.empty() ? DefaultAssetsDir() : options.assetsDir;
    // Both content checks return before the signal handlers are installed, so Ctrl+C still has its
    // default effect on them.
    if (options.checkContent) return CheckContent(assets, std::cerr);
    if (options.contentReport) return ContentReport(assets, std::cout, std::cerr);

    CatchStopSignals();
    Log log;
    log.echoFrom = options.verbose ? LogLevel::Debug : LogLevel::Warning;
    if (!options.exportFile.empty() || !options.importFile.empty()) return RunBackup(options, log);
    if (options.dumpBank) {
        Options quiet = options;
        // The dump asks for in-memory preferences even when --prefs names a file.
        quiet.memoryPrefs = true;
        AppHost host(quiet, log, frontEnd.makePlatform(log));
        return DumpBank(host, std::cout, std::cerr);
    }
    if (options.monkeyEvents) return RunMonkey(options, *options.monkeyEvents, frontEnd.makePlatform);
    // Without runWindowed this falls through, and the app runs without a window even if --headless
    // was not given.
    if (!options.headless && frontEnd.runWindowed) return ExitStatus(frontEnd.runWindowed(options));

    AppHost host(options, log, frontEnd.makePlatform(log));
    host.Start();
    // Invalid content stops start-up with its one message.
    if (auto error = host.LoadContent()) {
        std::cerr << *error << '\n';
        return 1;
    }
    if (options.automation) {
        AutomationDriver driver(host);
        if (frontEnd.extendDriver) frontEnd.extendDriver(host, driver);
        driver.Run(std::cin, std::cout);
        return ExitStatus(0);
    }
    // Headless without a driver: run in real time until asked to stop.
    auto last = std::chrono::steady_clock::now();
    // Each pass sleeps at least 16 ms, but Frame receives the time really elapsed: a pass that
    // took 40 ms advances the app by 0.04 s. A signal is noticed at the next test of the
    // condition, so one more frame may run after it.
    while (!StopSignal() && !host.QuitRequested()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        auto now = std::chrono::steady_clock::now();
        host.Frame(std::chrono::duration<float>(now - last).count());
        last = now;
    }
    return ExitStatus(0);
}

}  // namespace fovea

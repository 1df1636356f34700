#include "host/run.h"

#include <chrono>
#include <csignal>
#include <iostream>
#include <thread>

#include "host/app_host.h"
#include "host/automation.h"
#include "host/bank_tools.h"
#include "host/monkey.h"

namespace fovea {

namespace {
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }
}  // namespace

int Run(const Options& options, const FrontEnd& frontEnd) {
    const std::string assets = options.assetsDir.empty() ? DefaultAssetsDir() : options.assetsDir;
    if (options.checkContent) return CheckContent(assets, std::cerr);
    if (options.contentReport) return ContentReport(assets, std::cout, std::cerr);

    Log log;
    log.echoFrom = options.verbose ? LogLevel::Debug : LogLevel::Warning;
    if (options.dumpBank) {
        Options quiet = options;
        quiet.memoryPrefs = true;
        AppHost host(quiet, log, frontEnd.makePlatform(log));
        return DumpBank(host, std::cout, std::cerr);
    }
    if (options.monkeyEvents) return RunMonkey(options, *options.monkeyEvents, frontEnd.makePlatform);
    if (!options.headless && frontEnd.runWindowed) return frontEnd.runWindowed(options);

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
        return 0;
    }
    // Headless without a driver: run in real time until asked to stop.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    auto last = std::chrono::steady_clock::now();
    while (!gStop && !host.QuitRequested()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        auto now = std::chrono::steady_clock::now();
        host.Frame(std::chrono::duration<float>(now - last).count());
        last = now;
    }
    return 0;
}

}  // namespace fovea

// A flood of later starts against the real program: the optimised tarvex runs on an Xvfb of
// the bench's own with homes of its own, and 3,000 paths of project files that do not exist
// are handed over one after the other through the instance socket, each as `tarvex X.tpr`
// sends it (win::InstanceChannel's second start). Timed: the 3,000 hand-overs, each until
// the running program answered that it took the path. Counted afterwards: how long after the
// last hand-over the program's first alert showed, the most alerts it showed at once in the
// next 20 seconds and those it shows at their end (windows titled as the program, beside its
// frame), and whether it still runs then.

#include "platform/win/InstanceChannel.h"
#include "testsupport/BackgroundProcess.h"
#include "testsupport/EnvironmentScope.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/WaitUntil.h"
#include "testsupport/XvfbServer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int starts { 3000 };
constexpr const char* programName { "Tarvex" };
// Long enough for a program that stacks its alerts to stack all it will.
constexpr auto settleTime { std::chrono::seconds(20) };

// Shown top-level windows titled exactly so.
int windowsTitled(const std::string& title) {
    const std::string found =
        testsupport::runCommand("xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null");
    int count = 0;
    for (const char c : found) count += c == '\n';
    return count;
}

// The program's frame and each of its alerts.
int windowsTitledAsTheProgram() {
    return windowsTitled(programName);
}

void ThreeThousandHandOversOfMissingProjects(benchmark::State& state) {
    static testsupport::XvfbServer server;
    std::string error;
    if (!server.start(1280, 800, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        testsupport::TemporaryFolder folder;
        std::vector<std::unique_ptr<testsupport::EnvironmentScope>> homes;
        for (const char* home : { "runtime", "config", "data" }) std::filesystem::create_directory(folder.file(home));
        std::filesystem::permissions(folder.file("runtime"), std::filesystem::perms::owner_all);
        homes.push_back(
            std::make_unique<testsupport::EnvironmentScope>("XDG_RUNTIME_DIR", folder.file("runtime").c_str()));
        homes.push_back(
            std::make_unique<testsupport::EnvironmentScope>("XDG_CONFIG_HOME", folder.file("config").c_str()));
        homes.push_back(std::make_unique<testsupport::EnvironmentScope>("XDG_DATA_HOME", folder.file("data").c_str()));
        const testsupport::EnvironmentScope splash("TARVEX_SPLASH_WAIT_MS", "0");
        testsupport::BackgroundProcess program({ TARVEX_PROGRAM }, folder.file("program.txt"));
        // The transport panel shows once the start-up has started the devices.
        if (!testsupport::waitUntil([] { return windowsTitledAsTheProgram() >= 1 && windowsTitled("Transport") >= 1; },
                                    std::chrono::minutes(2), std::chrono::milliseconds(100))) {
            state.SkipWithError("the program did not show its frame and transport panel");
            break;
        }
        // Its first paint and idle work are done before the flood comes.
        std::this_thread::sleep_for(std::chrono::seconds(3));
        int handedOver = 0;
        const auto begin = std::chrono::steady_clock::now();
        for (int i = 0; i < starts; ++i) {
            win::InstanceChannel second;
            const std::string path = folder.file("missing-" + std::to_string(i) + ".tpr");
            handedOver += second.start(programName, path, error) == win::InstanceChannel::Start::handedOver;
        }
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
        const bool alerted = testsupport::waitUntil([] { return windowsTitledAsTheProgram() >= 2; }, settleTime,
                                                    std::chrono::milliseconds(20));
        const double firstAlert = std::chrono::duration<double>(std::chrono::steady_clock::now() - end).count();
        // The most shown at once: a program that stacks them grows its pile while it lives.
        int most = 0;
        const auto settled = std::chrono::steady_clock::now() + settleTime;
        while (std::chrono::steady_clock::now() < settled) {
            most = std::max(most, windowsTitledAsTheProgram());
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        const int frames = windowsTitledAsTheProgram();
        state.counters["handedOver"] = handedOver;
        state.counters["perHandOverUs"] = 1e6 * std::chrono::duration<double>(end - begin).count() / starts;
        state.counters["firstAlertAfterS"] = alerted ? firstAlert : -1.0;
        // The frame is gone when the program ended.
        state.counters["alive"] = frames >= 1 ? 1 : 0;
        state.counters["alertsShown"] = frames >= 1 ? frames - 1 : 0;
        state.counters["mostAlertsAtOnce"] = most >= 1 ? most - 1 : 0;
    }
}

}  // namespace

BENCHMARK(ThreeThousandHandOversOfMissingProjects)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

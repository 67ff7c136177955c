// Entry point of the tarvex executable: tarvex [--no-mdi] [document]

#include "app/ProgramProbe.h"
#include "app/ProgramResources.h"
#include "app/QuitSignals.h"
#include "app/TarvexApplication.h"
#include "audiocd/CdioCDGrabber.h"
#include "gui/application/UController.h"
#include "gui/resources/UResLoader.h"
#include "gui/windows/UFileDialog.h"
#include "gui/windows/UFileSelector.h"
#include "platform/win/SdlBackend.h"
#include "platform/win/WindowSystem.h"
#include "storage/FCrashLog.h"
#include "zspinterfaces/AFxAlertSink.h"
#include "zspinterfaces/AFxCrashLabels.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr const char* noMdiOption = "--no-mdi";
constexpr int exitFailure = 1;
constexpr int exitUsage = 2;
// Milliseconds the splash holds the start back at most; automated runs set it
// short (never past the framework's limit).
constexpr const char* splashWaitVariable = "TARVEX_SPLASH_WAIT_MS";

void applySplashWait(UApplication* application) {
    const char* value = std::getenv(splashWaitVariable);
    if (!value || !*value) return;
    char* end = nullptr;
    const unsigned long milliseconds = std::strtoul(value, &end, 10);
    if (*end != '\0' || value[0] == '-') return;
    application->setSplashWait(
        static_cast<std::uint32_t>(std::min<unsigned long>(milliseconds, UApplication::splashWaitLimit)));
}

}  // namespace

int main(int argc, char** argv) {
    int noMdi = 0;
    const char* document = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], noMdiOption) == 0) {
            noMdi = 1;
        } else if (argv[i][0] == '-' || document) {
            std::fprintf(stderr, "usage: tarvex [%s] [document]\n", noMdiOption);
            return exitUsage;
        } else {
            document = argv[i];
        }
    }
    FCrashLog::setApplication(TarvexApplication::programName, TARVEX_VERSION);
    FCrashLog::install();
    // Names the plug-in a faulting thread ran, and lets the engine take back a fault inside one.
    AFxCrashLabels::install();
    QuitSignals quitSignals;
    // Before anything changes the current folder.
    UApplication::setCommandLine(document);

    std::string error;
    std::unique_ptr<win::SdlBackend> backend = win::SdlBackend::create(error);
    if (!backend) {
        std::fprintf(stderr, "tarvex: %s\n", error.c_str());
        return exitFailure;
    }
    win::WindowSystem system(std::move(backend));
    UFileDialog fileDialog;
    UFileSelector::setDialog(&fileDialog);
    // Before the plug-in manager's first scan, which may have one to show.
    AFxAlertSink pluginAlerts;
    UResLoader::getDefault()->setModule(&tarvexProgramResources);
    // The one grabber of the run; it opens no drive before the import dialog initialises it.
    CdioCDGrabber cdGrabber;
    auto* application = new TarvexApplication(noMdi, TARVEX_VERSION);
    const UController* controller = application->getController();
    int status = 0;
    if (controller->isHandedOver()) {
        // The running instance opens the document; the user learns where it went, which may
        // be a display other than this one.
        std::fprintf(stderr, "tarvex: handed over to the running Tarvex (%s)\n", controller->getHandedOverTo().c_str());
    } else if (controller->isQuitting()) {
        std::fprintf(stderr, "tarvex: %s\n", controller->getStartError().c_str());
        status = exitFailure;
    } else {
        // The program tells the user in an alert once it is up; a log keeps it as well.
        if (!controller->getChannelWarning().empty())
            std::fprintf(stderr, "tarvex: no single-instance channel: %s\n", controller->getChannelWarning().c_str());
        quitSignals.setTarget(&system, controller->getFrameWindow());
        applySplashWait(application);
#ifdef TARVEX_TEST_PROBE
        const ProgramProbe probe(system);
#endif
        application->run();
        quitSignals.setTarget(nullptr, {});
    }
    application->release();
    UFileSelector::setDialog(nullptr);
    return status;
}

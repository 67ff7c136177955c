// Entry point of the tarvex executable: tarvex [--no-mdi] [document]

#include "app/ProgramResources.h"
#include "app/QuitSignals.h"
#include "app/TarvexApplication.h"
#include "gui/application/UController.h"
#include "gui/resources/UResLoader.h"
#include "platform/win/SdlBackend.h"
#include "platform/win/WindowSystem.h"
#include "storage/FCrashLog.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr const char* noMdiOption = "--no-mdi";
constexpr int exitFailure = 1;
constexpr int exitUsage = 2;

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
    UResLoader::getDefault()->setModule(&tarvexProgramResources);
    auto* application = new TarvexApplication(noMdi, TARVEX_VERSION);
    const UController* controller = application->getController();
    int status = 0;
    if (controller->isHandedOver()) {
        // The running instance opens the document.
    } else if (controller->isQuitting()) {
        std::fprintf(stderr, "tarvex: %s\n", controller->getStartError().c_str());
        status = exitFailure;
    } else {
        quitSignals.setTarget(&system, controller->getFrameWindow());
        application->run();
        quitSignals.setTarget(nullptr, {});
    }
    application->release();
    return status;
}

// The program's "Cleanup" command: the cleanup reads every project it finds,
// so no project may be open while it runs.

#include "application/PApplication.h"

#include "application/PProjectFileTypes.h"
#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "engine/MProject.h"
#include "gui/windows/UDesktop.h"
#include "project/PProjectInteraction.h"
#include "project/cleanup/PCleanupDialog.h"

namespace {

UTranslationRecord closeBeforeCleanup { PApplication::closeBeforeCleanupText };
UTranslationRecord cleanupCloseButton { "Close" };
UTranslationRecord cleanupCancelButton { "Cancel" };

}  // namespace

void PApplication::runCleanup() {
    if (projectList && projectList->getRootCount() > 0) {
        if (PProjectInteraction::alert(getTranslatedString(&closeBeforeCleanup),
                                       getTranslatedString(&cleanupCloseButton),
                                       getTranslatedString(&cleanupCancelButton)) != 1)
            return;
        UDesktop* desktop = UDesktop::get();
        if (!desktop || !desktop->closeAllWindows()) return;
        if (projectList->getRootCount() > 0) return;
    }
    FSharedHolder<PCleanupDialog> dialog(
        new PCleanupDialog({ &PProjectFileTypes::project(), &PProjectFileTypes::backup() }));
    dialog->run();
}

#include "gui/application/UProgressPump.h"

#include "collect/FDependencies.h"
#include "gui/application/UController.h"

namespace {

// A clock that wrapped counts as due.
bool isDue(std::uint32_t now, std::uint32_t last, std::uint32_t interval) {
    const auto elapsed = static_cast<std::int32_t>(now - last);
    return elapsed < 0 || elapsed > static_cast<std::int32_t>(interval);
}

}  // namespace

UWindow* UProgressPump::setDialog(UWindow* newDialog) {
    UWindow* old = dialog;
    dialog = newDialog;
    return old;
}

void UProgressPump::pump() {
    UController* controller = UController::get();
    if (!controller || running) return;
    running = true;
    const std::uint32_t now = controller->getTickCount();
    const bool wasBusy = controller->setIdleBusy(true);
    if (isDue(now, lastMessageTime, messageInterval)) {
        ++messageTurns;
        if (dialog) controller->processInputFor(dialog);
        lastMessageTime = controller->getTickCount();
    } else if (isDue(now, lastPaintTime, paintInterval)) {
        ++paintTurns;
        if (FDependencies* dependencies = FDependencies::getGlobal()) dependencies->flushDeferred(nullptr);
        controller->flushPaint();
        lastPaintTime = controller->getTickCount();
    }
    controller->setIdleBusy(wasBusy);
    running = false;
}

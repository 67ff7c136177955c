#include "project/PProjectProgressTarget.h"

#include "project/PProjectInteraction.h"

#include <utility>

PProjectProgressTarget::PProjectProgressTarget(std::string title, std::string text)
    : title(std::move(title)), text(std::move(text)) {
}

PProjectProgressTarget::~PProjectProgressTarget() {
    close();
}

int PProjectProgressTarget::endUse() {
    const int uses = UProgressTarget::endUse();
    if (uses <= 0) close();
    return uses;
}

void PProjectProgressTarget::setValue(int newPosition) {
    position = newPosition;
    PProjectInteraction* user = PProjectInteraction::current();
    if (!user || getUseCount() <= 0) return;
    if (!open) {
        user->beginAbortableProgress(title.c_str(), text.c_str(), static_cast<long long>(maximum) - minimum);
        open = true;
    }
    user->setProgress(static_cast<long long>(position) - minimum);
    if (user->progressAborted()) {
        aborted = true;
        abort();
    }
}

void PProjectProgressTarget::close() {
    if (!open) return;
    open = false;
    if (PProjectInteraction* user = PProjectInteraction::current()) user->endProgress();
}

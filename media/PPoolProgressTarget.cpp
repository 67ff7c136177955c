#include "media/PPoolProgressTarget.h"

#include "media/PPoolInteraction.h"

#include <algorithm>
#include <utility>

PPoolProgressTarget::PPoolProgressTarget(std::string title, std::string message)
    : title(std::move(title)), message(std::move(message)) {
}

PPoolProgressTarget::~PPoolProgressTarget() {
    close();
}

int PPoolProgressTarget::beginUse() {
    const int uses = UProgressTarget::beginUse();
    PPoolInteraction* user = PPoolInteraction::current();
    if (uses == 1 && user && !open) {
        user->beginProgress(title.c_str(), message.c_str(), steps, true);
        open = true;
        shownSteps = 0;
    }
    return uses;
}

int PPoolProgressTarget::endUse() {
    const int uses = UProgressTarget::endUse();
    if (uses <= 0) close();
    return uses;
}

void PPoolProgressTarget::setValue(int newPosition) {
    position = newPosition;
    PPoolInteraction* user = PPoolInteraction::current();
    if (!open || !user) return;
    const long long span = static_cast<long long>(maximum) - minimum;
    const long long done = static_cast<long long>(position) - minimum;
    const int step = span <= 0 ? steps : static_cast<int>(std::min<long long>(steps, done * steps / span));
    while (shownSteps < step) {
        user->advanceProgress();
        ++shownSteps;
    }
    if (user->progressAborted()) {
        aborted = true;
        abort();
    }
}

void PPoolProgressTarget::close() {
    if (!open) return;
    open = false;
    if (PPoolInteraction* user = PPoolInteraction::current()) user->endProgress();
}

// The audio functions carried by their own classes, registered with the
// audio functions' dispatcher by name at start-up: the offline processes,
// analyses and detection, and the process history of an event's clip.

#include "audio/MAudioEvent.h"
#include "audio/PAudioClip.h"
#include "audio/editors/PAudioFunctions.h"
#include "audio/editors/PAudioProcessFunctions.h"
#include "audio/editors/PEditHistoryPanel.h"
#include "collect/FInitializer.h"
#include "timeedit/MTimeView.h"

namespace {

int offlineProcess(PAudioFunctions& functions, GAction* action, bool perform, bool query) {
    const PAudioProcessFunctions::Kind kind = PAudioProcessFunctions::kindOf(action);
    if (kind == PAudioProcessFunctions::notHandled) return PAudioProcessFunctions::nothing;
    PEventTargetList targets;
    if (!functions.collectTargets(targets, false, PAudioProcessFunctions::wantsTopLevelOnly(kind)))
        return PAudioProcessFunctions::refused;
    PAudioProcessFunctions::Request request;
    request.action = action;
    request.perform = perform;
    request.query = query;
    for (const PEventTarget& target : targets) request.targets.push_back({ target.getEvent(), target.getContext() });
    request.hasRange = functions.hasRangeSelection();
    request.rangeStart = functions.getRangeStart();
    request.rangeEnd = functions.getRangeEnd();
    request.view = functions.getView();
    return PAudioProcessFunctions::processEvents(request);
}

// The history of the first selected event's clip.
int openProcessHistory(PAudioFunctions& functions, GAction*, bool, bool query) {
    PEventTargetList targets;
    if (!functions.collectTargets(targets, true, true)) return PAudioProcessFunctions::refused;
    PAudioClip* clip = targets.front().getEvent()->getClip();
    if (!clip) return PAudioProcessFunctions::refused;
    if (!query) PEditHistoryPanel::openFor(clip);
    return PAudioProcessFunctions::done;
}

bool registerHandlers() {
    PAudioFunctions::setExtraHandler(PAudioFunctions::offlineProcessEntry, &offlineProcess);
    PAudioFunctions::setExtraHandler(PAudioFunctions::openProcessHistoryName, &openProcessHistory);
    return true;
}

const FInitializer handlersHook(&registerHandlers, "PAudioFunctionHandlers");

}  // namespace

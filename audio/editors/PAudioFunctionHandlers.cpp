// The audio functions carried by their own classes, registered with the
// audio functions' dispatcher by name at start-up: the offline processes,
// analyses and detection, the process history of an event's clip, regions
// and parts, bounce and freeze.

#include "audio/MAudioEvent.h"
#include "audio/MAudioPartEvent.h"
#include "audio/PAudioClip.h"
#include "audio/editors/PAudioEditRequest.h"
#include "audio/editors/PAudioFunctions.h"
#include "audio/editors/PAudioProcessFunctions.h"
#include "audio/editors/PBounceFunctions.h"
#include "audio/editors/PEditHistoryPanel.h"
#include "audio/editors/PRegionFunctions.h"
#include "collect/CmIterator.h"
#include "collect/FInitializer.h"
#include "graphed/GSelection.h"
#include "timeedit/MTimeView.h"

#include <functional>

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

// The selected events as a request of the region, part, bounce and freeze functions.
PAudioEditRequest requestFrom(PAudioFunctions& functions, GAction* action, bool perform, bool query) {
    PAudioEditRequest request;
    PEventTargetList targets;
    functions.collectTargets(targets, false, false);
    for (const PEventTarget& target : targets) request.addTarget(target.getEvent(), target.getContext());
    request.context = functions.getView() ? functions.getView()->getContext() : nullptr;
    request.hasRange = functions.hasRangeSelection();
    request.rangeStart = functions.getRangeStart();
    request.rangeEnd = functions.getRangeEnd();
    request.action = action;
    request.perform = perform;
    request.query = query;
    return request;
}

// "Dissolve Part" takes the selected parts themselves, not the events inside them.
PAudioEditRequest partRequestFrom(PAudioFunctions& functions, GAction* action, bool perform, bool query) {
    PAudioEditRequest request = requestFrom(functions, action, perform, query);
    request.targets.clear();
    MTimeView* view = functions.getView();
    GSelection* selection = view ? view->getSelection() : nullptr;
    if (!selection) return request;
    for (auto walk = selection->createIterator(); !walk->isDone();)
        if (auto* part = dynamic_cast<MAudioPartEvent*>(walk->next()))
            request.addTarget(part, functions.contextFor(part));
    return request;
}

int dissolveParts(PAudioFunctions& functions, GAction* action, bool perform, bool query) {
    const PAudioEditRequest request = partRequestFrom(functions, action, perform, query);
    return PRegionFunctions(request).dissolveParts() ? PAudioProcessFunctions::done : PAudioProcessFunctions::refused;
}

template <typename Functions>
PAudioFunctions::ExtraHandler handlerOf(bool (Functions::*function)()) {
    return [function](PAudioFunctions& functions, GAction* action, bool perform, bool query) {
        const PAudioEditRequest request = requestFrom(functions, action, perform, query);
        Functions carrier(request);
        return (carrier.*function)() ? PAudioProcessFunctions::done : PAudioProcessFunctions::refused;
    };
}

bool registerHandlers() {
    PAudioFunctions::setExtraHandler(PAudioFunctions::bounceName, handlerOf(&PBounceFunctions::bounce));
    PAudioFunctions::setExtraHandler(PAudioFunctions::freezeEditsName, handlerOf(&PBounceFunctions::freezeEdits));
    PAudioFunctions::setExtraHandler(PAudioFunctions::eventAsRegionName, handlerOf(&PRegionFunctions::eventAsRegion));
    PAudioFunctions::setExtraHandler(PAudioFunctions::eventsFromRegionsName,
                                     handlerOf(&PRegionFunctions::eventsFromRegions));
    for (const char* detected :
         { "Strip Silence", "Regions from Detect Silence", "Events+Regions from Detect Silence" })
        PAudioFunctions::setExtraHandler(detected, handlerOf<PRegionFunctions>(&PRegionFunctions::addDetectedRegions));
    PAudioFunctions::setExtraHandler("Events to Part", handlerOf(&PRegionFunctions::eventsToPart));
    PAudioFunctions::setExtraHandler("Dissolve Part", &dissolveParts);
    PAudioFunctions::setExtraHandler(PAudioFunctions::offlineProcessEntry, &offlineProcess);
    PAudioFunctions::setExtraHandler(PAudioFunctions::openProcessHistoryName, &openProcessHistory);
    return true;
}

const FInitializer handlersHook(&registerHandlers, "PAudioFunctionHandlers");

}  // namespace

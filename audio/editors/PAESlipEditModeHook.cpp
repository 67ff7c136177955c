#include "audio/editors/PAESlipEditModeHook.h"

#include "audio/MAudioEvent.h"
#include "collect/FClass.h"
#include "engine/MContext.h"
#include "tools/PSlipEventManipulator.h"
#include "transport/TTime.h"
#include "transport/TTimeDomain.h"
#include "transport/TransportDevice.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(PAESlipEditModeHook, GManipulationHook, 0)

// The slip manipulator keeps the model as it was until the drag ends, so the
// offset the content has reached is read from it while it runs.
void PAESlipEditModeHook::onPhase(GManipulator* manipulator, const UPoint&) {
    if (!event || !context) return;
    double offset = event->getOffset();
    if (auto* slip = dynamic_cast<PSlipEventManipulator*>(manipulator); slip && slip->getEvent() == event)
        offset = slip->getLiveOffset();
    const double position = syncPointPosition(offset);
    if (position != lastShown) show(position);
    lastShown = position;
}

void PAESlipEditModeHook::attachWhileEditing(GManipulator* made, MContext* context) {
    TransportDevice* device = TransportDevice::get();
    auto* slip = dynamic_cast<PSlipEventManipulator*>(made);
    auto* event = slip ? dynamic_cast<MAudioEvent*>(slip->getEvent()) : nullptr;
    if (!event || !context || !device || !device->isEditMode() || !device->isStopped()) return;
    slip->addHook(new PAESlipEditModeHook(context, event));
}

double PAESlipEditModeHook::syncPointPosition(double offset) const {
    const double syncPoint = event->getStoredSnapPoint();
    const double relative = syncPoint > offset ? std::min(syncPoint - offset, event->getLength()) : 0.0;
    return context->eventToGlobal(event, relative);
}

void PAESlipEditModeHook::show(double seconds) {
    if (TransportDevice* device = TransportDevice::get())
        device->showPosition(TTime(TTimeDomain::secondsDomain, seconds));
}

#include "automation/MAutomation.h"

#include "automation/MAutomationTrack.h"
#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(MAutomation, PAutomation, 0)

// A controller that goes takes the track's binding with it.
void MAutomation::controllerRemoved(PController* removed) {
    if (removed != controller) return;
    controller = nullptr;
    if (track) track->clearChannel();
}

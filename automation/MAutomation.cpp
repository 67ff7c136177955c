#include "automation/MAutomation.h"

#include "automation/MAutomationTrack.h"
#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(MAutomation, PAutomation, 0)

void MAutomation::controllerRemoved(PController* removed) {
    if (removed != getController()) return;
    PAutomation::controllerRemoved(removed);
    if (track) track->clearChannel();
}

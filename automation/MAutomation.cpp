#include "automation/MAutomation.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(MAutomation, PAutomation, 0)

void MAutomation::controllerRemoved(PController* removed) {
    if (removed == controller) controller = nullptr;
}

#include "engine/MSizeEndCommand.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(MSizeEndCommand, MSizeCommand, 0)

MSizeEndCommand::MSizeEndCommand(MEvent* event, const MContext* context, double newEnd, const double* referenceStart)
    : MSizeCommand(event, context) {
    computeEnd(context, newEnd, referenceStart);
}

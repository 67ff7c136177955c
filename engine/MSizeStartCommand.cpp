#include "engine/MSizeStartCommand.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(MSizeStartCommand, MSizeCommand, 0)

MSizeStartCommand::MSizeStartCommand(MEvent* event, const MContext* context, double newStart)
    : MSizeCommand(event, context) {
    computeStart(context, newStart);
}

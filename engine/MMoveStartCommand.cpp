#include "engine/MMoveStartCommand.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(MMoveStartCommand, MSizeStartCommand, 0)

MMoveStartCommand::MMoveStartCommand(MEvent* event, const MContext* context, double newStart)
    : MSizeStartCommand(event, context, newStart) {
    setFlag(offsetApplies, false);
}

#include "engine/TSigMoveCommand.h"

#include "collect/FClass.h"
#include "transport/TSignatureAccessor.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTimeSignature.h"

TARVEX_DEFINE_CLASS(TSigMoveCommand, MCommand, 0)

TSigMoveCommand::TSigMoveCommand(TSignatureTrack* track, std::int32_t position, std::int32_t target)
    : position(position), target(target), track(track) {
    if (track) track->retain();
}

TSigMoveCommand::TSigMoveCommand(const TSigMoveCommand& other)
    : MCommand(other), position(other.position), target(other.target), track(other.track) {
    if (track) track->retain();
}

TSigMoveCommand::~TSigMoveCommand() {
    if (track) track->release();
}

void TSigMoveCommand::doIt() {
    TSignatureAccessor accessor(track, TSignatureAccessor::writeMode);
    const TTimeSignature* signature = accessor.findAt(position);
    if (!signature) {
        if (getState() == newState) setFlag(keepForUndoFlag, false);
        return;
    }
    const std::int16_t numerator = signature->numerator;
    const std::int16_t denominator = signature->denominator;
    if (!accessor.remove(position)) return;
    const std::int32_t inserted = accessor.insert(target, numerator, denominator);
    if (inserted <= 0) {
        // The target refused it: the signature goes back where it was, and the move is no step.
        accessor.insert(position, numerator, denominator);
        if (getState() == newState) setFlag(keepForUndoFlag, false);
        return;
    }
    target = position;
    position = inserted;
}

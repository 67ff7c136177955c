#include "engine/TSigRemoveCommand.h"

#include "collect/FClass.h"
#include "transport/TSignatureAccessor.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTimeSignature.h"

TARVEX_DEFINE_CLASS(TSigRemoveCommand, MCommand, 0)

TSigRemoveCommand::TSigRemoveCommand(TSignatureTrack* track, std::int32_t position) : position(position), track(track) {
    if (track) track->retain();
}

TSigRemoveCommand::TSigRemoveCommand(const TSigRemoveCommand& other)
    : MCommand(other),
      position(other.position),
      numerator(other.numerator),
      denominator(other.denominator),
      track(other.track) {
    if (track) track->retain();
}

TSigRemoveCommand::~TSigRemoveCommand() {
    if (track) track->release();
}

void TSigRemoveCommand::removeSignature() {
    TSignatureAccessor accessor(track, TSignatureAccessor::writeMode);
    const TTimeSignature* signature = accessor.findAt(position);
    if (signature) {
        numerator = signature->numerator;
        denominator = signature->denominator;
    }
    // Nothing there: nothing to undo either.
    if ((!signature || !accessor.remove(position)) && getState() == newState) setFlag(keepForUndoFlag, false);
}

void TSigRemoveCommand::insertSignature() {
    TSignatureAccessor accessor(track, TSignatureAccessor::writeMode);
    // Tick 0 always holds a signature, so a good insertion answers a later position.
    const std::int32_t inserted = accessor.insert(position, numerator, denominator);
    if (inserted > 0)
        position = inserted;
    else if (getState() == newState)
        setFlag(keepForUndoFlag, false);
}

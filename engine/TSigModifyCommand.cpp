#include "engine/TSigModifyCommand.h"

#include "collect/FClass.h"
#include "transport/TSignatureAccessor.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTimeSignature.h"

TARVEX_DEFINE_CLASS(TSigModifyCommand, MCommand, 0)

TSigModifyCommand::TSigModifyCommand(TSignatureTrack* track, std::int32_t position, std::int16_t numerator,
                                     std::int16_t denominator)
    : position(position), numerator(numerator), denominator(denominator), track(track) {
    if (track) track->retain();
}

TSigModifyCommand::TSigModifyCommand(const TSigModifyCommand& other)
    : MCommand(other),
      position(other.position),
      numerator(other.numerator),
      denominator(other.denominator),
      track(other.track) {
    if (track) track->retain();
}

TSigModifyCommand::~TSigModifyCommand() {
    if (track) track->release();
}

void TSigModifyCommand::doIt() {
    TSignatureAccessor accessor(track, TSignatureAccessor::writeMode);
    const TTimeSignature* signature = accessor.findAt(position);
    if (!signature) {
        if (getState() == newState) setFlag(keepForUndoFlag, false);
        return;
    }
    const std::int16_t oldNumerator = signature->numerator;
    const std::int16_t oldDenominator = signature->denominator;
    if (!accessor.modify(position, numerator, denominator)) {
        if (getState() == newState) setFlag(keepForUndoFlag, false);
        return;
    }
    numerator = oldNumerator;
    denominator = oldDenominator;
}

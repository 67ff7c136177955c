#include "engine/TSigInsertCommand.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(TSigInsertCommand, TSigRemoveCommand, 0)

TSigInsertCommand::TSigInsertCommand(TSignatureTrack* track, std::int32_t position, std::int16_t numerator,
                                     std::int16_t denominator)
    : TSigRemoveCommand(track, position) {
    this->numerator = numerator;
    this->denominator = denominator;
}

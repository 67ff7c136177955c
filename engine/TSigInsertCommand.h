#pragma once

// Inserts a time signature; undo removes it.

#include "engine/TSigRemoveCommand.h"

class TSigInsertCommand : public TSigRemoveCommand {
    TARVEX_CLASS(TSigInsertCommand)

    TSigInsertCommand() = default;
    TSigInsertCommand(TSignatureTrack* track, std::int32_t position, std::int16_t numerator, std::int16_t denominator);

    CmObject* clone() const override { return new TSigInsertCommand(*this); }
    void doIt() override { insertSignature(); }
    void undoIt() override { removeSignature(); }
};

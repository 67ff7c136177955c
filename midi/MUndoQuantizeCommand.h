#pragma once

// "Undo Quantize": returns every quantized note of the part to where it was played.

#include "engine/MMacroCommand.h"

class MMidiPartEvent;

class MUndoQuantizeCommand : public MMacroCommand {
    TARVEX_CLASS(MUndoQuantizeCommand)

    MUndoQuantizeCommand() = default;
    explicit MUndoQuantizeCommand(MMidiPartEvent* part);
    MUndoQuantizeCommand(const MUndoQuantizeCommand& other) = default;

    CmObject* clone() const override { return new MUndoQuantizeCommand(*this); }
};

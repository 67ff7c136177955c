#pragma once

// "Freeze Quantize": makes where the notes of the part are now where they were played.

#include "engine/MMacroCommand.h"

class MMidiPartEvent;

class MFreezeQuantizeCommand : public MMacroCommand {
    TARVEX_CLASS(MFreezeQuantizeCommand)

    MFreezeQuantizeCommand() = default;
    explicit MFreezeQuantizeCommand(MMidiPartEvent* part);
    MFreezeQuantizeCommand(const MFreezeQuantizeCommand& other) = default;

    CmObject* clone() const override { return new MFreezeQuantizeCommand(*this); }
};

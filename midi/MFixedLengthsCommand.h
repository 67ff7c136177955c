#pragma once

// "Fixed Lengths": gives the notes of the part one length.

#include "engine/MMacroCommand.h"

class MMidiPartEvent;

class MFixedLengthsCommand : public MMacroCommand {
    TARVEX_CLASS(MFixedLengthsCommand)

    MFixedLengthsCommand() = default;
    // The length is in the part's time domain.
    MFixedLengthsCommand(MMidiPartEvent* part, double length);
    MFixedLengthsCommand(const MFixedLengthsCommand& other) = default;

    CmObject* clone() const override { return new MFixedLengthsCommand(*this); }
};

#pragma once

// "Quantize Ends": moves the played end of every note of the part to the
// nearest line of the current quantize (to the next line when that would not
// lie after the start), changing the length.

#include "engine/MMacroCommand.h"

class MContext;
class MMidiPartEvent;

class MQuantizeEndsCommand : public MMacroCommand {
    TARVEX_CLASS(MQuantizeEndsCommand)

    MQuantizeEndsCommand() = default;
    MQuantizeEndsCommand(MMidiPartEvent* part, const MContext* context);
    MQuantizeEndsCommand(const MQuantizeEndsCommand& other) = default;

    CmObject* clone() const override { return new MQuantizeEndsCommand(*this); }
};

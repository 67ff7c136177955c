#pragma once

// "Delete Doubles": removes every note that starts together with an earlier
// note of the same note number (channel, velocity and length not compared).

#include "engine/MMacroCommand.h"

class MMidiPartEvent;

class MDeleteDoublesCommand : public MMacroCommand {
    TARVEX_CLASS(MDeleteDoublesCommand)

    MDeleteDoublesCommand() = default;
    explicit MDeleteDoublesCommand(MMidiPartEvent* part);
    MDeleteDoublesCommand(const MDeleteDoublesCommand& other) = default;

    CmObject* clone() const override { return new MDeleteDoublesCommand(*this); }
};

#pragma once

// "Legato": stretches every note of the part to the next note that starts
// later, by the "Legato Overlap" of the MIDI setup (one tick short of a next
// note of the same pitch); the last notes reach the next bar line, at most
// the part end.

#include "engine/MMacroCommand.h"

class MContext;
class MMidiPartEvent;

class MLegatoCommand : public MMacroCommand {
    TARVEX_CLASS(MLegatoCommand)

    MLegatoCommand() = default;
    // The context is the level that holds the part event.
    MLegatoCommand(MMidiPartEvent* part, const MContext* context);
    MLegatoCommand(const MLegatoCommand& other) = default;

    CmObject* clone() const override { return new MLegatoCommand(*this); }

    // The new length of a note reaching target, by the rule table.
    static double legatoLength(double start, double length, double target, double overlap, bool samePitch);
};

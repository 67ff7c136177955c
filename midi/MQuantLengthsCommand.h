#pragma once

// "Quantize Lengths": snaps the played length of the part's notes with a
// length snap, or gives them one fixed length.

#include "engine/MMacroCommand.h"

class MContext;
class MMidiNote;
class MMidiPartEvent;
class PMidiLengthSnap;

class MQuantLengthsCommand : public MMacroCommand {
    TARVEX_CLASS(MQuantLengthsCommand)

    MQuantLengthsCommand() = default;
    MQuantLengthsCommand(MMidiPartEvent* part, const PMidiLengthSnap* snap, const MContext* context);
    // The length is in the part's time domain.
    MQuantLengthsCommand(MMidiPartEvent* part, double length, const MContext* context);
    MQuantLengthsCommand(const MQuantLengthsCommand& other) = default;

    CmObject* clone() const override { return new MQuantLengthsCommand(*this); }

private:
    // The new length of a note, in the part's domain.
    using LengthOf = double (*)(const void* rule, const MContext& inner, const MMidiNote* note);
    void build(MMidiPartEvent* part, const MContext* context, LengthOf lengthOf, const void* rule);
};

#pragma once

// "Quantize": moves the notes of a part to the nearest line of the current
// quantize, starting from where each note was played, skipping notes within
// the "Non Quantize" distance, adding the "Random Quantize" offset, and
// never moving a note before the start of any part that shows the same data.

#include "engine/MMacroCommand.h"

class MContext;
class MMidiPartEvent;

class MQuantizeCommand : public MMacroCommand {
    TARVEX_CLASS(MQuantizeCommand)

    static constexpr const char* startUpHookName { "MQuantizeCommand" };
    // The tolerance that stands for a "Non Quantize" of 0.
    static constexpr double smallestTolerance { 0.00001 };
    // The pseudo-random numbers run 0..randomRange.
    static constexpr int randomRange { 32767 };

    MQuantizeCommand() = default;
    // The context is the level that holds the part event.
    MQuantizeCommand(MMidiPartEvent* part, const MContext* context);
    MQuantizeCommand(const MQuantizeCommand& other) = default;

    CmObject* clone() const override { return new MQuantizeCommand(*this); }

    // Seeds the random offsets; the start-up hook uses the clock.
    static void seedRandom(unsigned seed);
    static bool startUp();
    // Where a shared copy may not be crossed: the largest content offset of
    // the part events showing the node.
    static double boundaryOf(MMidiPartEvent* part);

private:
    static int nextRandom();
};

#pragma once

// Clears the events of a node that placed events now cover (the editors'
// mode without overlaps): covered events are cut back, cut in two or
// removed. An event that answers 1 to "Should Keep Overlaps" is left alone.
// The commands are worked out on the first do; undo and redo replay them.

#include "engine/MMacroCommand.h"

#include <vector>

class MContext;

class MRemoveOverlapsPostCommand : public MMacroCommand {
    TARVEX_CLASS(MRemoveOverlapsPostCommand)

    static constexpr const char* shouldKeepOverlapsMessage { "Should Keep Overlaps" };
    static constexpr const char* othersAttribute { "Others" };
    // The lower bound the placed events' span starts from: five days.
    static constexpr double farEnd { 432000.0 };

    MRemoveOverlapsPostCommand() = default;
    // Clears a global range of the context's node. The context is used
    // during the first do only; the caller keeps it alive until then.
    MRemoveOverlapsPostCommand(MContext* context, double rangeStart, double rangeLength)
        : context(context), rangeStart(rangeStart), rangeLength(rangeLength) { }
    MRemoveOverlapsPostCommand(MContext* context, MEvent* placed) : context(context) { addEvent(placed); }
    MRemoveOverlapsPostCommand(const MRemoveOverlapsPostCommand& other) = default;

    CmObject* clone() const override { return new MRemoveOverlapsPostCommand(*this); }
    void doIt() override;

    void addEvent(MEvent* event) { placed.push_back(event); }

private:
    void clearRange();
    void trimCovered();
    bool isPlaced(const MEvent* event) const;
    void appendCommandsFor(MEvent* covered, double start, double end, const MEvent* placedEvent);
    void appendEnclosingSplit(MEvent* covered, double start, double end);

    MContext* context { nullptr };  // not owned
    double rangeStart { 0.0 };
    double rangeLength { 0.0 };
    std::vector<MEvent*> placed;  // not owned
};

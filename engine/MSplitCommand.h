#pragma once

// Splits an event at one or more global times into pieces that replace it.
// The pieces are made on the first do; later dos repeat the replacement.

#include "engine/MReplaceCommand.h"

#include <vector>

class MContext;

class MSplitCommand : public MReplaceCommand {
    TARVEX_CLASS(MSplitCommand)

    MSplitCommand() = default;
    // The event of the context's node, split at the position (and those added).
    MSplitCommand(MEvent* event, const MContext* context, double position);
    // A split whose pieces the caller made; takes over all three references.
    MSplitCommand(MDataNode* node, MEvent* oldEvent, MEvent* left, MEvent* right);
    MSplitCommand(const MSplitCommand& other);
    ~MSplitCommand() override;

    CmObject* clone() const override { return new MSplitCommand(*this); }
    void doIt() override;

    // Kept ascending; a position already held is ignored.
    void addPosition(double position);
    const std::vector<double>& getPositions() const { return positions; }

private:
    bool makePieces();

    MContext* context { nullptr };  // retained copy
    std::vector<double> positions;
};

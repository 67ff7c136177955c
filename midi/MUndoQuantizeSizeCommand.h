#pragma once

// Returns a note to its played start and length (both shifts become 0);
// undoing puts the quantized values and the shifts back.

#include "engine/MCommand.h"

class MMidiNote;

class MUndoQuantizeSizeCommand : public MCommand {
    TARVEX_CLASS(MUndoQuantizeSizeCommand)

    MUndoQuantizeSizeCommand() = default;
    MUndoQuantizeSizeCommand(MMidiNote* note, MDataNode* node) : note(note), node(node) { }

    CmObject* clone() const override { return new MUndoQuantizeSizeCommand(*this); }
    void getAffectedObjects(NodeList* nodes, EventList* events) const override;
    void doIt() override;
    void undoIt() override;

private:
    MMidiNote* note { nullptr };  // not owned
    MDataNode* node { nullptr };  // not owned
    double savedStart { 0.0 };
    double savedLength { 0.0 };
    double savedStartShift { 0.0 };
    double savedLengthShift { 0.0 };
};

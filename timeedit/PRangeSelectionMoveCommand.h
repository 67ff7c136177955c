#pragma once
// Makes the place of a time editor's range selection part of an undo step:
// undoing "Move Range" or "Duplicate Range" also puts the range selection
// back where it was. Do and undo swap its two states.
#include "engine/MCommand.h"
#include <memory>

class PRangeSelection;

class PRangeSelectionMoveCommand : public MCommand {
    TARVEX_CLASS(PRangeSelectionMoveCommand)

    static constexpr const char* editorClassName { "PTimeEditor" };

    PRangeSelectionMoveCommand();
    // Takes over the two states (copies of the selection before and after the move).
    PRangeSelectionMoveCommand(CmObject* model, PRangeSelection* before, PRangeSelection* after);
    ~PRangeSelectionMoveCommand() override;

    CmObject* clone() const override { return nullptr; }
    void getAffectedObjects(NodeList*, EventList*) const override { }
    void doIt() override;
    void undoIt() override { doIt(); }

private:
    CmObject* model { nullptr };  // not retained
    PRangeSelection* toSet { nullptr };  // owned
    PRangeSelection* other { nullptr };  // owned
};

#pragma once

// Makes a note's current start and length its played ones (both shifts
// become 0); undoing puts the shifts back.

#include "engine/MCommand.h"

class MMidiNote;

class MNoteFreezeCommand : public MCommand {
    TARVEX_CLASS(MNoteFreezeCommand)

    MNoteFreezeCommand() = default;
    MNoteFreezeCommand(MMidiNote* note, MDataNode* node) : note(note), node(node) { }

    CmObject* clone() const override { return new MNoteFreezeCommand(*this); }
    void getAffectedObjects(NodeList* nodes, EventList* events) const override;
    void doIt() override;
    void undoIt() override;

private:
    MMidiNote* note { nullptr };  // not owned
    MDataNode* node { nullptr };  // not owned
    double savedStartShift { 0.0 };
    double savedLengthShift { 0.0 };
};

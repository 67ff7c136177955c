#pragma once

// Moves a note's start, or changes its length, while keeping its played
// value (value + shift) where it was; by exchange, so undo and redo are the
// same step.

#include "engine/MCommand.h"

#include <cstdint>

class MMidiNote;

class MNoteQuantizeCommand : public MCommand {
    TARVEX_CLASS(MNoteQuantizeCommand)

    static constexpr std::int32_t startMode { 0 };
    static constexpr std::int32_t lengthMode { 1 };

    MNoteQuantizeCommand() = default;
    MNoteQuantizeCommand(MMidiNote* note, MDataNode* node, double value, std::int32_t mode)
        : note(note), node(node), value(value), mode(mode) { }

    CmObject* clone() const override { return new MNoteQuantizeCommand(*this); }
    void getAffectedObjects(NodeList* nodes, EventList* events) const override;
    void doIt() override;
    void undoIt() override { doIt(); }

    double getValue() const { return value; }
    std::int32_t getMode() const { return mode; }

private:
    MMidiNote* note { nullptr };  // not owned
    MDataNode* node { nullptr };  // not owned
    double value { 0.0 };
    std::int32_t mode { startMode };
};

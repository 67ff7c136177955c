#pragma once

// The base of the commands that change one value of one MIDI event by
// exchange: doing stores the event's previous value in place of the new
// one, so undo and redo are the same step. The event's setter decides what a
// value outside its range does.

#include "engine/MCommand.h"

#include <cstdint>

class MMidiEvent;

class MMidiValueCommand : public MCommand {
    TARVEX_CLASS(MMidiValueCommand)

    MMidiValueCommand() = default;
    MMidiValueCommand(MMidiEvent* event, MDataNode* node, std::int32_t value)
        : event(event), node(node), value(value) { }

    void getAffectedObjects(NodeList* nodes, EventList* events) const override;
    void doIt() override;
    void undoIt() override { doIt(); }

    // The new value before the first doIt, the value replaced after each step.
    std::int32_t getValue() const { return value; }
    MMidiEvent* getEvent() const { return event; }

protected:
    virtual int readValue(const MMidiEvent* from) const = 0;
    virtual void writeValue(MMidiEvent* to, int newValue) const = 0;

private:
    MMidiEvent* event { nullptr };  // not owned
    MDataNode* node { nullptr };  // not owned
    std::int32_t value { 0 };
};

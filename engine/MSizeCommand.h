#pragma once

// Gives an event a new start, length and offset (each when its flag is set)
// by exchange: doing stores the event's previous three values in place of
// the new ones, so undo and redo are the same operation.

#include "engine/MCommand.h"

class MContext;

class MSizeCommand : public MCommand {
    TARVEX_CLASS(MSizeCommand)

    static constexpr std::uint16_t startApplies { classFlag8 };
    static constexpr std::uint16_t lengthApplies { classFlag10 };
    static constexpr std::uint16_t offsetApplies { classFlag20 };

    MSizeCommand() = default;
    // The start is local; length and offset in the event's own domain. All three apply.
    MSizeCommand(MEvent* event, MDataNode* node, double start, double length, double offset);

    CmObject* clone() const override { return new MSizeCommand(*this); }
    void getAffectedObjects(NodeList* nodes, EventList* events) const override;
    void doIt() override;
    void undoIt() override { doIt(); }

    double getStoredStart() const { return start; }
    double getStoredLength() const { return length; }
    double getStoredOffset() const { return offset; }
    // The values a domain conversion computes after construction.
    void setLengthValue(double value) { length = value; }
    void setOffsetValue(double value) { offset = value; }

protected:
    // The event's values, for the constructors of the subclasses.
    MSizeCommand(MEvent* event, const MContext* context);
    // The new start with the end and the content kept in place.
    void computeStart(const MContext* context, double newStart);
    // The new end measured from the reference start (or the event's).
    void computeEnd(const MContext* context, double newEnd, const double* referenceStart);

    double start { 0.0 };
    double length { 0.0 };
    double offset { 0.0 };
    MEvent* event { nullptr };  // not owned
    MDataNode* node { nullptr };
};

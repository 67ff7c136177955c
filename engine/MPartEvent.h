#pragma once

// An event that places a data node in time: it stores its start and length,
// holds its node (registered as one of the node's referrers) and knows the
// list node that holds it.

#include "engine/MEvent.h"

class MPartEvent : public MEvent {
    TARVEX_CLASS(MPartEvent)

    // Start 0, length 0, no node, no parent.
    MPartEvent() = default;
    // The kept flags, start and length; shares the node; no parent.
    MPartEvent(const MPartEvent& other);
    // Leaves the node's referrers and releases it.
    ~MPartEvent() override;

    CmObject* clone() const override { return new MPartEvent(*this); }

    void setStart(double value) override { start = value; }
    double getStart() const override { return start; }
    void setLength(double value) override { length = value; }
    double getLength() const override { return length; }
    // Leaves the old node's referrers and releases it; retains the new one and joins its referrers.
    bool setNode(MDataNode* node) override;
    MDataNode* getNode() const override { return node; }
    MListNode* getParent() const override { return parent; }
    void setParent(MListNode* list) override { parent = list; }
    // Splits the contents too: children across the time are split, the others
    // go whole to the side they start on.
    bool split(MContext* context, double time, MEvent*& left, MEvent*& right) override;
    // Both parts joined into a new one, or null.
    MEvent* glue(MContext* context, MEvent* other) override;
    bool isPart() const override { return true; }

    // The split of an event with a node, splitting children that cross the
    // time when splitChildren is set.
    bool splitDeep(MContext* context, double time, MEvent*& left, MEvent*& right, bool splitChildren);

    // Children starting within this distance of a split time count as starting at it.
    static constexpr double splitTolerance { 1e-5 };
    static constexpr double glueTolerance { 1e-6 };

private:
    MEvent* makeEmptyPiece(MDataNode* pieceNode) const;
    void appendLaterChildren(MContext* context, MEvent* later, double laterStart, MContext& joinedContext,
                             MAccessor& accessor);
    void distributeChildren(MContext* context, double time, MEvent* left, MEvent* right, bool splitChildren);

    MListNode* parent { nullptr };  // not retained: it holds this event
    double start { 0.0 };
    double length { 0.0 };
    MDataNode* node { nullptr };  // retained
};

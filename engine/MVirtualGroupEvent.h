#pragma once

// The event of a virtual group: it has no place on the time line; its node
// lists the members, and selecting it selects them all.

#include "engine/MEvent.h"

class MVirtualGroup;

class MVirtualGroupEvent : public MEvent {
    TARVEX_CLASS(MVirtualGroupEvent)

    MVirtualGroupEvent();
    // A new group node of the name (or none).
    explicit MVirtualGroupEvent(const char* name);
    // The flags, the parent and the same group node.
    MVirtualGroupEvent(const MVirtualGroupEvent& other);
    ~MVirtualGroupEvent() override;

    CmObject* clone() const override { return new MVirtualGroupEvent(*this); }
    // The group node's form alone.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    void setStart(double) override { }
    double getStart() const override { return 0.0; }
    void setLength(double) override { }
    double getLength() const override { return 0.0; }
    void setSelected(bool on) override;
    bool setNode(MDataNode* node) override;
    MDataNode* getNode() const override;
    MAccessor* createAccessor(int mode) const override;
    MListNode* getParent() const override { return parent; }
    void setParent(MListNode* list) override { parent = list; }

    MVirtualGroup* getGroup() const { return group; }

private:
    MListNode* parent { nullptr };  // not owned
    MVirtualGroup* group { nullptr };  // one reference
};

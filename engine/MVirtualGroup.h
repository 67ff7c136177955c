#pragma once

// The data node of a virtual group: the member events, which stay in their
// own nodes anywhere in the project. Each member carries the event flag of
// group membership while the group is in the model.

#include "collect/CmLinkedList.h"
#include "engine/MDataNode.h"

class MVirtualGroup : public MDataNode {
    TARVEX_CLASS(MVirtualGroup)

    MVirtualGroup();
    explicit MVirtualGroup(const char* name);
    // The attributes and the same members.
    MVirtualGroup(const MVirtualGroup& other);

    CmObject* clone() const override { return new MVirtualGroup(*this); }
    // The node, then the members; reading marks the members again.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    int getEventCount() const override { return members.getCount(); }
    MEvent* getEventAt(int index) const override;
    MAccessor* createAccessor(int mode) override;
    bool onActivate() override { return true; }
    bool onDeactivate() override { return true; }
    // Refuses an event that is already in a group.
    bool insertEvent(MEvent* event) override;
    bool removeEvent(MEvent* event) override;
    bool retainsEvents() const override { return true; }
    bool containsEvent(const MEvent* event) const { return indexOfMember(event) >= 0; }
    // By identity; -1 when the event is no member.
    int indexOfMember(const MEvent* event) const;

private:
    CmLinkedList members;  // shares its members
};

#pragma once

// A part whose data is a track list: a folder of tracks, and the project
// root. It also holds the virtual groups defined on its tracks and counts
// its soloed tracks.

#include "collect/CmIDLinkedList.h"
#include "engine/MPartEvent.h"

#include <cstdint>
#include <vector>

class MGroupEvent : public MPartEvent {
    TARVEX_CLASS(MGroupEvent)

    MGroupEvent() = default;
    MGroupEvent(const MGroupEvent& other);
    // Releases the virtual groups.
    ~MGroupEvent() override;

    CmObject* clone() const override { return new MGroupEvent(*this); }
    // Stores the length, gives every track below the same length and
    // refreshes the edit contexts of the group and of its tracks.
    void setLength(double length) override;
    // The event's form, then the virtual groups as a shared container.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    // Virtual groups: each marks its members with inVirtualGroupFlag.
    // A new empty group of the name (or none), held by this group event.
    MEvent* createVirtualGroup(const char* name);
    // False when the group is already held.
    bool addVirtualGroup(MEvent* group);
    // False when the group is not held.
    bool removeVirtualGroup(MEvent* group);
    // The first group whose node's list holds the very event, or null.
    MEvent* findVirtualGroupOf(const MEvent* event) const;
    // The first group whose node bears the name; never one for an empty name, since
    // unnamed groups have nothing in common.
    MEvent* findVirtualGroupNamed(const char* name) const;
    int getVirtualGroupCount() const { return virtualGroups.getCount(); }

    // The leading track events of the group's node, in list order, and with
    // recursive those of each track below.
    void collectTracks(std::vector<MEvent*>& target, bool recursive) const;
    std::int32_t getSoloCount() const { return soloCount; }

private:
    void markGroupMembers(MEvent* group, bool on);
    void countSoloedChildren();

    CmIDLinkedList virtualGroups;
    std::int32_t soloCount { 0 };
};

#pragma once

// The track events of a project (or of a folder track), in the order they
// were put in, not by time. The list holds one reference per track event;
// activating the list activates them first to last, deactivating goes last
// to first.

#include "engine/MListNode.h"

class MTrackList : public MListNode {
    TARVEX_CLASS(MTrackList)

    MTrackList() = default;
    explicit MTrackList(const char* name) : MListNode(name) { }
    // The node's own attributes and an empty list.
    MTrackList(const MTrackList& other) : MListNode(other, AttributesOnly {}) { }

    CmObject* clone() const override { return new MTrackList(*this); }
    // The node's form, int16 version 0, uint32 count, then each track event.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    MAccessor* createAccessor(int mode) override;
    bool onActivate() override;
    bool onDeactivate() override;
    // Under the root's write lock: appended, parent and root set.
    bool insertEvent(MEvent* event) override;
    // Under the root's write lock; the caller takes over the reference.
    bool removeEvent(MEvent* event) override;

    static constexpr std::int16_t storedVersion { 0 };
};

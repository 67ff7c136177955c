#pragma once

// One preset made of several shared objects (the settings of a process with several parts).
// A new multi-preset links its members through preset pointers, hearing of their changes;
// every copy holds clones of the members directly.

#include "collect/CmLinkedList.h"
#include "collect/FShared.h"

class PMultiPreset : public FShared {
    TARVEX_CLASS(PMultiPreset)

    // The code the multi-preset sends when a member changed or was swapped.
    static constexpr FChangeMessage membersChanged { 1 };

    // Empty, linked.
    PMultiPreset();
    // Direct, holding a clone of every member.
    PMultiPreset(const PMultiPreset& other);
    PMultiPreset& operator=(const PMultiPreset&) = delete;
    ~PMultiPreset() override;

    CmObject* clone() const override { return new PMultiPreset(*this); }
    bool isEqual(const CmObject* other) const override;
    // A member's change, heard as the owner of its pointer.
    void update(CmObject* sender, FChangeMessage message) override;
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    bool isDirect() const { return direct; }
    int getCount() const { return items.getCount(); }
    // Takes over the caller's reference to the object.
    void addPreset(FShared* object);
    // Null when out of range.
    FShared* getPreset(int index) const;
    // Swaps the member at index in all its owners; takes over the caller's reference.
    void setPreset(int index, FShared* object);

    void clearChanged() { changedMembers.removeAll(); }
    // Appends the members changed since clearChanged to the list; false when none did.
    bool getChanged(CmLinkedList& list) const;
    // Linked mode only, for a multi-preset of as many members: each member is swapped for the
    // other's, then the owners of this multi-preset (but the excluded one) are told.
    void replaceWith(FShared* other, CmObject* exclude);

private:
    CmLinkedList items;  // owning: pointers (linked) or the members themselves (direct)
    CmLinkedList changedMembers;  // not owning
    bool direct { false };
};

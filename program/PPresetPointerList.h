#pragma once

// Every preset pointer of the program that refers to an object: the single dependent of each
// referenced object, passing the object's changes on to the pointers' owners.

#include "collect/CmLinkedList.h"

#include <vector>

class FShared;
class PPresetPointer;

class PPresetPointerList : public CmLinkedList {
    TARVEX_CLASS(PPresetPointerList)

    // The list does not own its entries.
    PPresetPointerList() = default;
    PPresetPointerList(const PPresetPointerList&) = delete;
    PPresetPointerList& operator=(const PPresetPointerList&) = delete;
    ~PPresetPointerList() override;

    // The program's one list.
    static PPresetPointerList& get();

    CmObject* clone() const override { return nullptr; }

    // Every owner of a pointer to the sender hears of its change.
    void update(CmObject* sender, FChangeMessage message) override;
    // Every pointer to old refers to replacement afterwards; their owners other than the
    // excluded one hear update (replacement, 1).
    void replaceEverywhere(FShared* old, FShared* replacement, CmObject* exclude);
    // Owners other than the excluded one of pointers to the object hear update (object, message).
    void tellOwners(FShared* object, FChangeMessage message, const CmObject* exclude);

    // True when an entry other than the given one refers to the object.
    bool isReferred(const FShared* object, const PPresetPointer* except = nullptr) const;
    // The pointers now referring to the object, in list order.
    std::vector<PPresetPointer*> pointersTo(const FShared* object) const;

private:
    friend class PPresetPointer;

    // The pointer's reference changes from old to replacement, with the list's dependency.
    void changeReference(PPresetPointer* pointer, FShared* replacement);
    // The owners of the walked pointers that still refer to the object hear of it: an owner's
    // update may add or drop pointers.
    void tellWalked(const std::vector<PPresetPointer*>& walked, FShared* object, FChangeMessage message,
                    const CmObject* exclude);
};

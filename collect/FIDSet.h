#pragma once

// A source of consecutive integer ids (message receivers, menu commands); ids are
// never handed back.

#include "collect/CmObject.h"

class FIDSet : public CmObject {
    TARVEX_CLASS(FIDSet)

    static constexpr int firstReceiverId = 1000;

    explicit FIDSet(int firstId = 0) : nextFree(firstId) { }

    // The framework's source of message receiver ids.
    static FIDSet& receiverIds();

    CmObject* clone() const override;

    // The next id, then one more.
    int nextId() { return nextFree++; }
    // Ids are not reused: this does nothing.
    void releaseId(int) { }

private:
    int nextFree { 0 };
};

#pragma once

// One object a class-table archive writes: its class entry, the length of its
// contents and how far its writing has come in the two passes.

#include "collect/CmObject.h"

#include <cstdint>

class FClassEntry;

class FObjectEntry : public CmObject {
    TARVEX_CLASS(FObjectEntry)

    // States.
    static constexpr std::int32_t notWritten = 0;  // its next record carries the contents
    static constexpr std::int32_t metAgain = 1;  // reached more than once in the counting pass
    static constexpr std::int32_t written = 2;  // the contents are out: later records refer to them

    FObjectEntry() = default;
    FObjectEntry(const CmObject* object, FClassEntry* classEntry) : object(object), classEntry(classEntry) { }

    CmObject* clone() const override { return new FObjectEntry(*this); }
    // Both entries stand for the same object.
    bool isEqual(const CmObject* other) const override;

    const CmObject* object { nullptr };  // not retained: it outlives the archive
    FClassEntry* classEntry { nullptr };  // the archive's class table owns it
    std::int32_t length { 0 };
    std::int32_t state { notWritten };
};

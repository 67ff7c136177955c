#pragma once

// One class of a class-table archive: its name, its version, its index in the
// table, and the contents length of its first object.

#include "collect/CmObject.h"
#include "collect/CmText.h"

#include <cstdint>

class FClassEntry : public CmObject {
    TARVEX_CLASS(FClassEntry)

    // The id of an entry read from a stream.
    static constexpr std::int16_t readId = -1;
    // The size of an entry that has not met an object yet.
    static constexpr std::int32_t unknownSize = -1;

    FClassEntry() = default;
    FClassEntry(const char* name, std::int32_t size, std::int16_t version, std::int16_t id)
        : name(name), size(size), version(version), id(id) { }

    CmObject* clone() const override { return new FClassEntry(*this); }

    CmText name;
    std::int32_t size { unknownSize };
    std::int16_t version { 0 };
    std::int16_t id { readId };
};

#pragma once

// One named attribute of a message: an integer, a float or an object, kept
// under the hash of its name.

#include "collect/CmObject.h"

#include <cstdint>

class FMessageAttribute : public CmObject {
    TARVEX_CLASS(FMessageAttribute)

    FMessageAttribute() = default;
    FMessageAttribute(std::int32_t key, std::intptr_t value, bool owned = false)
        : key(key), value(value), owned(owned) { }
    FMessageAttribute(const FMessageAttribute&) = delete;
    FMessageAttribute& operator=(const FMessageAttribute&) = delete;
    // Deletes the object it owns.
    ~FMessageAttribute() override;

    // The same key and value; a copy never owns the object.
    CmObject* clone() const override;

    std::int32_t getKey() const { return key; }
    std::intptr_t getValue() const { return value; }
    bool isOwned() const { return owned; }

private:
    std::int32_t key { 0 };
    // Pointer-sized, so that an object attribute holds a whole pointer.
    std::intptr_t value { 0 };
    bool owned { false };
};

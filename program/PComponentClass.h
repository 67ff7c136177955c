#pragma once

// One kind of component the user can create from a list: its display name,
// how many instances may exist, and the factory that makes one.

#include "collect/CmText.h"
#include "collect/FShared.h"

#include <cstdint>

class PComponentClass : public FShared {
    TARVEX_CLASS(PComponentClass)

    // Takes what the caller passes at creation (a studio, a document...); null when nothing was made.
    using Factory = CmObject* (*)(CmObject* argument);
    static constexpr std::int32_t unlimited { 2147483647 };

    PComponentClass() = default;
    PComponentClass(const char* name, std::int32_t maxInstances, Factory factory)
        : name(name), maxInstances(maxInstances), factory(factory) { }

    CmObject* clone() const override { return new PComponentClass(name.getChars(), maxInstances, factory); }
    // By display name.
    int compare(const CmObject* other) const override;

    CmObject* create(CmObject* argument) const { return factory ? factory(argument) : nullptr; }
    const CmText& getName() const { return name; }
    std::int32_t getMaxInstances() const { return maxInstances; }

private:
    CmText name;
    std::int32_t maxInstances { 1 };
    Factory factory { nullptr };
};

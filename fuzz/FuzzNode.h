#pragma once

// A stored class for the fuzz targets that nests other objects, shared and not,
// embeds a value and holds a counted run of numbers, so the fuzzer reaches every
// road through the archive reader. It keeps none of the objects it reads: a
// graph that refers back to itself must not outlive the test as a cycle.

#include "collect/FShared.h"

#include <cstdint>

class FuzzNode : public FShared {
    TARVEX_CLASS(FuzzNode)

    static constexpr int sharedChild = 1;
    static constexpr int expectedChild = 2;
    static constexpr int embeddedModel = 4;

    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    std::int16_t flags { sharedChild | expectedChild | embeddedModel };
    const CmObject* child { nullptr };  // written only
};

#pragma once

// The window a spectrum analysis multiplies each block by before its transform:
// one table of single-precision factors, built once per block length and kind.

#include "collect/CmObject.h"

#include <cstdint>
#include <vector>

class MWindowFilter : public CmObject {
    TARVEX_CLASS(MWindowFilter)

    enum Kind : std::uint32_t {
        Rectangular = 0,
        Hamming = 1,
        Hann = 2,
        Triangular = 3,
        Blackman = 4,
        BlackmanHarris = 5
    };
    static constexpr std::uint32_t highestKind { BlackmanHarris };
    static constexpr std::int32_t defaultSize { 2048 };

    MWindowFilter();
    // A kind above the highest keeps the Hamming window.
    MWindowFilter(std::uint32_t kind, std::int32_t size);

    CmObject* clone() const override;

    // False, with the table left alone, for the current kind or one above the highest.
    bool setKind(std::uint32_t newKind);
    std::int32_t getSize() const { return size; }
    std::uint32_t getKind() const { return kind; }
    const std::vector<float>& getTable() const { return table; }

    // destination[i] = factor[i] * source[i]; a new count rebuilds the table for
    // that length first. Source and destination may be the same array. A count
    // below 1 does nothing.
    bool apply(const float* source, float* destination, std::int32_t count);

private:
    void buildTable();

    std::vector<float> table;
    std::int32_t size { defaultSize };
    std::uint32_t kind { Hamming };
};

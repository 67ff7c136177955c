#pragma once

// The slices of a REX loop as the file's "RexAttribute" carries them: for
// each slice its first sample, its length in frames and its musical position
// in 960ths of a quarter note, and the loop's tempo. Dropping such a clip
// makes one event per slice.

#include "collect/CmObject.h"

#include <cstdint>
#include <vector>

class MRexSliceList : public CmObject {
    TARVEX_CLASS(MRexSliceList)

    static constexpr const char* attributeName { "RexAttribute" };

    struct Slice {
        std::int32_t sampleStart { 0 };
        std::int32_t sampleLength { 0 };
        std::int32_t position { 0 };
    };

    MRexSliceList() = default;
    MRexSliceList(const MRexSliceList& other) = default;

    CmObject* clone() const override { return new MRexSliceList(*this); }

    void append(const Slice& slice) { slices.push_back(slice); }
    int getCount() const { return static_cast<int>(slices.size()); }
    const Slice& getSlice(int index) const { return slices[static_cast<std::size_t>(index)]; }
    double getTempo() const { return tempo; }
    void setTempo(double bpm) { tempo = bpm; }

private:
    std::vector<Slice> slices;
    double tempo { 120.0 };
};

#pragma once

// The slices of a REX loop as an AIFF file's "RexAttribute" carries them: the
// loop's tempo and, per slice, its first sample, its length in frames and its
// musical position in 960ths of a quarter note.

#include "collect/CmObject.h"

#include <cstdint>
#include <vector>

class AiffRexData : public CmObject {
    TARVEX_CLASS(AiffRexData)

    static constexpr const char* attributeName { "RexAttribute" };
    // The stored tempo is in thousandths of a beat per minute.
    static constexpr double storedTempoScale { 0.001 };
    static constexpr int growStep { 10 };

    struct RexSlice {
        std::int32_t sampleStart { 0 };
        std::int32_t sampleLength { 0 };
        std::int32_t position { 0 };
        bool operator==(const RexSlice&) const = default;
    };

    AiffRexData() = default;
    // Room for that many slices.
    explicit AiffRexData(int capacity);
    AiffRexData(const AiffRexData& other) = default;

    CmObject* clone() const override { return new AiffRexData(*this); }

    double getTempo() const { return tempo; }
    void setTempo(double bpm) { tempo = bpm; }

    void append(const RexSlice& slice);
    int getCount() const { return static_cast<int>(slices.size()); }
    // Null out of range.
    const RexSlice* at(int index) const;
    // Later slices move up; false out of range.
    bool removeAt(int index);
    // The index of the first slice equal in all three fields, or -1.
    int find(const RexSlice& slice) const;
    bool contains(const RexSlice& slice) const { return find(slice) >= 0; }
    int occurrencesOf(const RexSlice& slice) const;

private:
    double tempo { 0.0 };
    std::vector<RexSlice> slices;
};

#pragma once

// The regular quantize grid: a note value (1/1 to 1/128), straight, triplet or
// dotted, an optional tuplet division, swing of every second line and a
// magnetic area outside of which positions stay where they are.

#include "midi/MMidiQuantize.h"

#include <cstdint>

struct UTranslationRecord;

class MGridQuantize : public MMidiQuantize {
    TARVEX_CLASS(MGridQuantize)

    // Types.
    static constexpr std::int16_t straight { 0 };
    static constexpr std::int16_t triplet { 1 };
    static constexpr std::int16_t dotted { 2 };
    // The names of the triplet and dotted types, which the length snap's entries share.
    static UTranslationRecord tripletText;
    static UTranslationRecord dottedText;
    // Note values 1/1 (0) to 1/128 (7).
    static constexpr std::int16_t wholeNote { 0 };
    static constexpr std::int16_t smallestNote { 7 };
    static constexpr std::int16_t highestTuplet { 127 };

    // 1/16 straight, no swing, no magnetic area, no tuplet.
    MGridQuantize() = default;
    MGridQuantize(std::int16_t grid, std::int16_t type) : grid(grid), type(type) { }
    MGridQuantize(const MGridQuantize& other) = default;

    CmObject* clone() const override { return new MGridQuantize(*this); }
    bool isEqual(const CmObject* other) const override;
    // int16 grid, int16 type, float64 swing, float64 magnetic area, int16 tuplet.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    double quantize(double position, const TSignatureTrack* signatures, int mode) const override;
    double getLinePosition(int k) const override;
    // "1/16 Note", "1/8 Note T", "1/16 Sw-50%", "1/4 5-let M-30%".
    void getDescription(CmText& text) const override;

    // Ticks between lines.
    double getGridLength() const;
    // Ticks around a line that capture a position; 0 when off.
    double getMagneticRange() const;
    // Whether odd lines move by the swing.
    bool swings() const { return swing > 0.0 && type == straight && tuplet < 2; }

    std::int16_t getGrid() const { return grid; }
    // Note values outside 1/1..1/128 are held at the nearest.
    void setGrid(std::int16_t value);
    std::int16_t getType() const { return type; }
    // Types other than triplet and dotted are straight.
    void setType(std::int16_t value);
    double getSwing() const { return swing; }
    void setSwing(double value) { swing = value; }
    double getMagneticArea() const { return magneticArea; }
    void setMagneticArea(double value) { magneticArea = value; }
    std::int16_t getTuplet() const { return tuplet; }
    void setTuplet(std::int16_t value) { tuplet = value; }

private:
    // The shift of an odd line under swing.
    double swingShift() const;
    double noteFactor() const;

    std::int16_t grid { 4 };
    std::int16_t type { straight };
    double swing { 0.0 };
    double magneticArea { 0.0 };
    std::int16_t tuplet { 1 };
};

#pragma once

// The key editor's block in a window layout, after the time editor's own: solo,
// insert velocity, note colours, controller lane height, length snap, info
// line, musical axis, and (in the current version) vertical zoom and scroll.

#include <cstdint>

class FStream;

class PMidiEditorLayout {
public:
    static constexpr std::uint32_t currentTag { 0x236D1C94 };
    // The older block, without the vertical zoom and scroll.
    static constexpr std::uint32_t olderTag { 0x236D1C93 };
    static constexpr std::int32_t smallestLaneHeight { 35 };
    static constexpr std::int32_t defaultLaneHeight { 80 };
    static constexpr double smallestZoom { 0.8 };
    static constexpr double largestZoom { 5.0 };

    enum class Reading { rejected, ignored, accepted };

    // Writes the current version.
    bool write(FStream& stream) const;
    // Another tag is rejected. A block whose zoom or scroll is not finite or
    // out of range is ignored as a whole: the fields keep their values.
    Reading read(FStream& stream);

    std::int16_t solo { 0 };
    std::int16_t insertVelocity { -1 };
    std::int16_t noteColors { -1 };
    std::int32_t laneHeight { defaultLaneHeight };
    std::int16_t lengthSnap { 0 };
    std::int16_t showInfo { 1 };
    std::int16_t musicalAxis { 1 };
    double verticalZoom { 1.0 };
    std::int32_t verticalScroll { 0 };
    // False after reading an older block: zoom and scroll were not stored.
    bool hasZoomAndScroll { true };
};

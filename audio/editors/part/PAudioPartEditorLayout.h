#pragma once

// The audio part editor's block in a window layout, after the time editor's
// own: info line, snap mode, vertical zoom and scroll, data zoom and solo.

#include <cstdint>

class FStream;

class PAudioPartEditorLayout {
public:
    static constexpr std::uint32_t tag { 0xDEF362DC };
    static constexpr double smallestZoom { 4.0 / 7.0 };
    static constexpr double largestZoom { 20.0 };

    enum class Reading { rejected, ignored, accepted };

    bool write(FStream& stream) const;
    // Another tag is rejected. A block whose vertical zoom is not finite or
    // lies outside 4/7 .. 20 is ignored as a whole: the fields keep their values.
    Reading read(FStream& stream);

    std::int16_t showInfo { 1 };
    std::int32_t snapMode { 0 };
    double verticalZoom { 1.0 };
    std::int32_t verticalScroll { 0 };
    std::int32_t dataZoom { 0 };
    std::int16_t solo { 0 };
};

#pragma once

// The sample editor's record in a window state, after the time editor's own:
// its tag, the pane switches, the axes, the vertical zoom and scroll and the
// region list width. Two older forms, shorter, are still read.

#include <cstdint>

class FStream;

struct PSampleEditorState {
    static constexpr std::int32_t currentTag { 0x4B8FA7C2 };
    // Without the region list width.
    static constexpr std::int32_t withoutWidthTag { 0x4B8FA7C1 };
    // Ends after the half-level axis.
    static constexpr std::int32_t axesOnlyTag { 0x72AF35BD };
    static constexpr double defaultZoom { 0.9 };
    static constexpr int defaultRegionWidth { 250 };

    // Writes the current form.
    bool write(FStream* stream) const;
    // False for an unknown tag or a record that ends early; fields the form
    // lacks keep their values and their has... flags stay clear.
    bool read(FStream* stream);

    std::int32_t tag { currentTag };
    bool showRegions { false };
    bool showInfo { true };
    std::int16_t levelScaleMode { 0 };
    bool showLevelScale { true };
    bool zeroAxis { true };
    bool halfLevelAxis { false };
    double verticalZoom { defaultZoom };
    std::int32_t verticalScroll { 0 };
    std::int32_t regionWidth { defaultRegionWidth };
    bool hasZoomAndScroll { true };
    bool hasRegionWidth { true };
};

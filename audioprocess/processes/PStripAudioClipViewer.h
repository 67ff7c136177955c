#pragma once

// The waveform of the silence detection's work range with the regions found
// drawn over it and the open and close thresholds as lines across every
// channel's lane; the handles at the ends of the upper lines drag them.

#include "audio/editors/fades/PAudioClipViewer.h"
#include "collect/CmLinkedList.h"
#include "collect/FSharedHolder.h"

class MRegionMarker;
class PDbValue;

class PStripAudioClipViewer : public PAudioClipViewer {
    TARVEX_CLASS(PStripAudioClipViewer)

    // Scheme colours.
    static constexpr int backgroundColour { 1 };
    static constexpr int regionColour { 19 };
    static constexpr int regionFrameColour { 20 };
    static constexpr int openColour { 15 };
    static constexpr int closeColour { 12 };
    // The side of a threshold's square handle.
    static constexpr int handleSize { 10 };

    PStripAudioClipViewer();
    // Both values are retained and watched; either may be null.
    PStripAudioClipViewer(const URect& frame, PAudioClip* clip, PDbValue* openValue, PDbValue* closeValue);
    PStripAudioClipViewer(const PStripAudioClipViewer&) = delete;
    PStripAudioClipViewer& operator=(const PStripAudioClipViewer&) = delete;
    ~PStripAudioClipViewer() override;

    CmObject* clone() const override { return nullptr; }
    // A threshold's change redraws the whole viewer.
    void update(CmObject* sender, FChangeMessage message) override;
    // Draws at once, unless hidden (nothing) or while the window defers its updates (invalidates).
    bool redrawRect(const URect& rect) override;
    bool drawContent(const URect& updateRect) override;
    // A press in a handle drags its threshold while a button is held.
    bool mouseDown(const UPoint& point) override;

    // Appends a region (retained; start and length in frames of the range) and redraws; null clears.
    void addRegion(MRegionMarker* region);
    void clearRegions();
    int getRegionCount() const { return regions.getCount(); }

    // Where a threshold's lines lie: y of the upper line in the lane of channel 0.
    int thresholdLine(const PDbValue* value) const;
    // The square handles; empty without the value.
    URect openHandle() const;
    URect closeHandle() const;

private:
    int laneCount() const;
    void drawRegions(UDrawPort& port, bool outline) const;
    void drawThreshold(UDrawPort& port, const PDbValue* value, int colour) const;
    void dragThreshold(PDbValue* value);

    CmLinkedList regions;
    FSharedHolder<PDbValue> openValue;
    FSharedHolder<PDbValue> closeValue;
};

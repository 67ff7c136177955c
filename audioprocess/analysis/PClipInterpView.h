#pragma once

// The impulse display of the convolution's settings: the impulse's waveform
// shaped by the envelope its settings give (first reflections rising to full
// level, falling to the after hall, nothing beyond the kept length), with the
// envelope drawn as a filled outline behind it.

#include "audio/editors/fades/PAudioClipViewer.h"
#include "collect/FSharedHolder.h"

#include <cstdint>
#include <vector>

class UFloatValue;
class UIntValue;
class UPolygon;

class PClipInterpView : public PAudioClipViewer {
    TARVEX_CLASS(PClipInterpView)

    // Named colours.
    static constexpr int backgroundColour { 0 };
    static constexpr int envelopeColour { 12 };
    static constexpr int envelopePen { 18 };
    static constexpr int centreLineColour { 4 };
    static constexpr const char* noImpulseText { "No Impulse loaded" };

    PClipInterpView() = default;
    // The values are retained and watched: a change of any redraws the display.
    PClipInterpView(const URect& frame, PAudioClip* clip, UIntValue* zoom, UFloatValue* firstReflections,
                    UFloatValue* afterHall, UFloatValue* firstReflectionLength, UFloatValue* reverbLength,
                    std::int32_t channelMode);
    PClipInterpView(const PClipInterpView&) = delete;
    PClipInterpView& operator=(const PClipInterpView&) = delete;
    ~PClipInterpView() override;

    CmObject* clone() const override { return nullptr; }
    void update(CmObject* sender, FChangeMessage message) override;
    bool drawContent(const URect& updateRect) override;
    // The peak columns of the rectangle scaled by the envelope and the zoom.
    bool drawWaveform(UDrawPort* port, const URect& updateRect, int columnOffset) override;

    std::int32_t getChannelMode() const { return channelMode; }
    void setChannelMode(std::int32_t mode);
    // Nothing while hidden; else the whole display is drawn again (or invalidated while drawing is deferred).
    void redraw();

    // The envelope's level (0..1) at a column; 0 beyond the kept length.
    double envelopeAt(int column) const;
    // The lanes the envelope is drawn in: the lower half for the left channel of a
    // stereo impulse, the upper for the right, one per channel in stereo mode,
    // else the whole height.
    std::vector<URect> envelopeLanes() const;
    // The envelope's outline in the upper half of a lane, closed along its centre line.
    UPolygon envelopeOutline(const URect& lane) const;
    // The waveform's factor from the zoom: zoom × 0.01, 1 without a zoom value.
    double zoomFactor() const;
    const std::vector<std::uint8_t>& getWeightedCache() const { return weightedCache; }

private:
    // Percent values as fractions; the two lengths as columns (the rise at least one).
    double fraction(const FSharedHolder<UFloatValue>& value, double missing) const;
    double riseEnd() const;
    double keptEnd() const;
    int channelCount() const;

    FSharedHolder<UIntValue> zoom;
    FSharedHolder<UFloatValue> firstReflections;
    FSharedHolder<UFloatValue> afterHall;
    FSharedHolder<UFloatValue> firstReflectionLength;
    FSharedHolder<UFloatValue> reverbLength;
    std::int32_t channelMode { 0 };
    std::vector<std::uint8_t> weightedCache;
};

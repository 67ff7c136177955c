#pragma once

// Draws the inside of one audio event on a time lane: the clip's waveform
// shaped by volume, fades and crossfades, the error text of an event that
// cannot be shown, fade and crossfade curves, the volume line and handles,
// and the sync point. A lane makes one on its stack per event it draws.

#include "collect/FSharedHolder.h"
#include "gui/geometry/URect.h"
#include "timeedit/PColumnMapping.h"

#include <cstdint>
#include <utility>
#include <vector>

class MAudioEvent;
class MContext;
class MInterpolator;
class MTimeView;
class PAudioClip;
class PPeakColumnCache;
class PWaveDrawStyle;
class UDrawPort;
class GPreferenceManager;
class UValue;

class PAEventDrawer {
public:
    // State bits.
    static constexpr std::uint16_t startFadePending { 0x2 };
    static constexpr std::uint16_t endFadePending { 0x4 };
    static constexpr std::uint16_t geometryValid { 0x8 };

    // Up to this many samples per pixel every peak of a pixel is drawn.
    static constexpr double exactDrawingLimit { 250.0 };
    static constexpr int narrowEventPixels { 10 };
    static constexpr int lowChannelPixels { 10 };
    static constexpr int errorTextInset { 5 };
    static constexpr int errorTextFont { 2 };
    static constexpr int handleSize { 7 };
    // The volume handle needs more than this many pixels between the fades.
    static constexpr int volumeHandleRoom { 28 };
    static constexpr int syncLabelMinHeight { 23 };
    static constexpr int syncLabelWidth { 12 };
    static constexpr double defaultSampleRate { 44100.0 };

    static constexpr const char* invalidEventText { "Invalid event" };
    static constexpr const char* invalidFileText { "Invalid file" };
    static constexpr const char* channelMismatchText { "Mono/stereo mismatch" };
    static constexpr const char* syncPointText { "Sync Point" };

    // Preferences: defaults section, keys, ids and the wave styles.
    static constexpr const char* startUpHookName { "PAEventDrawer" };
    static constexpr const char* preferenceSection { "PAudioImage" };
    static constexpr const char* waveStyleKey { "Wave Style" };
    static constexpr const char* volumeCurvesKey { "Show Volume Curves Always" };
    static constexpr std::int32_t waveStyleId { 1000 };
    static constexpr std::int32_t volumeCurvesId { 1001 };
    enum WaveStyle : int { solid = 0, framed = 1, solidAndFramed = 2 };

    // Pixel spans (left, right) of a lane covered by events already drawn.
    using Spans = std::vector<std::pair<int, int>>;

    // A null context takes the view's.
    PAEventDrawer(UDrawPort* port, MTimeView* view, MAudioEvent* event, bool highlightSelection, const URect& clip,
                  MContext* context);
    PAEventDrawer(const PAEventDrawer&) = delete;
    PAEventDrawer& operator=(const PAEventDrawer&) = delete;
    ~PAEventDrawer();

    // Where fades and crossfades begin and end in pixels; null rect: no event box.
    void computeFadeGeometry(const URect* eventRect, bool keepCoveredPartners);
    void fillSpans(const Spans& spans, const URect& rect, const URect& eventRect);
    void drawBody(const URect& body, const URect& eventRect, double verticalZoom, bool highlight);
    void drawSyncPoint(const URect& eventRect, bool label);
    void drawFadesAndVolume(const URect& body, const URect& eventRect);
    void releaseCurves();

    // Where the waveform's peak columns are kept between repaints (the lane's); null: none. Not owned.
    void setColumnCache(PPeakColumnCache* cache) { columnCache = cache; }

    // The error text drawBody shows for the event, or null (also for a missing file).
    const char* errorText() const;
    // Samples per pixel of the view at the event's left edge.
    double samplesPerPixel() const;

    MAudioEvent* getStartPartner() const { return startPartner; }
    MAudioEvent* getEndPartner() const { return endPartner; }
    std::uint16_t getState() const { return state; }
    bool hasState(std::uint16_t bit) const { return (state & bit) != 0; }
    int getFadeInEnd() const { return fadeInEnd; }
    int getFadeOutStart() const { return fadeOutStart; }

    // Whether the middle of an event is drawn with every peak (else one peak per pixel).
    static bool usesExactDrawing(double samplesPerPixel, int eventWidth, int bodyHeight, int channels);
    // Sets the wave-look bits of a drawing style from the "Wave Style" preference.
    static void applyWaveStyle(PWaveDrawStyle& style);
    // A copy of curve mapped to x0..x1 and 0..height; null without a curve.
    static MInterpolator* makeFadeCurve(int x0, int x1, double height, const MInterpolator* curve);

    static int getWaveStyle() { return waveStyle; }
    static void setWaveStyle(int style) { waveStyle = style; }
    static bool isShowVolumeCurvesAlways() { return showVolumeCurvesAlways; }
    static void setShowVolumeCurvesAlways(bool on) { showVolumeCurvesAlways = on; }
    // The start-up hook: the preferences from the defaults store, and on the
    // "Event Display" page once the program has a preference manager.
    static bool startUp();
    static void savePreferences();
    // False without a manager; preferences already there stay.
    static bool addPreferences(GPreferenceManager* manager);
    // Flag 0 loads the setting into the value; 1 takes a changed value, stores
    // it and redraws the open time editors.
    static void applyPreference(UValue* value, int flag);

private:
    int pixelOf(double globalSeconds) const;
    bool isMissing(PAudioClip* clip) const;
    bool leavesWaveformForLater() const;
    void drawErrorText(const char* text, const URect& body);
    void drawWaveform(PAudioClip* clip, URect body, const URect& eventRect, double verticalZoom, bool highlight);
    void drawCrossfadeZones(PAudioClip* clip, URect& body, std::int64_t& column, const URect& eventRect,
                            const PWaveDrawStyle& style, double framesPerPixel, double zoom);
    void drawFadePieces(PAudioClip* clip, URect& body, std::int64_t& column, const URect& original,
                        const URect& eventRect, PWaveDrawStyle& style, double framesPerPixel);
    void drawMiddle(PAudioClip* clip, const URect& body, std::int64_t column, const URect& eventRect,
                    const PWaveDrawStyle& style, double framesPerPixel);
    std::int64_t imageColumnOf(const MAudioEvent* event, const MContext* eventContext) const;
    bool isSelected() const;
    bool hasRangeSelection() const;
    bool isLockedForEdits() const;
    void drawVolumeLine(int y);
    void drawVolumeHandle(int y);
    void drawStartFade(const URect& body, const URect& eventRect, int y, int level, bool selected);
    void drawEndFade(const URect& body, const URect& eventRect, int y, int level, bool selected);
    void drawCurve(MInterpolator* curve, int from, int to, int level, int y);
    void drawPartnerShape(MInterpolator* curve, int x0, int x1, int from, int to, const URect& body,
                          const MAudioEvent* partner);
    void frameZone(const URect& zone);
    void drawZoneLine(int x, const URect& body);

    MAudioEvent* endPartner { nullptr };
    MAudioEvent* startPartner { nullptr };
    std::uint16_t state { 0 };
    int fadeInEnd { 0 };
    int fadeOutStart { 0 };
    MAudioEvent* event { nullptr };
    MTimeView* view { nullptr };
    // The view's columns while the drawer draws: the view's zoom and start stay put meanwhile.
    PColumnMapping columns;
    MContext* context { nullptr };
    UDrawPort* port { nullptr };
    bool highlightSelection { false };
    URect clipRect;
    FSharedHolder<MInterpolator> fadeInCurve;
    FSharedHolder<MInterpolator> fadeOutCurve;
    PPeakColumnCache* columnCache { nullptr };

    static inline int waveStyle { solid };
    static inline bool showVolumeCurvesAlways { true };
};

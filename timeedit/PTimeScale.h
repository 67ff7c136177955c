#pragma once
// The horizontal axis that all views of one time editor share: it maps times
// to pixel columns from a range start and a zoom, limits the zoom, chooses the
// grid for the zoom and the display format, draws the grid and snaps times.
#include "collect/FShared.h"
#include "transport/TTime.h"
#include <cmath>
#include <cstdint>

class FDefaults;
class PTimeEditor;
class PTimeScaleSnapValue;
class PTimeScaleValue;
class TSignatureTrack;
class TTempoTrack;
class UDrawPort;
class URect;
class UValue;

class PTimeScale : public FShared {
    TARVEX_CLASS(PTimeScale)

    // Flag bits.
    static constexpr std::uint32_t switchableFlag { 0x1 };
    static constexpr std::uint32_t ownTimeFlag { 0x4 };
    static constexpr std::uint32_t keepFormatFlag { 0x8 };
    // Set by the snapper for the modes that snap to the grid.
    static constexpr std::uint32_t gridSnapFlag { 0x10 };
    static constexpr std::uint32_t zoomChangedFlag { 0x100 };
    static constexpr std::uint32_t displayChangedFlag { 0x200 };
    static constexpr std::uint32_t scaleChangedFlag { 0x400 };
    static constexpr std::uint32_t changeFlags { zoomChangedFlag | displayChangedFlag | scaleChangedFlag };

    static constexpr double initialZoom { 0.05 };
    static constexpr double largestZoom { 100000.0 };
    static constexpr std::int32_t maxColumn { 2147483647 };
    static constexpr std::int32_t minColumn { -2147483647 - 1 };
    static constexpr int maxGridKind { 3 };
    static constexpr double musicalGridStep { 120.0 };
    static constexpr std::int32_t ticksPerWhole { 1920 };
    // Grid and label loops stop after this many lines whatever the step.
    static constexpr int maxGridLines { 100000 };
    // Kinds of grid lines and the scheme colours they are drawn in.
    static constexpr int minorColour { 5 };
    static constexpr int mediumColour { 6 };
    static constexpr int majorColour { 7 };
    static constexpr int barColour { 8 };
    static constexpr int minLineGap { 5 };
    static constexpr int firstLineMargin { 20 };
    // Snap modes.
    enum SnapMode : int { snapNearest = 0, snapPrevious = 1, snapNext = 2 };

    // Without editor.
    PTimeScale();
    // Joins the dependents of the project's display format and takes it.
    explicit PTimeScale(PTimeEditor* editor);
    PTimeScale(const PTimeScale&) = delete;
    PTimeScale& operator=(const PTimeScale&) = delete;
    ~PTimeScale() override;

    // Zoom and domains.
    virtual void copyZoomFrom(const PTimeScale& other);
    // Clamped to the limits; recomputes the grid; announces a change.
    virtual void setZoom(double zoom);
    virtual double getZoom() const { return zoom; }
    virtual PTimeScaleValue* getZoomValue();
    virtual void setDisplayDomain(const TTimeDomain& domain);
    virtual const TTimeDomain& getDisplayDomain() const { return displayDomain; }
    const TTimeDomain& getScaleDomain() const { return scaleDomain; }
    virtual void setRangeStart(const TTime& time) { rangeStart.assign(time); }
    virtual const TTime& getRangeStart() const { return rangeStart; }
    virtual void setRangeEnd(const TTime& time) { rangeEnd.assign(time); }
    virtual const TTime& getRangeEnd() const { return rangeEnd; }

    // Grid.
    virtual void getGridLine(std::int64_t index, std::int32_t& column, int& kind) const;
    virtual void getGridTime(std::int64_t index, TTime& out) const;
    virtual void getGridIndex(const TTime& time, std::int64_t& index) const;
    virtual int getMaxGridKind() const { return maxGridKind; }
    virtual int getGridKind(std::int64_t index) const;
    virtual void drawGrid(UDrawPort& port, const URect& rect, int minimumKind);

    // Time and columns. Columns saturate at both ends of the 32-bit range.
    virtual bool timeToPixel(const TTime& time, std::int32_t& column) const;
    virtual bool pixelToTime(std::int32_t column, TTime& out) const;
    // The same for a time in seconds, to the bit, without a time object for each: the
    // lanes ask for thousands a repaint.
    std::int32_t columnOfSeconds(double seconds) const;
    double secondsAtColumn(std::int32_t column) const;
    // Whether the scale counts seconds, and if so its range start in seconds and its zoom: a
    // column is then roundedColumn((seconds - start) / zoom), as columnOfSeconds answers it.
    bool isLinearInSeconds(double& start, double& secondsPerColumn) const;
    // The column nearest a position in columns from the range start, saturated; 0 for NaN.
    static std::int32_t roundedColumn(double position) {
        const double value = std::floor(position + 0.5);
        if (std::isnan(value)) return 0;
        if (value >= static_cast<double>(maxColumn)) return maxColumn;
        if (value <= static_cast<double>(minColumn)) return minColumn;
        return static_cast<std::int32_t>(value);
    }

    void update(CmObject* sender, FChangeMessage message) override;
    void changeDone() override { flags &= ~changeFlags; }

    void setEditor(PTimeEditor* newEditor);
    PTimeEditor* getEditor() const { return editor; }
    bool isOwnTime() const;
    double getMinZoom() const;
    double getMaxZoom() const { return maxZoom; }
    void setMinZoomFloor(double floor);
    void setMaxZoom(double limit);
    void setTimeLinear();
    void setBarsBeatsLinear(TTempoTrack* tempoTrack, TSignatureTrack* signatureTrack);
    bool isTimeLinear() const { return scaleDomain.getKind() == TTimeDomain::seconds; }
    bool isBarsBeatsLinear() const { return scaleDomain.isMusical(); }
    void computeGrid(std::int32_t column);
    std::uint32_t getFlags() const { return flags; }
    void setFlag(std::uint32_t bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }
    double getGridStep() const { return gridStep; }
    std::int32_t getGridDivision() const { return gridDivision; }
    std::int32_t getGridHalfDivision() const { return gridHalfDivision; }
    std::int32_t getLabelSpacing() const { return labelSpacing; }
    // The zoom of the zoom value's normalized position, and back.
    double zoomOfPosition(double normalized) const;
    double positionOfZoom(double zoomValue) const;
    // The value of a time in the scale domain.
    double scaleValueOf(const TTime& time) const { return time.getValueIn(scaleDomain); }

    // Snapping (PTimeScaleSnapping.cpp).
    PTimeScaleSnapValue* getSnapValue();
    bool hasSnapValue() const { return snapValue != nullptr; }
    std::int32_t getSnapIndex() const;
    double getSnapLength() const;
    bool snapTime(TTime& time, int mode);
    bool snapToSnapValue(TTime& time, int mode) const;
    bool snapColumn(std::int32_t& column, int mode) const;
    static void initSnapDefaults(FDefaults* section);
    void loadSnapDefaults(FDefaults* section);
    void saveSnapDefaults(FDefaults* section);
    // The display offset in seconds that snapping and drawing add: 0 in own time.
    double getDisplayOffsetSeconds() const;
    // The display-format family of a display kind (0 musical ... 4 samples), -1 above 10.
    static int familyOf(int displayKind);

private:
    // A value in the scale domain and the column it falls on, and back.
    std::int32_t columnOfScaleValue(double value) const;
    double scaleValueAtColumn(std::int32_t column) const;
    void joinDisplayFormat();
    void leaveDisplayFormat();
    void refreshZoomValue();
    void takeProjectFormat();
    void zoomFromValue();
    void chooseStep(double span);
    void chooseLabelSpacing();
    void chooseMusicalLabelSpacing();
    // The column width of the bar that holds the tick position and its bar start.
    double barWidthAt(double ticks, std::int32_t& barStart, std::int32_t& barLength) const;
    void drawLinearGrid(UDrawPort& port, const URect& rect, int minimumKind);
    void drawMusicalGrid(UDrawPort& port, const URect& rect, int minimumKind);
    void drawBarLines(UDrawPort& port, const URect& rect, std::int32_t barStart, std::int32_t barLength, double width,
                      int minimumKind);
    void drawLine(UDrawPort& port, const URect& rect, std::int32_t column, int colour);
    int musicalMinimumKind(double barWidth, int numerator, int denominator) const;
    bool snapMusicalGrid(TTime& time, int mode);
    double snapMusical(double ticks, int mode) const;
    std::int64_t nearestMusicalLine(std::int64_t first, std::int64_t last, std::int32_t x, int minimumKind,
                                    int mode) const;
    double convertZoom(double value, const TTimeDomain& from, const TTimeDomain& to) const;

    PTimeEditor* editor { nullptr };
    TTimeDomain displayDomain;
    TTimeDomain scaleDomain;
    TTime rangeStart;
    TTime rangeEnd;
    std::uint32_t flags { 0 };
    double zoom { 1.0 };
    double gridStep { 1.0 };
    std::int32_t gridDivision { 0 };
    std::int32_t gridHalfDivision { 0 };
    std::int32_t labelSpacing { 1 };
    PTimeScaleSnapValue* snapValue { nullptr };
    double maxZoom { largestZoom };
    double minZoomFloor { 0.0 };
    PTimeScaleValue* zoomValue { nullptr };
    UValue* displayFormatValue { nullptr };
};

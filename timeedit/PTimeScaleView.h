#pragma once
// The time ruler at the top of a time editor: it draws the grid with its
// labels and the locator band, locates by click and drag, zooms with
// Shift-drag, moves the locators with Ctrl- or Alt-drag, starts or stops the
// transport on a double-click and offers the display-format menu.
#include "timeedit/PTimeView.h"
#include <cstdint>
#include <string>
#include <vector>

class TSignatureTrack;
class TTempoTrack;
class UPressTracker;
class UValue;

class PTimeScaleView : public PTimeView {
    TARVEX_CLASS(PTimeScaleView)

    // Mode bits.
    static constexpr std::uint32_t locatorsMode { 0x1 };
    static constexpr std::uint32_t bandMode { 0x2 };
    static constexpr std::uint32_t secondColoursMode { 0x4 };
    // The modes of the active project's editors and of the others.
    static constexpr std::uint32_t activeMode { 7 };
    static constexpr std::uint32_t inactiveMode { 4 };
    static constexpr int rulerHeight { 16 };
    static constexpr int bandTop { 2 };
    static constexpr int bandBottom { 4 };
    static constexpr int bandColour { 15 };
    static constexpr int reversedBandColour { 17 };
    static constexpr int labelFont { 2 };
    static constexpr int subdivisionFont { 3 };
    static constexpr int labelIndent { 2 };
    // A tick is drawn only this many columns right of the last one.
    static constexpr int minTickGap { 5 };
    // Labels inside a bar keep this many columns from their neighbours.
    static constexpr int minLabelGap { 50 };
    static constexpr int ticksPerSixteenth { 120 };
    static constexpr double zoomPerRow { 0.05 };
    // Rows above the ruler a locate drag must leave before it zooms.
    static constexpr int zoomFreeRows { 2 };
    static constexpr int scrollMarginDivisor { 10 };
    // Menu entries after the formats.
    static constexpr int timeLinearEntry { 100 };
    static constexpr int barsBeatsLinearEntry { 101 };
    static constexpr const char* timeLinearText { "Time Linear" };
    static constexpr const char* barsBeatsLinearText { "Bars+Beats Linear" };
    static constexpr const char* preferenceSection { "PTimeScaleView" };
    static constexpr const char* zoomWhileLocatingKey { "Zoom while Locating in Time Scale" };
    static constexpr const char* restartPreviewMessage { "RestartPreview" };

    PTimeScaleView();
    PTimeScaleView(const URect& frame, std::uint32_t mode, TTempoTrack* tempoTrack, TSignatureTrack* signatureTrack);
    ~PTimeScaleView() override;

    // With locatorsMode the ruler hears the transport's locator values.
    void setMode(std::uint32_t newMode);
    std::uint32_t getMode() const { return mode; }
    // The scheme font of the labels and bar numbers (labelFont unless an editor chooses another).
    void setTextFont(int schemeIndex) { textFont = schemeIndex; }
    int getTextFont() const { return textFont; }
    TTempoTrack* getTempoTrack() const { return tempoTrack; }
    TSignatureTrack* getSignatureTrack() const { return signatureTrack; }

    bool getStartTime(TTime& out) override;
    bool getEndTime(TTime& out) override;
    bool setTimeScale(PTimeScale* scale) override;
    bool fitWidthToTimeRange() override;
    GSelection* createSelection() override { return nullptr; }
    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage* message) override;
    // The ruler's whole picture: background, locator band, ticks and labels.
    bool drawGrid(UDrawPort& port, const URect& rect) override;
    bool mouseDown(const UPoint& point) override;

    // The display-format menu at a screen point (PTimeScaleViewMenu.cpp).
    void showFormatMenu(const UPoint& screenPoint);
    // A format entry (its display kind) or a linearity entry; with allEditors
    // the project's display format changes, else only this ruler's scale.
    void chooseFormat(int entry, bool allEditors);

    // The seconds label without a trailing ".000", timecode without ".00" when subframes were off.
    static std::string shortenLabel(const std::string& text, int displayKind, bool subframesShown);
    // The height of a tick of a grid kind on a ruler of that height.
    static int tickHeight(int rulerHeight, int kind) { return (rulerHeight / 8) * (kind + 1); }
    static bool isZoomWhileLocating() { return zoomWhileLocating; }
    static void setZoomWhileLocating(bool on) { zoomWhileLocating = on; }
    static bool* zoomWhileLocatingFlag() { return &zoomWhileLocating; }
    static void loadPreferences();
    static void savePreferences();

private:
    struct BarLine {
        std::int64_t index { 0 };
        int kind { 0 };
        std::int32_t column { 0 };
        bool labelled { false };
    };

    void joinLocators();
    void leaveLocators();
    int colourOf(int kind) const;
    void useTextFont(UDrawPort& port) const;
    void useSubdivisionFont(UDrawPort& port) const;
    void drawBand(UDrawPort& port, const URect& rect);
    void drawTick(UDrawPort& port, std::int32_t column, int kind);
    void drawLinearLabels(UDrawPort& port, const URect& rect);
    void drawMusicalLabels(UDrawPort& port, const URect& rect);
    void drawBar(UDrawPort& port, std::int32_t barTicks, std::int32_t nextTicks);
    static bool labelLevel(std::vector<BarLine>& lines, int kind);
    void drawBarNumber(UDrawPort& port, std::int32_t column, std::int32_t bar);
    void drawBeatLabel(UDrawPort& port, const BarLine& line);
    std::int64_t firstLabelIndex(std::int32_t column) const;
    std::string labelOf(std::int64_t index, bool subframesShown) const;

    // Mouse drags (PTimeScaleViewInput.cpp).
    void zoomDrag(const UPoint& point);
    void locatorDrag(const UPoint& point, bool left);
    TTime locateDrag(const UPoint& point, bool showWhileDragging);
    void finishLocate(const TTime& time);
    void toggleTransport();
    void zoomByRows(UPressTracker& tracker, const TTime& centre, int rows);
    TTime timeAtColumn(std::int32_t column) const;
    void scrollColumnIntoView(std::int32_t column, bool toRight);

    std::uint32_t mode { 0 };
    int textFont { labelFont };
    UValue* leftLocator { nullptr };
    UValue* rightLocator { nullptr };
    TTempoTrack* tempoTrack { nullptr };
    TSignatureTrack* signatureTrack { nullptr };
    // While a locator is dragged, its column; -1 otherwise.
    std::int32_t draggedLocator { -1 };
    bool draggingLeft { false };

    static inline bool zoomWhileLocating { false };
};

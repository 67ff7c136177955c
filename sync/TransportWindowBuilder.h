#pragma once

// Builds the content of a transport panel in the layout its parts ask for:
// the buttons only, the time display only, or the left edge, the visible
// sections and the right edge on their pieces of the background.

#include "gui/drawing/UFont.h"

#include <cstdint>

class TransportWindow;
class USwitch;
class UValue;
class UView;
class URect;

class TransportWindowBuilder {
public:
    // The background's cuts: the left edge, the five sections, the right edge.
    static constexpr int cuts[] = { 0, 4, 139, 187, 395, 488, 594, 600 };
    static constexpr int panelHeight { 60 };
    static constexpr int timeDisplayLeft { 199 };
    static constexpr int timeDisplayTop { 2 };
    static constexpr int timeDisplayRight { 383 };
    static constexpr int timeDisplayBottom { 29 };
    // Switch faces and their frames (a frame is one face of the strip).
    static constexpr int switchWidth { 24 };
    static constexpr int switchHeight { 16 };
    static constexpr int buttonsMargin { 2 };

    // Bitmap ids.
    enum Bitmap : int {
        background = 17100,
        punchOutFace = 17101,
        punchInFace = 17102,
        cycleFace = 17103,
        stopFace = 17111,
        startFace = 17112,
        recordFace = 17113,
        rewindFace = 17114,
        forwardFace = 17115,
        sliderHandle = 17116,
        markerWindowFace = 17117,
        returnToZeroFace = 17118,
        markerFace = 17119,
        syncFace = 17120,
        nudgeUpFace = 17121,
        nudgeDownFace = 17122,
        metronomeFace = 17123,
        masterTrackFace = 17124,
        gotoEndFace = 17125,
    };
    static constexpr int firstBitmap { 17100 };
    static constexpr int lastBitmap { 17125 };

    explicit TransportWindowBuilder(TransportWindow& window);
    void build();

private:
    void buildButtonsOnly();
    void buildTimeDisplayOnly();
    void buildSections();
    void buildSection(int part, UView* section);
    void buildLocators(UView* section);
    void buildPrePostRoll(UView* section);
    void buildMainTransport(UView* section);
    void buildMasterSync(UView* section);
    void buildMarker(UView* section);
    UView* addPiece(int left, const URect& source);
    // Return to zero, rewind, forward, go to end, stop, start and record.
    void addTransportRow(UView* parent, int left, int top, int gap);
    void addPositionAndFormat(UView* parent, const URect& position, const URect& format);
    USwitch* deviceSwitch(UView* parent, int x, int y, std::int32_t parameter, int face, int mode);
    USwitch* panelSwitch(UView* parent, const URect& frame, std::int32_t tag, int face, const char* text);
    UValue* parameter(std::int32_t id) const;

    TransportWindow& window;
    // Copies of the scheme's fonts 6, 4, 5 and 3 in the panel's text colour.
    UFont large;
    UFont small;
    UFont medium;
    UFont menuFont;
};

#pragma once

// The strip along the top of the sample editor that shows the whole clip in
// small: the part outside the edited event shaded, the selected region, the
// range selection, the waveform from a cache of peak columns at the strip's
// width, flags for markers, region and event edges, and on top the box of
// the range the editor shows. It hears of clip changes through the editor.

#include "collect/CmBuffer.h"
#include "timeedit/PTimeOverview.h"

#include <cstdint>

class PAudioClip;
class PSampleViewer;
class UDrawPort;

class PSampleOverview : public PTimeOverview {
    TARVEX_CLASS(PSampleOverview)

    static constexpr std::uint32_t rangeSelectionColor { 0x587D90 };
    // Changes that do not touch the audio redraw this far beyond their range, for the flags.
    static constexpr int changeMargin { 10 };
    static constexpr int selectionInset { 3 };
    static constexpr int flagHeight { 4 };

    struct MarkerLook {
        int lineColor { 0 };
        bool flagLeft { false };
        int fillColor { 0 };
        int flagWidth { 4 };
        bool midHeight { false };
    };

    PSampleOverview();
    PSampleOverview(const URect& frame, PAudioClip* clip, PTimeEditor* editor);
    PSampleOverview(const PSampleOverview&) = delete;
    ~PSampleOverview() override;

    CmObject* clone() const override { return nullptr; }
    void setClip(PAudioClip* clip);
    void updateScale();
    void update(CmObject* sender, FChangeMessage message) override;
    bool drawSubviews(const URect& updateRect) override;
    bool layoutSubviews(const URect& oldClientRect) override;
    bool didAppear(UView* superview) override;
    bool didDisappear(UView* superview) override;

    static void drawOverviewMarker(UDrawPort& port, int x, int height, const MarkerLook& look);

    PAudioClip* getClip() const;
    PSampleViewer* getViewer() const { return viewer; }
    const CmBuffer& getPeakCache() const { return peakCache; }
    // The frames one pixel of the strip covers.
    double framesPerPixel() const;

private:
    void onClipChanged(PAudioClip* clip);
    void drawEventShading(UDrawPort& port, double spp, int& x1, int& x2, int& xs, bool& hasEvent);
    void drawSelection(UDrawPort& port, const URect& updateRect);
    void drawWaveform(UDrawPort& port, const URect& updateRect, double spp);
    void drawMarkers(UDrawPort& port, double spp, int x1, int x2, int xs, bool hasEvent);
    void drawVisibleBox(UDrawPort& port);
    void fillCache(double spp);
    void redrawColumns(int left, int right);

    CmBuffer peakCache;
    PSampleViewer* viewer { nullptr };  // the editor's, not retained
    bool listening { false };
};

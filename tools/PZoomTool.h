#pragma once

// Zooms the time editor: a click zooms in by 2 (out with Alt), a rubber band
// zooms to its span, and a double click returns to the range seen before the
// band (or otherwise zooms out around the click).

#include "graphed/GTool.h"
#include "transport/TTime.h"

#include <cstdint>

class PTimeEditor;

class PZoomTool : public GTool {
    TARVEX_CLASS(PZoomTool)

    static constexpr int iconResource { 19704 };
    static constexpr int cursorResource { 1015 };
    static constexpr const char* startUpHookName { "PZoomTool" };
    static constexpr std::int32_t normalState { 0 };
    static constexpr std::int32_t bandZoomedState { 2 };
    // A band narrower than this still zooms to this many pixels' worth.
    static constexpr int narrowestBand { 5 };

    PZoomTool() = default;
    explicit PZoomTool(GViewer* view);
    PZoomTool(const PZoomTool& other);

    CmObject* clone() const override { return new PZoomTool(*this); }
    void setView(GViewer* newView) override;
    GManipulator* createManipulator(GViewer* viewer, const UPoint& point) override;
    bool finishManipulation(GManipulator* manipulator) override;
    UCursor* getCursor(const UPoint& point) override;
    UBitmap* getIcon() const override;
    const char* getName() const override;

    std::int32_t getZoomState() const { return zoomState; }

    static bool startUp();
    static bool shutDown();

private:
    void storeVisibleRange(GViewer* viewer);

    std::int32_t zoomState { normalState };
    TTime storedStart;
    TTime storedEnd;
};

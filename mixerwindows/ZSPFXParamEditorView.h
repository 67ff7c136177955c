#pragma once

// The generic editor of a plug-in: the editor header above a scrolling column of parameter
// rows, one per parameter, of which a chosen number shows at once.

#include "gui/geometry/URect.h"
#include "gui/views/UView.h"

#include <cstdint>
#include <vector>

class ANEffect;
class URowColumn;
class UScrollView;
class ZSPFXHeaderView;
class ZSPFXParam;

class ZSPFXParamEditorView : public UView {
    TARVEX_CLASS(ZSPFXParamEditorView)

    // View flags: the header without its on switch.
    static constexpr std::uint32_t noOnSwitchFlag { 2 };
    static constexpr const char* updateParameterMessage { "Update Parameter" };
    static constexpr int scrollBarMetric { 6 };

    ZSPFXParamEditorView() = default;
    ZSPFXParamEditorView(ANEffect* effect, int visibleRows, bool withHeader, std::uint32_t viewFlags);
    ~ZSPFXParamEditorView() override;

    // "Update Parameter": every row and parameter value again from the plug-in.
    int handleMessage(FMessage* message) override;

    // Minimum width and height, maximum width and height.
    void getSizeLimits(URect& out) const { out = sizeLimits; }
    // The rows the view's height shows, to the nearest whole row.
    int getVisibleRows() const;

    ZSPFXHeaderView* getHeader() const { return header; }
    URowColumn* getColumn() const { return column; }
    const std::vector<ZSPFXParam*>& getRows() const { return rows; }
    UScrollView* getScrollView() const { return scroller; }
    int getHeaderHeight() const { return headerHeight; }
    ANEffect* getEffect() const { return effect; }

private:
    void refreshAll();

    ZSPFXHeaderView* header { nullptr };
    ANEffect* effect { nullptr };
    URowColumn* column { nullptr };
    UScrollView* scroller { nullptr };
    // The column's subviews, in order.
    std::vector<ZSPFXParam*> rows;
    std::int32_t headerHeight { 0 };
    URect sizeLimits;
};

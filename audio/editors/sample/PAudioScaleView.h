#pragma once

// The level scale at the left of the sample editor's waveform: one lane per
// channel with level marks in percent of full scale or in decibels, placed
// where samples of that level are drawn at the editor's vertical zoom and
// scroll. Its top area names the unit and offers a menu; dragging in the
// lanes scrolls the waveform vertically.

#include "collect/FSharedHolder.h"
#include "gui/views/UView.h"

#include <cstdint>
#include <string>
#include <vector>

class UDrawPort;
class UScale;
class UScrollValue;
class UValue;

class PAudioScaleView : public UView {
    TARVEX_CLASS(PAudioScaleView)

    enum Mode : std::int32_t { percentMode = 0, decibelMode = 1 };
    enum MouseArea : std::int32_t { noArea = 0, topArea = 1, dragArea = 2 };

    static constexpr int clientInset { 2 };
    static constexpr double initialZoom { 0.9 };
    static constexpr double markSpacing { 0.04 };
    static constexpr int tickLength { 5 };
    static constexpr int labelFontIndex { 3 };
    static constexpr int laneLineColor { 9 };
    static constexpr int dragCursorId { 5 };
    static constexpr std::int32_t percentTag { 0 };
    static constexpr std::int32_t decibelTag { 1 };
    static constexpr std::int32_t hideTag { 2000 };
    static constexpr std::int32_t contextMenuMessage { 2005 };
    static constexpr std::int32_t menuCommandMessage { 1002 };
    static constexpr const char* contextMenuAttribute { "ContextMenu" };
    static constexpr const char* tagAttribute { "Tag" };

    // One label and its tick: the text and the row of the tick, in client coordinates.
    struct Mark {
        std::string text;
        int y { 0 };
    };

    PAudioScaleView();
    PAudioScaleView(const URect& frame, int lanes, UScale* zoomScale, UScrollValue* scroll, std::int32_t mode);
    PAudioScaleView(const PAudioScaleView&) = delete;
    ~PAudioScaleView() override;

    CmObject* clone() const override { return nullptr; }
    // Created on first request, set to 1; the editor hides the scale when it becomes 0.
    UValue* getShowValue();
    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage* message) override;
    bool drawSubviews(const URect& updateRect) override;
    bool drawContent(const URect& updateRect) override;
    bool mouseDown(const UPoint& point) override;
    bool mouseMoved(const UPoint& point) override;
    bool mouseEntered(const UPoint& point) override;
    bool mouseExited(const UPoint& point) override;
    bool layoutSubviews(const URect& oldClientRect) override;
    void updateClientRect() override;

    // The marks of every lane, in drawing order; textHeight is the label
    // text's height. Marks carry no unit: drawing adds it when the top area
    // is too low to hold it.
    std::vector<Mark> collectMarks(int textHeight) const;
    // The mode's unit text ("%" or "dB"), empty in other modes.
    std::string unitText() const;

    std::int32_t getScaleMode() const { return scaleMode; }
    void setScaleMode(std::int32_t mode);
    int getLaneCount() const { return laneCount; }
    void setLaneCount(int lanes) { laneCount = lanes < 1 ? 1 : lanes; }
    double getVerticalZoom() const { return verticalZoom; }
    int getTopMargin() const { return topMargin; }
    void setTopMargin(int rows) { topMargin = rows; }
    int getBottomMargin() const { return bottomMargin; }
    void setBottomMargin(int rows) { bottomMargin = rows; }
    std::int32_t getMouseArea() const { return mouseArea; }
    // The area for a pointer row, as hovering sets it.
    void trackMouseArea(int y);

private:
    void drawTopArea(UDrawPort& port, const std::string& unit);
    void drawLevelMark(UDrawPort& port, const Mark& mark, int textHeight, const std::string& unit);
    void showModeMenu();
    void dragToScroll(const UPoint& press);
    std::string levelText(double level) const;

    std::int32_t laneCount { 1 };
    std::int32_t scaleMode { percentMode };
    double verticalZoom { initialZoom };
    FSharedHolder<UScale> zoomScale;
    std::int32_t topMargin { 0 };
    std::int32_t bottomMargin { 0 };
    FSharedHolder<UValue> showValue;
    FSharedHolder<UScrollValue> scrollValue;
    std::int32_t mouseArea { noArea };
};

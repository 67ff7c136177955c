#pragma once

// A button of an editor's tool bar that carries one tool: an icon switch
// that a press turns on (never off), drawn with the shared button frame and
// the tool's icon; turning on hands the tool to the editor.

#include "collect/FSharedHolder.h"
#include "graphed/GTool.h"
#include "gui/controls/UIconSwitch.h"

#include <vector>

class GEditor;
class UBitmap;

class GToolButton : public UIconSwitch {
    TARVEX_CLASS(GToolButton)

    // A press turns the button on at once, without tracking.
    static constexpr std::uint16_t buttonStyle { USwitch::setOn | USwitch::noTracking };
    // The cell before a button frame is set.
    static constexpr int defaultCellWidth { 28 };
    static constexpr int defaultCellHeight { 30 };
    // The frame bitmap stacks the button's four states.
    static constexpr int frameStates { 4 };
    static constexpr int bitmapTransferMode { 4 };
    static constexpr int plainOnColor { 0 };
    static constexpr int plainOffColor { 1 };
    static constexpr const char* untitledToolText { "Tool" };

    // The shared pictures, set once at start (retained); they fix the cell.
    static void setButtonFrame(UBitmap* bitmap);
    static void setOptionFrame(UBitmap* bitmap);
    static UBitmap* getButtonFrame();
    static UBitmap* getOptionFrame();
    static int getCellWidth();
    static int getCellHeight();

    GToolButton() = default;
    // Takes over the reference of the tool.
    GToolButton(int index, GTool* tool);
    ~GToolButton() override;

    // The own value turning on hands the tool to the editor.
    void update(CmObject* sender, FChangeMessage message) override;
    // Without a frame bitmap the cell is drawn plain under the icon.
    bool drawSubviews(const URect& updateRect) override;
    bool didAppear(UView* superview) override;

    GEditor* getEditor() const;
    GTool* getTool() const { return tool.get(); }
    bool isOn() const { return getValue() != 0; }

protected:
    // Drawn with the given frame bitmap instead of the shared button frame.
    GToolButton(int index, GTool* tool, UBitmap* frameBitmap);
    // The switch's press: turns the button on; false when it does not take the press.
    bool pressSwitch(const UPoint& point);
    // A different tool carried (retained), with its icon, title and tip.
    void carryTool(GTool* newTool);
    // Opens a popup under the button; the chosen position or -1.
    int popupBelow(const std::vector<const char*>& titles, int checked);

private:
    void showTitleAndTip();
    void drawPlainCell();

    FSharedHolder<GTool> tool;
};

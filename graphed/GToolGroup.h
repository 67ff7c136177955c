#pragma once

// The row of tool buttons in an editor's tool bar, exactly one of them on:
// as a radio group it turns the others off when one turns on, and the
// editor receives the tool of that one.

#include "gui/controls/URadioGroup.h"

class GMultiToolButton;
class GOptionToolButton;
class GTool;
class GToolButton;
class UBitmap;
class UControl;
class UValue;

class GToolGroup : public URadioGroup {
    TARVEX_CLASS(GToolGroup)

    GToolGroup() : GToolGroup(0) { }
    explicit GToolGroup(int x);

    // The selected button is switched on (as the user would) when the group
    // enters a window, so the editor receives its tool.
    bool didAppear(UView* superview) override;

    // Each takes over the reference of the tool.
    void addTool(GTool* tool);
    GOptionToolButton* addOptionTool(GTool* tool);
    GMultiToolButton* addMultiTool(GTool* tool);
    // Sets the button off and on again, so that the editor receives the tool
    // even when it was on already.
    bool selectToolByClass(const char* className);
    bool selectToolAt(int index);

    UControl* getButton(int index) const;
    int countToolButtons() const;
    // Counted among the tool buttons only; -1 when none is on.
    int getSelectedToolIndex() const;
    UValue* getButtonValue(int index) const;
    UBitmap* getToolIcon(int index) const;

private:
    void addButton(GToolButton* button);
    static bool reselect(GToolButton* button);

    int left { 0 };
};

#pragma once

// A plain container view for tool buttons that can float out into a panel
// of its own. A tool that does not fit the bar's width is hidden whole until the
// bar is wide enough again, rather than cut at the bar's edge.

#include "gui/views/UView.h"

#include <vector>

class UPanel;

class UToolBar : public UView {
    TARVEX_CLASS(UToolBar)

    static constexpr std::uint32_t panelStyle { 48 };

    UToolBar() = default;
    UToolBar(const URect& frame, const char* name) : UView(frame, name) { }

    CmObject* clone() const override { return nullptr; }
    // A tool bar draws nothing of its own.
    bool drawContent(const URect&) override { return true; }

    bool addSubview(UView* view) override;
    bool removeSubview(UView* view) override;
    bool layoutSubviews(const URect& oldClientRect) override;

    // Leaves its superview for a new panel at the screen point; null when floating already.
    virtual UPanel* floatAt(const UPoint& point);

    UPanel* getFloatingPanel() const { return floatingPanel; }

    // The tools hidden for want of room, in the order they were added.
    const std::vector<UView*>& getToolsOutOfRoom() const { return outOfRoom; }

private:
    void showWhatFits();

    UPanel* floatingPanel { nullptr };
    std::vector<UView*> outOfRoom;  // not retained: subviews of the bar
};

#pragma once

// A plain container view for tool buttons that can float out into a panel
// of its own.

#include "gui/views/UView.h"

class UPanel;

class UToolBar : public UView {
    TARVEX_CLASS(UToolBar)

    static constexpr std::uint32_t panelStyle { 48 };

    UToolBar() = default;
    UToolBar(const URect& frame, const char* name) : UView(frame, name) { }

    CmObject* clone() const override { return nullptr; }
    // A tool bar draws nothing of its own.
    bool drawContent(const URect&) override { return true; }

    // Leaves its superview for a new panel at the screen point; null when floating already.
    virtual UPanel* floatAt(const UPoint& point);

    UPanel* getFloatingPanel() const { return floatingPanel; }

private:
    UPanel* floatingPanel { nullptr };
};

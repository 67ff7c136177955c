#pragma once

// A caption button: a switch drawn as the close, help, maximize, restore or
// minimize button of a window caption.

#include "gui/controls/USwitch.h"

#include "platform/win/Geometry.h"

#include <functional>

namespace win {
class TargetPainter;
}  // namespace win

class UFrameControl : public USwitch {
    TARVEX_CLASS(UFrameControl)

    UFrameControl() = default;
    UFrameControl(const URect& frame, std::int32_t kind);

    CmObject* clone() const override { return nullptr; }
    bool drawSubviews(const URect& updateRect) override;

    std::int32_t getKind() const { return kind; }
    // Also the value's tag, so that a press tells the caption bar which button it was.
    void setKind(std::int32_t newKind);

    // Runs the drawing with the window system's painter over the view's
    // bounds (its own coordinates), then puts what was drawn on the screen;
    // false when the view is in no window that can be drawn.
    static bool paintWithSystemPainter(UView* view,
                                       const std::function<void(win::TargetPainter&, const win::Rect&)>& drawing);

private:
    std::int32_t kind { 0 };
};

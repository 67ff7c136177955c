#pragma once

// A caption button: a switch drawn as the close, help, maximize, restore or
// minimize button of a window caption.

#include "gui/controls/USwitch.h"

class UFrameControl : public USwitch {
    TARVEX_CLASS(UFrameControl)

    UFrameControl() = default;
    UFrameControl(const URect& frame, std::int32_t kind);

    CmObject* clone() const override { return nullptr; }
    bool drawSubviews(const URect& updateRect) override;

    std::int32_t getKind() const { return kind; }
    // Also the value's tag, so that a press tells the caption bar which button it was.
    void setKind(std::int32_t newKind);

private:
    std::int32_t kind { 0 };
};

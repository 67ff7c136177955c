#pragma once

// A decor view that groups controls inside a frame drawn by the scheme:
// style 2 is a group frame, titled with the view's name when it has one;
// the other styles draw no frame.

#include "gui/views/UDecor.h"

#include <cstdint>

class UFrame : public UDecor {
    TARVEX_CLASS(UFrame)

    static constexpr std::int32_t plainStyle { 0 };
    static constexpr std::int32_t groupStyle { 2 };

    UFrame() = default;
    UFrame(const URect& frame, std::int32_t style, const char* name) : UDecor(frame, name), style(style) { }

    bool drawContent(const URect& updateRect) override;

    std::int32_t getStyle() const { return style; }

private:
    std::int32_t style { plainStyle };
};

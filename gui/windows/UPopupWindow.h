#pragma once

// A short-lived floating window above everything else, outside the MDI
// frame: a top-most tool window without parent in the popup plane, such as
// a popup slider. It can close itself when it loses the activation.

#include "gui/windows/UWindow.h"

#include <cstdint>

class UPopupWindow : public UWindow {
    TARVEX_CLASS(UPopupWindow)

    // Style bits.
    static constexpr std::uint32_t thinBorder { 0x80 };
    static constexpr std::uint32_t captionWithMenu { 0x10 | 0x20 };
    static constexpr std::uint32_t captionOnly { 0x40 };
    static constexpr std::uint32_t sizingBorder { 0x01 };
    static constexpr std::uint32_t maximizeBox { 0x04 };
    static constexpr std::uint32_t minimizeBox { 0x08 };
    static constexpr std::uint32_t closesOnDeactivate { 0x100 };
    // What an empty frame becomes.
    static constexpr int defaultOrigin { 50 };
    static constexpr int defaultSize { 50 };
    static constexpr int backgroundBrush { 14 };

    UPopupWindow() = default;
    // Created hidden, in the popup plane.
    UPopupWindow(const URect& frame, std::uint32_t style, const char* title);
    ~UPopupWindow() override;

    // With closesOnDeactivate the window closes once the deactivation has
    // been handled, not inside it.
    void deactivate() override;
    // The native style the style bits give.
    static std::uint32_t nativeStyleOf(std::uint32_t style);
};

#pragma once

// A small popup window holding a vertical slider on a value, opened beside a
// value box with the thumb under the cursor and closed when the mouse
// button is released.

#include "gui/windows/UPopupWindow.h"

class USlider;
class UValue;

class UPopupSlider : public UPopupWindow {
    TARVEX_CLASS(UPopupSlider)

    static constexpr int popupWidth { 30 };
    static constexpr int popupHeight { 200 };
    static constexpr int sliderInset { 3 };
    static constexpr std::uint32_t sliderStyle { 1 };
    // A change of a value with this tag closes the popup.
    static constexpr std::int32_t closingTag { 1 };
    static constexpr FChangeMessage closedMessage { 2 };
    static constexpr int placementSlack { 4 };

    UPopupSlider() = default;
    // Placed with its left edge at the point's x and the thumb at its y.
    UPopupSlider(const UPoint& screenPoint, UValue* value, const char* title);

    void update(CmObject* sender, FChangeMessage message) override;
    // The slider follows the mouse from its left edge at the cursor's height
    // until the button is released.
    void track();
    USlider* getSlider() const { return slider; }

private:
    USlider* slider { nullptr };
};

#pragma once

// The small "Devices" panel: one button per device panel of the studio, which
// opens that panel. It stands at the right edge of the screen.

#include "collect/UTranslationRecord.h"
#include "gui/windows/UPanel.h"

#include <cstdint>

class PPanelStrip : public UPanel {
    TARVEX_CLASS(PPanelStrip)

    static UTranslationRecord titleText;
    // The frame it is made with before it fits its buttons.
    static constexpr int initialLeft { 0 };
    static constexpr int initialTop { 400 };
    static constexpr int initialRight { 100 };
    static constexpr int initialBottom { 800 };
    static constexpr int buttonWidth { 100 };
    static constexpr int buttonHeight { 20 };
    // Below the top of the screen.
    static constexpr int screenTopOffset { 100 };
    // Button n carries firstButtonTag + n.
    static constexpr std::int32_t firstButtonTag { 1000 };

    // One button per panel maker the studio has now.
    PPanelStrip();

    // A button's press opens its panel.
    void update(CmObject* sender, FChangeMessage message) override;
    int getButtonCount() const { return buttonCount; }

private:
    void addButtons();
    void placeAtRightEdge();

    int buttonCount { 0 };
};

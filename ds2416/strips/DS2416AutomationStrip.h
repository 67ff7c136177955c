#pragma once

// The panel at the left edge of the mixer windows: the device's automation Write and
// Read switches, its meter mode, speed and peak-hold switches, the button that shows the
// effects window, and a file menu whose items run the device's settings-file commands.

#include "gui/views/UImage.h"

#include <cstdint>

class DS2416Device;
class UOptionMenu;

class DS2416AutomationStrip : public UImage {
    TARVEX_CLASS(DS2416AutomationStrip)

    // The file menu's value tells the strip under this tag.
    static constexpr std::int32_t fileMenuTag { 1005 };
    static constexpr std::uint16_t switchStyle { 0x201 };
    static constexpr std::uint16_t showStyle { 0x300 };
    static constexpr std::uint16_t fileMenuStyle { 0x1800 };

    DS2416AutomationStrip() = default;
    // itemTexts is null-terminated and read here; commands holds one code per text
    // ("-" items too) and outlives the strip.
    DS2416AutomationStrip(DS2416Device* device, const char* const* itemTexts, const std::int32_t* commands);

    // The view's fields, the device and the command table; the controls are not copied.
    CmObject* clone() const override { return new DS2416AutomationStrip(*this); }
    void update(CmObject* sender, FChangeMessage message) override;

    int getItemCount() const { return itemCount; }
    UOptionMenu* findFileMenu() const;
    // Shows as much of the panel as a window that high holds, the controls past its foot
    // hidden with it; they come back when the window grows again.
    void fitHeight(int height);

private:
    DS2416AutomationStrip(const DS2416AutomationStrip& other) = default;

    void addFileMenu(const char* const* itemTexts);

    DS2416Device* device { nullptr };
    const std::int32_t* commands { nullptr };
    std::int32_t itemCount { 0 };
};

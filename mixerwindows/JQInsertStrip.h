#pragma once

// The insert column of the channel settings window: the bypass of all inserts and, per
// insert slot, its plug-in menu, on switch and editor button, bound to one channel.

#include "gui/views/UImage.h"

#include <array>

class JQInsertOnSwitch;
class USwitch;
class ZSPChannel;
class ZSPFXTypeMenu;

class JQInsertStrip : public UImage {
    TARVEX_CLASS(JQInsertStrip)

    static constexpr int width { 62 };
    static constexpr int height { 340 };
    static constexpr int slotCount { 4 };
    static constexpr int rowSpacing { 50 };
    // The plug-in menus list insert plug-ins.
    static constexpr int insertSlotKind { 2 };

    JQInsertStrip();

    // Every control bound to the channel's value, or to a value of its own for null.
    void setChannel(ZSPChannel* channel);

    USwitch* getBypass() const { return bypass; }
    JQInsertOnSwitch* getOnSwitch(int slot) const { return on[static_cast<std::size_t>(slot)]; }
    USwitch* getEditorButton(int slot) const { return editor[static_cast<std::size_t>(slot)]; }
    ZSPFXTypeMenu* getPluginMenu(int slot) const { return plugin[static_cast<std::size_t>(slot)]; }

private:
    // Subviews, held by plain references.
    USwitch* bypass { nullptr };
    std::array<ZSPFXTypeMenu*, slotCount> plugin {};
    std::array<JQInsertOnSwitch*, slotCount> on {};
    std::array<USwitch*, slotCount> editor {};
};

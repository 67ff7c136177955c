#pragma once

// The plug-in choice of an effect or instrument slot: the found plug-ins the slot's kind
// offers, sorted into their folders.

#include "mixerwindows/ZSPMenuControl.h"
#include "mixerwindows/ZSPPluginMenu.h"

#include <vector>

class ZSPFXTypeMenu : public ZSPMenuControl {
    TARVEX_CLASS(ZSPFXTypeMenu)

    ZSPFXTypeMenu() = default;
    ZSPFXTypeMenu(const URect& frame, UValue* value, UBitmap* background, const UPoint& offset, int slotKind,
                  std::uint32_t alignment);

    // Without a plug-in manager nothing happens (false).
    bool mouseDown(const UPoint& point) override;
    int getSlotKind() const { return slotKind; }
    // The plug-in manager's found plug-ins in its order (index = plug-in index); false without a manager.
    static bool collectPlugins(std::vector<ZSPPluginMenu::Entry>& entries, bool& preloadShells);

private:
    int slotKind { ZSPPluginMenu::sendSlot };
};

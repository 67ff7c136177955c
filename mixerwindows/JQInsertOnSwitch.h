#pragma once

// The on switch of an insert slot. A slot that holds a plug-in and is off reads so at a
// glance: its switch shows a red "OFF" where an empty slot's shows the plain grey "ON" of a
// switch that has nothing to switch. A plug-in chosen into an empty slot starts off, and
// without this the slot looked the same as one that plays it.

#include "gui/controls/USwitch.h"

class JQInsertOnSwitch : public USwitch {
    TARVEX_CLASS(JQInsertOnSwitch)

    JQInsertOnSwitch() = default;
    JQInsertOnSwitch(const URect& frame, UBitmap* bitmap, UBitmap* heldOffBitmap);
    ~JQInsertOnSwitch() override;

    // The slot's plug-in choice (0: no plug-in), followed for the look; null for none.
    void setPluginValue(UValue* value);
    // Whether the switch shows the red "OFF" of a plug-in held off.
    bool showsHeldOff() const;

    bool drawSubviews(const URect& updateRect) override;
    void update(CmObject* sender, FChangeMessage message) override;

private:
    UValue* plugin { nullptr };
    UBitmap* heldOff { nullptr };
};

#pragma once

// One channel of a ReWire device in its window: the channel's own name, a switch that
// opens and closes it, and the name the mixer shows, editable while the channel is open.

#include "collect/FSharedHolder.h"
#include "gui/views/UImage.h"

class UStringValue;
class UValue;
class ZSPReWireDevice;

class JQRewireRow : public UImage {
    TARVEX_CLASS(JQRewireRow)

    static constexpr std::int32_t switchTag { 0 };
    static constexpr std::int32_t nameTag { 1 };
    static constexpr std::uint16_t switchStyle { 513 };
    static constexpr int labelFont { 2 };

    JQRewireRow() = default;
    JQRewireRow(const URect& frame, ZSPReWireDevice* device, int channel);
    ~JQRewireRow() override;

    // The switch's and the name field's changes by the user.
    void update(CmObject* sender, FChangeMessage message) override;
    // The switch shows whether the channel is open, the field its display name.
    void refresh();

    int getChannel() const { return channel; }
    UValue* getSwitchValue() const { return switchValue.get(); }
    UStringValue* getNameValue() const { return nameValue.get(); }

private:
    ZSPReWireDevice* device { nullptr };  // not retained
    int channel { 0 };
    FSharedHolder<UValue> switchValue;
    FSharedHolder<UStringValue> nameValue;
};

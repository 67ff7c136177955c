#pragma once

// The pan display of a channel: it stands for the channel's pan value (primary) and, with
// a surround panner, also shows and takes the front/rear pan (secondary).

#include "collect/FSharedHolder.h"
#include "gui/values/UValue.h"

class ZSPPanVolumeValue : public UValue {
    TARVEX_CLASS(ZSPPanVolumeValue)

    // One pan step of a surround pair.
    static constexpr int surroundStep { 256 };

    ZSPPanVolumeValue() = default;
    ZSPPanVolumeValue(const ZSPPanVolumeValue&) = delete;
    ZSPPanVolumeValue& operator=(const ZSPPanVolumeValue&) = delete;

    // Both retained; either may be null.
    void setPrimary(UValue* value);
    void setSecondary(UValue* value);
    UValue* getPrimary() const { return primary.get(); }
    UValue* getSecondary() const { return secondary.get(); }

    // Forwarded to primary; 0 without one.
    void setValue(int value) override;
    int getValue() const override;
    int getMin() const override;
    int getMax() const override;
    void lockUserEdit() override;
    void unlockUserEdit() override;
    void setNotifyEnabled(bool on) override;
    void stepDown() override;
    void stepUp() override;
    void userSetValue(int value) override;
    // Primary's text alone, or "L 12 F 30" for the pair.
    void toString(CmText& out) const override;
    void fromString(const char* text) override;

private:
    FSharedHolder<UValue> primary;
    FSharedHolder<UValue> secondary;
};

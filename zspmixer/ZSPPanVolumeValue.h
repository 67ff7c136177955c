#pragma once

// The level-or-pan display of a channel: it stands for the value shown (primary), which is
// whichever of the channel's volume and pan the user, automation or a remote moved last,
// and, with a surround panner, shows and takes the front/rear pan (secondary) beside the pan.

#include "collect/FSharedHolder.h"
#include "gui/values/UValue.h"

class ZSPPanVolumeValue : public UValue {
    TARVEX_CLASS(ZSPPanVolumeValue)

    // One pan step of a surround pair.
    static constexpr int surroundStep { 256 };

    ZSPPanVolumeValue() = default;
    ~ZSPPanVolumeValue() override;
    ZSPPanVolumeValue(const ZSPPanVolumeValue&) = delete;
    ZSPPanVolumeValue& operator=(const ZSPPanVolumeValue&) = delete;

    // Shows the level now and from then on whichever of the two moved last; either may be
    // null. Both are retained and observed until followed again or destroyed.
    void follow(UValue* level, UValue* position);
    // Shows the followed level; what the values hold now counts as seen, so that the news
    // of changes made before (a reset, values read back) moves nothing.
    void showLevel();
    // Shows the value (retained; may be null) without following it.
    void setPrimary(UValue* value);
    // The front/rear pan shown beside the pan (retained and observed; null for none). A pair
    // newly given shows the pan: a panner was just attached.
    void setSecondary(UValue* value);
    UValue* getPrimary() const { return primary.get(); }
    UValue* getSecondary() const { return secondary.get(); }
    // True while the followed level is the value shown.
    bool showsLevel() const { return primary && primary.get() == level.get(); }
    // A followed value moved: it becomes the value shown and the display's dependents hear of it.
    void update(CmObject* sender, FChangeMessage message) override;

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
    // The shown value's display text: the level in dB, the pan's position ("L 12", "<C>",
    // "R 30"), or "L 12 F 30" for the pair.
    void toString(CmText& out) const override;
    // A level, a side and distance for the pan, or both sides of the pair.
    void fromString(const char* text) override;

private:
    bool showsPair() const { return secondary && !showsLevel(); }
    void observe(UValue* value, bool on);
    // Whether the sender's value differs from the one last seen, which it then becomes.
    bool takeMove(const CmObject* sender);
    void rememberSeen();

    FSharedHolder<UValue> primary;
    FSharedHolder<UValue> secondary;
    FSharedHolder<UValue> level;
    FSharedHolder<UValue> position;
    // The followed values as last seen: news of a value that did not move (a flag, a
    // re-announcement) changes nothing shown.
    int levelSeen { 0 };
    int positionSeen { 0 };
    int pairSeen { 0 };
};

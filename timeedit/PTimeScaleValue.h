#pragma once
// The zoom slider's value of a time scale: 0 (zoomed out) to 1000 (zoomed
// in); the scale maps its position to a zoom on a curve and back. While the
// user drags the slider the scale's editor holds back its full redraws.
#include "gui/values/UIntValue.h"

class PTimeScale;

class PTimeScaleValue : public UIntValue {
    TARVEX_CLASS(PTimeScaleValue)

    static constexpr int range { 1000 };

    PTimeScaleValue() : UIntValue(0, range) { }
    explicit PTimeScaleValue(PTimeScale* owner) : UIntValue(0, range), owner(owner) { }
    PTimeScaleValue(const PTimeScaleValue& other) = default;
    CmObject* clone() const override { return new PTimeScaleValue(*this); }

    // The editor defers full redraws until the edit ends; the lock flag is set either way.
    void lockUserEdit() override;
    void unlockUserEdit() override;

    PTimeScale* getOwner() const { return owner; }

private:
    PTimeScale* owner { nullptr };
};

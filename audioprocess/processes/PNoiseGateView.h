#pragma once

// The settings of a noise gate: threshold in decibels, attack, minimum
// opening and release times, and for two or more channels "Linked Channels".
// Every change is written into the process at once.

#include "collect/FSharedHolder.h"
#include "gui/views/UView.h"

#include <cstdint>

class PDbValue;
class PNoiseGate;
class UIntValue;
class UValue;

class PNoiseGateView : public UView {
    TARVEX_CLASS(PNoiseGateView)

    static constexpr std::int32_t thresholdTag { 0 };
    static constexpr std::int32_t openingTag { 1 };
    static constexpr std::int32_t attackTag { 2 };
    static constexpr std::int32_t releaseTag { 3 };
    static constexpr std::int32_t linkedTag { 4 };

    PNoiseGateView();
    // The gate is not owned and must outlive the view.
    PNoiseGateView(PNoiseGate* gate, int channels);
    ~PNoiseGateView() override;

    CmObject* clone() const override { return nullptr; }
    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage* message) override;

    PDbValue* getThreshold() const { return threshold.get(); }
    UIntValue* getAttack() const { return attack.get(); }
    UIntValue* getOpening() const { return opening.get(); }
    UIntValue* getRelease() const { return releaseValue.get(); }
    // Null for one channel.
    UIntValue* getLinked() const { return linked.get(); }

private:
    void write(UValue* value);

    PNoiseGate* gate { nullptr };
    FSharedHolder<PDbValue> threshold;
    FSharedHolder<UIntValue> attack;
    FSharedHolder<UIntValue> opening;
    FSharedHolder<UIntValue> releaseValue;
    FSharedHolder<UIntValue> linked;
};

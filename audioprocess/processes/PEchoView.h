#pragma once

// The settings of a simple echo: the echo length in milliseconds (slider and
// box), the mix of source and echo, and the "Normalize" group.

#include "collect/FSharedHolder.h"
#include "gui/views/UView.h"

class PEcho;
class PRelationSliderView;
class UIntValue;

class PEchoView : public UView {
    TARVEX_CLASS(PEchoView)

    PEchoView();
    // The echo is not owned and must outlive the view.
    explicit PEchoView(PEcho* echo);
    ~PEchoView() override;

    CmObject* clone() const override { return nullptr; }
    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage* message) override;

    UIntValue* getTimeValue() const { return time.get(); }
    PRelationSliderView* getRelationView() const { return relationView; }

private:
    PEcho* echo { nullptr };
    FSharedHolder<UIntValue> time;
    double relation { 0.5 };
    PRelationSliderView* relationView { nullptr };
};

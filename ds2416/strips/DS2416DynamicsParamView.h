#pragma once

// One parameter of the dynamics section: a red knob, the value's text and its label.

#include "gui/views/UView.h"

class DS2416BaseChannel;

class DS2416DynamicsParamView : public UView {
    TARVEX_CLASS(DS2416DynamicsParamView)

    DS2416DynamicsParamView() = default;
    DS2416DynamicsParamView(const URect& frame, DS2416BaseChannel* channel, int parameterId, const char* label);

    // The view's fields and the parameter id; the controls are not copied.
    CmObject* clone() const override { return new DS2416DynamicsParamView(*this); }

    int getParameterId() const { return parameterId; }

private:
    int parameterId { -1 };
};

#pragma once

// The aux assign switches beside a fader section, under the input-patch menu; aux 5 and
// 6 only for the input channels.

#include "gui/views/UImage.h"

class DS2416BaseChannel;

class DS2416AuxAssignView : public UImage {
    TARVEX_CLASS(DS2416AuxAssignView)

    // Channels below this id have all six auxes.
    static constexpr int sixAuxLimit { 40 };

    DS2416AuxAssignView() = default;
    explicit DS2416AuxAssignView(DS2416BaseChannel* channel);

    // The view's fields; the controls are not copied.
    CmObject* clone() const override { return new DS2416AuxAssignView(*this); }
};

#pragma once

// The bus assign switches (buses 1 to 8 and stereo-mix) beside a fader section, under
// the input-patch menu.

#include "gui/views/UImage.h"

class DS2416BaseChannel;

class DS2416BusAssignView : public UImage {
    TARVEX_CLASS(DS2416BusAssignView)

    DS2416BusAssignView() = default;
    explicit DS2416BusAssignView(DS2416BaseChannel* channel);

    // The view's fields; the controls are not copied.
    CmObject* clone() const override { return new DS2416BusAssignView(*this); }
};

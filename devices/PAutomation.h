#pragma once

// The automation of one controller, as the controller sees it: the automation
// subsystem's kinds record the controller's changes and mirror its switches.

#include "collect/GModel.h"

#include <cstdint>

class PController;

class PAutomation : public GModel {
    TARVEX_CLASS(PAutomation)

    PAutomation() = default;

    // The automation's own Write and Read switches; they do not call the controller back.
    virtual void setWrite(bool on) = 0;
    virtual void setRead(bool on) = 0;
    // A change of the controller's parameter at a time (seconds); touching while
    // the user holds the control.
    virtual void recordValue(double time, std::int32_t tag, float value, bool touching) = 0;
    // The controller is going: the automation forgets it.
    virtual void controllerRemoved(PController* controller) = 0;
};

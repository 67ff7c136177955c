#pragma once

// An automation kind of the DS2416 support that neither records nor plays; made only
// by name through the class registry.

#include "devices/PAutomation.h"

class DS2416Automation : public PAutomation {
    TARVEX_CLASS(DS2416Automation)

    DS2416Automation() = default;

    CmObject* clone() const override { return nullptr; }
    void recordValue(double, std::int32_t, float, bool) override { }
    void playEvent(PEvent*) override { }
};

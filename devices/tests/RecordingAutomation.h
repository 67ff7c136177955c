#pragma once

// An automation that notes what its controller tells it, as "call:argument" entries.

#include "devices/PAutomation.h"
#include "devices/PController.h"
#include "gui/values/UValue.h"

#include <string>
#include <vector>

class RecordingAutomation : public PAutomation {
public:
    void setWrite(bool on) override { calls.push_back(std::string("write:") + (on ? "on" : "off")); }
    void setRead(bool on) override { calls.push_back(std::string("read:") + (on ? "on" : "off")); }
    void recordValue(double time, std::int32_t tag, float value, bool touching) override {
        calls.push_back("record:" + std::to_string(time) + "," + std::to_string(tag) + "," + std::to_string(value) +
                        (touching ? ",touching" : ""));
    }
    // Notes whether the controller's switches were still there to ask.
    void controllerRemoved(PController* controller) override {
        calls.push_back(std::string("removed:") + (controller->getWriteValue() ? "switches alive" : "no switches"));
    }

    std::vector<std::string> calls;
};

#pragma once

// Input ports for tests: input index i is port i; the test chooses each channel's input and
// which ports are active.

#include "zspmixer/ZSPInputPorts.h"

#include <set>
#include <vector>

class TablePorts : public ZSPInputPorts {
public:
    int inputOf(int channel) const override { return channel < int(inputs.size()) ? inputs[channel] : -1; }
    int portOfInput(int input) const override { return input; }
    bool isPortActive(int port) const override { return active.count(port) != 0; }
    int activeInputCount() const override { return static_cast<int>(active.size()); }
    bool setInput(int channel, int input) override {
        inputs[channel] = input;
        return true;
    }

    std::vector<int> inputs { 0, 1, 2, 3 };
    std::set<int> active { 0, 1, 2, 3 };
};

#pragma once

// "Merge2to1": writes the sum of its two inputs to its one output.

#include "aoperator/AOperator.h"

class Merge2to1Op : public AOperator {
    TARVEX_CLASS(Merge2to1Op)
public:
    static constexpr const char* mergeName { "Merge2to1" };

    Merge2to1Op();

    bool createPorts() override;
    AOperator* instantiate() override;
    bool process(int slice) override;
    bool processWholeBlock() override;
    bool leavesInputsAlone() const override { return true; }
    bool restsOnSilence() const override { return true; }

private:
    bool mix(int length);
};

#pragma once

// "SplitIn2": copies its one input to both of its outputs.

#include "aoperator/AOperator.h"

class SplitIn2Op : public AOperator {
    TARVEX_CLASS(SplitIn2Op)
public:
    static constexpr const char* splitName { "SplitIn2" };

    SplitIn2Op();

    bool createPorts() override;
    AOperator* instantiate() override;
    bool process(int slice) override;
    bool processWholeBlock() override;
    bool leavesInputsAlone() const override { return true; }
    bool restsOnSilence() const override { return true; }

private:
    bool copy(int length);
};

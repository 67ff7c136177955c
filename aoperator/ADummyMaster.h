#pragma once

// "Engine Out": stands for the engine's output in the graph and is wired to the inputs of
// the master inserts; it processes nothing of its own.

#include "aoperator/AOperator.h"

class ADummyMaster : public AOperator {
    TARVEX_CLASS(ADummyMaster)
public:
    static constexpr const char* dummyName { "Engine Out" };
    static constexpr int outputs { 8 };

    ADummyMaster();

    bool createPorts() override;
    AOperator* instantiate() override;
    void resume() override;
    bool restsOnSilence() const override { return true; }
};

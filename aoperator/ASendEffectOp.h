#pragma once

// A send effect in its send slot: runs the plug-in on the mono send, fed to both of its
// inputs, and adds its output into the master mix.

#include "aoperator/AOperator.h"

class ASendEffectOp : public AOperator {
public:
    // Made from the plug-in operator, which is its prototype.
    explicit ASendEffectOp(AOperator* pluginOperator);

    bool process(int slice) override;
};

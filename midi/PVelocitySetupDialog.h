#pragma once

// The "Velocity" settings dialog: add/subtract, compress/expand or limit, with
// the one or two amounts each type takes, stored for PMidiVelocityCommand.

#include "midi/PMidiFunctionDialog.h"

class PVelocitySetupDialog : public PMidiFunctionDialog {
    TARVEX_CLASS(PVelocitySetupDialog)

    static constexpr std::int32_t typeTag { 1002 };
    static constexpr std::int32_t value1Tag { 1003 };
    static constexpr std::int32_t value2Tag { 1004 };
    static constexpr int width { 300 };
    static constexpr int height { 150 };
    static constexpr int largestRatio { 300 };
    static constexpr const char* title { "Velocity" };
    static constexpr const char* helpTopic { "midi/velocity" };

    PVelocitySetupDialog();

protected:
    void valueChanged(std::int32_t tag) override;

private:
    void applyType();
    bool isLimit() const;
};

bool runVelocityDialog();

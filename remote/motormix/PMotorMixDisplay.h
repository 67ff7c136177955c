#pragma once

// A five-character field of the MotorMix's 2 x 40 display, showing the
// bound value's text.

#include "remote/PRemoteControl.h"

class PMotorMixRemote;

class PMotorMixDisplay : public PRemoteControl {
    TARVEX_CLASS(PMotorMixDisplay)

    static constexpr int fieldWidth { 5 };
    static constexpr int columnsPerRow { 8 };

    PMotorMixDisplay() = default;
    PMotorMixDisplay(const PMotorMixDisplay& other) = default;

    CmObject* clone() const override { return new PMotorMixDisplay(*this); }
    // The text message for the field: the value's display text, blanks after its end.
    void valueChanged() override;

    void setPlace(PMotorMixRemote* owner, int stripColumn, int displayRow);
    int getColumn() const { return column; }
    int getRow() const { return row; }

private:
    PMotorMixRemote* remote { nullptr };
    int column { 0 };
    int row { 0 };
};

#pragma once

// What the engine mixer asks of a joystick device it finds in the studio: to
// move two of its values (the channel's two pan values) with the stick's axes.
// The devices implement it above the mixer, so the mixer needs no include of theirs.

class UValue;

class PJoystickAxes {
public:
    virtual ~PJoystickAxes() = default;
    // Null unbinds an axis.
    virtual void bindAxes(UValue* xValue, UValue* yValue) = 0;
};

#pragma once

// A joystick seen as a remote: two axes and a button. Its axes move two values
// of the program, in practice a mixer channel's two surround pan values.

#include "devices/PJoystickAxes.h"
#include "remote/PRemote.h"
#include "remote/PRemoteButton.h"
#include "remote/PRemoteFader.h"

#include <cstdint>

class PJoystickDevice : public PRemote, public PJoystickAxes {
    TARVEX_CLASS(PJoystickDevice)

    static constexpr const char* defaultName { "Joystick" };
    // Studio devices of this class (and of every stick class) are found by it.
    static constexpr const char* className { "PJoystickDevice" };
    static constexpr std::int32_t axisRange { 1000 };

    PJoystickDevice() : PJoystickDevice(defaultName) { }
    // Both axes have the range 1000.
    explicit PJoystickDevice(const char* name);
    // The bound values are let go.
    ~PJoystickDevice() override;

    // The x value goes to the horizontal axis, the y value to the vertical one.
    void bindAxes(UValue* xValue, UValue* yValue) override;

    // Both axes' values are touched (locked for user edits) or let go.
    void setAxesTouched(bool touched);
    // Clamped to the axis range; the bound value follows through the user path.
    void setXPosition(std::int32_t position) { xAxis.setPosition(position); }
    void setYPosition(std::int32_t position) { yAxis.setPosition(position); }
    std::int32_t getXPosition() const { return xAxis.getPosition(); }
    std::int32_t getYPosition() const { return yAxis.getPosition(); }

    const PRemoteFader& getXAxis() const { return xAxis; }
    const PRemoteFader& getYAxis() const { return yAxis; }
    PRemoteButton& getButton() { return button; }

protected:
    PRemoteFader xAxis;
    PRemoteFader yAxis;
    PRemoteButton button;
};

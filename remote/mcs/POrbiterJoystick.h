#pragma once

// The Orbiter joystick of an MCS-3000 surface: a joystick device fed from the
// surface's MIDI channel 15, whose bound values' changes go back to its motors
// through the surface's port. Made when the surface reports it, never by name.

#include "remote/joystick/PJoystickDevice.h"

class PMcsRemote;

class POrbiterJoystick : public PJoystickDevice {
    TARVEX_CLASS(POrbiterJoystick)

    static constexpr std::int32_t orbiterRange { 127 };

    POrbiterJoystick() : POrbiterJoystick(nullptr) { }
    // No name; both axes have the range 127.
    explicit POrbiterJoystick(PMcsRemote* owner);
    ~POrbiterJoystick() override;

    // Nothing to start or stop: the surface's port carries everything.
    bool activate() override { return true; }
    bool deactivate() override { return true; }
    // Bound, observed, and both positions sent at once.
    void bindAxes(UValue* xValue, UValue* yValue) override;
    // A bound value's change reaches the stick unless its axis is touched; a value going is let go.
    void update(CmObject* sender, FChangeMessage message) override;

    // The surface going: the stick stays, silent.
    void detachOwner() { owner = nullptr; }
    PMcsRemote* getOwner() const { return owner; }

private:
    void observe(UValue* xValue, UValue* yValue);
    void sendAxis(const PRemoteFader& axis, int controller);

    PMcsRemote* owner { nullptr };
    UValue* observedX { nullptr };
    UValue* observedY { nullptr };
};

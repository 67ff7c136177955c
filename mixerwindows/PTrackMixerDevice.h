#pragma once

// The track mixer: a mixer device whose channels other parts of the program contribute
// and keep; the device only shares them. It has no parameters of its own.

#include "devices/PMixerDevice.h"

class PTrackMixerDevice : public PMixerDevice {
    TARVEX_CLASS(PTrackMixerDevice)

    static constexpr const char* defaultName { "Noname Device" };
    static constexpr int mixerWindowKind { 0 };

    // Made by class name: without an owner.
    PTrackMixerDevice() : PMixerDevice(defaultName) { }
    PTrackMixerDevice(const PTrackMixerDevice& other) : PMixerDevice(defaultName), owner(other.owner) { }
    CmObject* clone() const override { return new PTrackMixerDevice(*this); }

    // The device takes a reference of its own: the channel stays its contributor's.
    bool insertChannel(PChannel* channel, int index) override;
    // No value for any id.
    UValue* getParameter(std::int32_t) const override { return nullptr; }
    // Kind 0: the device's track mixer window, brought to the front or made.
    CmObject* openWindow(int kind) override;

    CmObject* getOwner() const { return owner; }
    void setOwner(CmObject* newOwner) { owner = newOwner; }

private:
    CmObject* owner { nullptr };  // not retained
};

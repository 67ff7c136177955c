#pragma once

// A MIDI input port: carries PMidiEvent items into a device, handing each to
// its receiver. It answers "Reset MIDI" by pushing the reset messages through
// itself; other messages go to the owning device.

#include "devices/PMultiInput.h"

#include <cstdint>

class PMidiEvent;
class PMidiReceiver;

class PMidiInput : public PMultiInput {
    TARVEX_CLASS(PMidiInput)

    static constexpr const char* dataClassName { "PMidiEvent" };
    static constexpr const char* resetMessage { "Reset MIDI" };
    // 0 or missing: every channel; 1 to 16: that channel only.
    static constexpr const char* channelAttribute { "Channel" };
    static constexpr int channelCount { 16 };

    // No receiver.
    PMidiInput() = default;
    PMidiInput(PDevice* device, const char* name, PMidiReceiver* receiver = nullptr, std::intptr_t receiverData = 0);

    // Not owned: the receiver outlives the port or is replaced first.
    void setReceiver(PMidiReceiver* newReceiver, std::intptr_t newData = 0);
    PMidiReceiver* getReceiver() const { return receiver; }

    bool acceptsData(const char* dataClassName) const override;
    // Hands the item to the receiver when there is one; true.
    bool pushData(CmObject* item) override;
    // "Reset MIDI" here; every other message to the owning device (0 without one).
    int handleMessage(FMessage* message) override;

    // The seven reset messages of each chosen channel, then a System Reset,
    // each due at once and pushed into this port. A channel value outside
    // 0..16 resets nothing and answers false.
    bool sendReset(int channelValue);

private:
    void pushReset(std::uint8_t type, int channel, std::uint8_t data1, std::uint8_t data2);

    PMidiReceiver* receiver { nullptr };
    std::intptr_t receiverData { 0 };
};

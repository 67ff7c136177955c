#pragma once

// One channel of a device (a mixer strip, an audio or MIDI channel): a
// controller that knows its device, its position there, and carries the solo
// and mute state the studio's solo rule works on.

#include "devices/PController.h"
#include "devices/PSoloMuteState.h"

#include <cstdint>

class PDevice;
class PPort;

class PChannel : public PController {
    TARVEX_CLASS(PChannel)

    PChannel(const char* name, PDevice* device, int index);
    PChannel(const PChannel&) = delete;
    PChannel& operator=(const PChannel&) = delete;
    // Tells the dependents it is going, unless a kind did so already.
    ~PChannel() override;

    // A code of the channel's kind and number that the device finds it by again; 0 here.
    virtual std::int32_t getChannelKind() const { return 0; }
    // Kept current by the device.
    virtual void setIndex(int newIndex) { index = newIndex; }
    // The number surfaces and stored settings address the channel by; the position
    // unless a kind numbers its channels itself.
    virtual std::int32_t getChannelId() const { return index; }
    // The order key of mixers.
    virtual void setPositionNumber(std::uint32_t number) { positionNumber = number; }
    virtual bool isChannelUsable() const { return true; }
    virtual PPort* getInputPort() const { return nullptr; }
    virtual PPort* getOutputPort() const { return nullptr; }
    // The number of the track that plays through the channel.
    virtual void setTrackNumber(std::int32_t number) { trackNumber = number; }
    std::int32_t getTrackNumber() const { return trackNumber; }

    // What the solo rule decides reaches the channel here; kinds pass it on to
    // their mute value and engine channel. The base takes the request as it is.
    virtual bool applyMute(bool mute) { return mute; }
    virtual bool applySolo(bool solo) { return solo; }

    PDevice* getDevice() const { return device; }
    int getIndex() const { return index; }
    std::uint32_t getPositionNumber() const { return positionNumber; }
    PSoloMuteState* getSoloState() { return &soloState; }
    const PSoloMuteState* getSoloState() const { return &soloState; }

private:
    // The channel's member of the solo rule, answering through the channel.
    class SoloState : public PSoloMuteState {
    public:
        explicit SoloState(PChannel* owner) : owner(owner) { }
        bool applyMute(bool mute) override { return owner->applyMute(mute); }
        bool applySolo(bool solo) override { return owner->applySolo(solo); }

    private:
        PChannel* owner { nullptr };
    };

    SoloState soloState { this };
    PDevice* device { nullptr };
    int index { 0 };
    std::uint32_t positionNumber { 0 };
    std::int32_t trackNumber { 0 };
};

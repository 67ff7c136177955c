#pragma once

// The Roland MCR8 controller: it operates the volume, pan, solo and mute of
// the engine mixer's first 16 channels and five transport functions. It only
// listens: whatever arrives, its first data byte chooses the control through
// a fixed table and its second is the value (pressed when not 0). The strip
// values it moves stay touched until the transport stops.

#include "collect/FSharedHolder.h"
#include "remote/PMidiRemote.h"

#include <array>
#include <cstdint>

class UValue;

class PMCR8Remote : public PMidiRemote {
    TARVEX_CLASS(PMCR8Remote)

    static constexpr const char* componentName { "Roland MCR8" };
    static constexpr const char* startUpHookName { "PMCR8Remote" };
    static constexpr const char* mixerName { "ZSP Mixer" };
    static constexpr const char* transportName { "Transport" };
    static constexpr int stripCount { 16 };
    // First data bytes above this choose no control.
    static constexpr int lastFirstByte { 96 };

    // Parameters of the transport device and of a mixer channel.
    enum Parameter : std::int32_t {
        startId = 4017,
        stopId = 4018,
        forwardId = 4019,
        rewindId = 4020,
        recordId = 4021,
        volumeId = 1025,
        panId = 1026,
        muteId = 1027,
        soloId = 1028,
    };

    // Control numbers of the table and the first of each strip row.
    enum Control : int {
        rewindControl = 1,
        forwardControl = 2,
        startControl = 3,
        stopControl = 4,
        recordControl = 5,
        firstSoloControl = 17,
        firstMuteControl = 34,
        firstVolumeControl = 51,
        firstPanControl = 68,
    };
    // Spreads the 7-bit value over the channel values' 0..32639.
    static constexpr int valueScale { 257 };

    PMCR8Remote();
    // Touches are ended and the strips let go.
    ~PMCR8Remote() override;

    static bool startUp();
    // The control a first data byte chooses; 0 for none.
    static int controlNumber(int firstDataByte);

    // A stop from the transport's Stop value ends the touches; the mixer's change rebinds.
    void update(CmObject* sender, FChangeMessage message) override;
    bool activate() override;
    bool deactivate() override;
    void handleMidiInput(PMidiEvent* event) override;
    void releaseTouches() override;

    UValue* getStripValue(std::int32_t parameter, int strip) const;

private:
    struct Strip {
        FSharedHolder<UValue> volume;
        FSharedHolder<UValue> pan;
        FSharedHolder<UValue> solo;
        FSharedHolder<UValue> mute;
    };

    void bind();
    void clearStrips();
    void dropDevices();
    void runControl(int control, int value);
    void setTransportValue(UValue* value, int newValue);
    // Touched first (locked and set once to itself), then set.
    static void setStripValue(UValue* value, int newValue);
    static int toggled(const UValue& value);

    PDevice* mixer { nullptr };
    FSharedHolder<UValue> startValue;
    FSharedHolder<UValue> stopValue;
    FSharedHolder<UValue> forwardValue;
    FSharedHolder<UValue> rewindValue;
    FSharedHolder<UValue> recordValue;
    std::array<Strip, stripCount> strips;
};

#pragma once

// The CM MotorMix: eight strips (motor fader, knob, five lamp buttons, two
// display fields) over a bank of eight channels of the engine mixer, a page
// encoder choosing what the knobs control, two rows of mode lamps choosing
// what two button rows control, and thirty command buttons.

#include "collect/FSharedHolder.h"
#include "gui/values/UIntValue.h"
#include "remote/PMidiRemote.h"
#include "remote/PRemoteCommandButton.h"
#include "remote/PRemoteFader.h"
#include "remote/motormix/PMotorMixButton.h"
#include "remote/motormix/PMotorMixDisplay.h"
#include "remote/motormix/PMotorMixFader.h"

#include <cstdint>

class PChannel;
class PDevice;

class PMotorMixRemote : public PMidiRemote {
    TARVEX_CLASS(PMotorMixRemote)

    static constexpr const char* displayName { "CM MotorMix" };
    static constexpr const char* mixerName { "ZSP Mixer" };
    static constexpr int stripCount { 8 };
    static constexpr int lastKnobPage { 24 };
    static constexpr int statusModeCount { 6 };
    static constexpr int insertModeCount { 8 };
    static constexpr int leftCount { 7 };
    static constexpr int rightCount { 8 };
    // Wire.
    static constexpr int outputChannel { 0 };
    static constexpr int zoneController { 0x0F };
    static constexpr int portController { 0x2F };
    static constexpr int lampZoneController { 0x0C };
    static constexpr int lampPortController { 0x2C };
    static constexpr int lowByteFlag { 0x20 };
    static constexpr int pageEncoder { 0x48 };
    static constexpr std::uint8_t sysexHeader[] { 0xF0, 0x00, 0x01, 0x0F, 0x00, 0x11, 0x00 };
    static constexpr std::uint8_t textCommand { 0x10 };
    static constexpr std::uint8_t pageCommand { 0x12 };
    // Zones of the buttons that are not strips.
    static constexpr int shiftZone { 8 };
    static constexpr int rightZone { 9 };
    static constexpr int statusModeZone { 0x0A };
    static constexpr int insertModeZone { 0x0B };
    static constexpr int firstStatusModePort { 2 };
    // Channel parameters.
    static constexpr std::int32_t nameTag { 1024 };
    static constexpr std::int32_t volumeTag { 1025 };
    static constexpr std::int32_t panTag { 1026 };
    static constexpr std::int32_t muteTag { 1027 };
    static constexpr std::int32_t soloTag { 1028 };
    static constexpr std::int32_t selectTag { 4000 };

    PMotorMixRemote();
    PMotorMixRemote(const PMotorMixRemote&) = delete;
    PMotorMixRemote& operator=(const PMotorMixRemote&) = delete;
    ~PMotorMixRemote() override;

    // Registers the device "CM MotorMix".
    static bool startUp();

    // A remote of its own ports with this one's bank, page, modes and commands.
    CmObject* clone() const override;
    // A change of the mixer rebinds the strips.
    void update(CmObject* sender, FChangeMessage message) override;
    bool activate() override;
    bool deactivate() override;
    void handleMidiInput(PMidiEvent* event) override;
    void releaseTouches() override;

    // What the knobs of a page control, and the two letters it shows; 0 for no page.
    static std::int32_t knobParameter(int page);
    static void knobPageName(int page, char name[2]);

    // F0 00 01 0F 00 11 00 10 position c0 .. c(count-1) F7.
    void sendText(int position, const char* characters, int count);

    int getBank() const { return bank; }
    int getKnobPage() const { return knobPage; }
    int getStatusRowMode() const { return statusRowMode; }
    int getInsertRowMode() const { return insertRowMode; }
    bool isShiftHeld() const { return shiftHeld; }
    PDevice* getMixer() const { return mixer; }
    PMotorMixFader& fader(int strip) { return faders[strip]; }
    PRemoteFader& knob(int strip) { return knobs[strip]; }
    PMotorMixButton& statusModeLamp(int mode) { return statusRowModeLamps[mode]; }
    PMotorMixButton& insertModeLamp(int mode) { return insertRowModeLamps[mode]; }
    PMotorMixButton& statusRowButton(int strip) { return statusRowButtons[strip]; }
    PMotorMixButton& muteButton(int strip) { return muteButtons[strip]; }
    PMotorMixDisplay& nameDisplay(int strip) { return nameDisplays[strip]; }
    PRemoteCommandButton& leftButton(int index, bool shifted) {
        return (shifted ? leftShiftButtons : leftButtons)[index];
    }
    PRemoteCommandButton& rightButton(int index, bool shifted) {
        return (shifted ? rightShiftButtons : rightButtons)[index];
    }

private:
    void setUpControls();
    void handleController(int controller, int value);
    void handleButton(int zone, int port);
    void handleStripButton(int strip, int port);
    void handleShiftZone(int port);
    void handleModeZone(int port);
    void refreshStrips();
    void unbindStrips();
    void shiftKnobPage(int step);
    void sendPageName();
    void bindStatusRow();
    void bindInsertRow();
    PChannel* stripChannel(int strip) const;
    void observeMixer(PDevice* device);

    PDevice* mixer { nullptr };
    int bank { 0 };
    int knobPage { 0 };
    int pendingValue { 0 };
    bool zonePending { false };
    bool faderHighPending { false };
    bool shiftHeld { false };
    PMotorMixFader faders[stripCount];
    PRemoteFader knobs[stripCount];
    PMotorMixButton selectButtons[stripCount];
    PMotorMixButton muteButtons[stripCount];
    PMotorMixButton soloButtons[stripCount];
    PMotorMixButton insertRowButtons[stripCount];
    PMotorMixButton statusRowButtons[stripCount];
    PMotorMixDisplay nameDisplays[stripCount];
    PMotorMixDisplay knobDisplays[stripCount];
    int statusRowMode { 0 };
    PMotorMixButton statusRowModeLamps[statusModeCount];
    FSharedHolder<UIntValue> statusRowModeValues[statusModeCount];
    int insertRowMode { 0 };
    PMotorMixButton insertRowModeLamps[insertModeCount];
    FSharedHolder<UIntValue> insertRowModeValues[insertModeCount];
    PRemoteCommandButton leftButtons[leftCount];
    PRemoteCommandButton leftShiftButtons[leftCount];
    PRemoteCommandButton rightButtons[rightCount];
    PRemoteCommandButton rightShiftButtons[rightCount];
};

#pragma once

// The JLCooper MCS-3000 surface: touch-sensing faders in groups of eight,
// strip keys, five knobs for the selected channel, a two-row text display, an
// eight-digit seven-segment display for the time and marker numbers, a keypad,
// transport, bank and knob-mode keys, a jog wheel, Shift and assignable keys.
// Everything travels as controllers on MIDI channel 16, but for a
// configuration handshake in system-exclusive messages; a surface that reports
// an Orbiter joystick gets one as a studio device, fed from MIDI channel 15.
//
// What the remote sends keeps one timeline: display characters leave 1 ms
// apart by their start time in the output's queue, and everything sent later
// queues behind them.

#include "collect/CmText.h"
#include "collect/FSharedHolder.h"
#include "remote/PMidiRemote.h"
#include "remote/PRemoteCommandButton.h"

#include <array>
#include <cstdint>
#include <string>

class POrbiterJoystick;
class UValue;

class PMcsRemote : public PMidiRemote {
    TARVEX_CLASS(PMcsRemote)

    static constexpr const char* componentName { "JLCooper MCS-3000" };
    static constexpr const char* startUpHookName { "PMcsRemote" };
    static constexpr const char* mixerName { "ZSP Mixer" };
    static constexpr const char* transportName { "Transport" };
    static constexpr int maxStrips { 64 };
    static constexpr int knobCount { 5 };
    static constexpr int displayWidth { 40 };
    static constexpr int knobFieldWidth { 8 };
    // MIDI channels (0-based): the surface's and the Orbiter's.
    static constexpr int surfaceChannel { 15 };
    static constexpr int orbiterChannel { 14 };
    // The pause before each display character.
    static constexpr double characterPause { 0.001 };
    // 0x6500: the volume of unity gain, at fader byte 92.
    static constexpr int unityVolume { 25856 };
    static constexpr int unityFaderByte { 92 };

    // Controllers of the surface.
    enum Controller : int {
        stripKeyLit = 0,
        stripKeyDark = 1,
        faderTouch = 16,
        faderRelease = 17,
        keyPressed = 18,
        keyReleased = 19,
        displayPosition = 20,
        displayCharacter = 21,
        firstFader = 32,
        lastFader = 95,
        firstKnob = 96,
        jogWheel = 101,
        digitPosition = 103,
        digitPattern = 104,
        orbiterX = 2,
        orbiterY = 3,
        orbiterButton = 10,
    };

    // Key numbers (controllers 18 and 19).
    enum Key : int {
        firstFunctionKey = 0,
        firstWindowKey = 8,
        firstMarkerKey = 15,
        shiftKey = 20,
        firstBankKey = 25,
        lastBankKey = 28,
        firstKnobModeKey = 32,
        lastKnobModeKey = 35,
        knobModeLampCount = 8,
        firstDigitKey = 40,
        lastDigitKey = 49,
        enterKey = 51,
        locateEntryKey = 52,
        storeEntryKey = 53,
        deleteKey = 54,
        lastMarkerKey = 55,
        rewindKey = 56,
        forwardKey = 57,
        stopKey = 58,
        startKey = 59,
        recordKey = 60,
    };

    // Strip key kinds (the low bits 3 and 4 of a strip key).
    enum StripKind : int { muteKind = 0, soloKind = 8, recordKind = 16, selectKind = 24 };

    // Keypad modes.
    enum KeypadMode : int { keypadIdle = 1, keypadStore = 2, keypadLocate = 3 };
    static constexpr int maxEntryDigits { 6 };
    static constexpr int digitCount { 8 };
    static constexpr int modeLetterPosition { 6 };

    // Parameters of the transport device, the mixer and its channels.
    enum Parameter : std::int32_t {
        startId = 4017,
        stopId = 4018,
        forwardId = 4019,
        rewindId = 4020,
        recordId = 4021,
        timeId = 4026,
        selectedChannelId = 4000,
        volumeId = 1025,
        panId = 1026,
        muteId = 1027,
        soloId = 1028,
        recordEnableId = 4002,
    };
    enum TransportSlot : int { startSlot, stopSlot, forwardSlot, rewindSlot, recordSlot, timeSlot, transportSlots };

    // The segment patterns of the digits 0-9.
    static constexpr std::array<std::uint8_t, 10> digitPatterns { 0x7D, 0x28, 0x37, 0x2F, 0x6A,
                                                                  0x4F, 0x5F, 0x29, 0x7F, 0x6F };

    PMcsRemote();
    // The Orbiter stays in the studio without a surface to speak through.
    ~PMcsRemote() override;

    static bool startUp();
    // Between a channel's volume and a 7-bit fader byte.
    static int volumeFromFader(int faderByte);
    static int faderFromVolume(int volume);

    void update(CmObject* sender, FChangeMessage message) override;
    bool activate() override;
    bool deactivate() override;
    // The surface's reset: the remote starts over and asks the surface for its configuration.
    void refreshParameters() override;
    void handleMidiInput(PMidiEvent* event) override;
    // Solo, mute and the knob values end their touch.
    void releaseTouches() override;

    // The Orbiter sends its positions through the surface's port.
    void sendOrbiterPosition(int controller, int position);

    int getStripCount() const { return stripCount; }
    int getBank() const { return bank; }
    int getSelectedStrip() const { return selectedStrip; }
    int getKnobMode() const { return knobMode; }
    int getKeypadMode() const { return keypadMode; }
    int getLastMarker() const { return lastMarker; }
    POrbiterJoystick* getOrbiter() const { return orbiter.get(); }
    UValue* getVolumeValue(int strip) const;
    UValue* getKnobValue(int knob) const;

private:
    struct Strip {
        FSharedHolder<UValue> volume;
        FSharedHolder<UValue> solo;
        FSharedHolder<UValue> mute;
        FSharedHolder<UValue> record;
    };

    // Input.
    void handleController(int controller, int value);
    void handleOrbiter(int controller, int value);
    void handleConfiguration(const std::uint8_t* bytes, int count);
    void touchFader(int strip, bool touched);
    void moveFader(int controller, int value);
    void pressStripKey(int value);
    void selectStrip(int strip);
    void turnKnob(int knob, int value);
    void turnJog(int value);
    void pressKey(int key);
    void releaseKey(int key);
    void runCommandKey(int key);
    void selectBank(int newBank);
    void selectKnobMode(int mode);
    void keypadDigit(int digit);
    void keypadEnter();
    void keypadStart(int mode);
    void keypadDelete();
    void endEntry();

    // Binding.
    void findDevices();
    void dropDevices();
    void refreshStrips();
    void bindKnobs();
    void letGoStrips();
    void letGoKnobs();
    PChannel* channelAt(int index) const;
    void selectMixerChannel(int index);
    void removeOrbiter();

    // Output.
    void send(int controller, int value, double pause = 0.0);
    void sendTo(int channel, int controller, int value, double pause);
    void sendBytes(const std::uint8_t* bytes, int count);
    double nextStart(double pause);
    void sendFader(int strip);
    void sendStripLamps(int kind);
    void sendSelectLamps();
    void sendBankLamps();
    void sendKeyLamp(int key, bool lit);
    void sendTransportLamp(int slot);
    void redrawDisplay();
    void drawKnobField(int knob);
    void drawText(int position, const std::string& text);
    void showTime();
    void showEntry();
    void showDigits(int position, const std::uint8_t* patterns, int count);

    PDevice* mixer { nullptr };
    FSharedHolder<UValue> selectValue;
    std::array<FSharedHolder<UValue>, transportSlots> transportValues;
    std::array<Strip, maxStrips> strips;
    std::array<std::uint8_t, maxStrips> lastFaderBytes {};
    std::array<FSharedHolder<UValue>, knobCount> knobValues;

    int stripCount { 8 };
    int bank { 0 };
    int selectedStrip { 0 };
    int knobMode { 0 };
    int faderGroup { 0 };
    int shiftHeld { 0 };
    int keypadMode { keypadIdle };
    std::string keypadEntry;
    int lastMarker { 0 };

    // The surface's configuration: a 14-bit value from b4 and b5, then b6, b7, b8 and the options b9.
    int configWord { 0 };
    int configB6 { 0 };
    int configB7 { 0 };
    int configB8 { 0 };
    int configOptions { 0 };

    FSharedHolder<POrbiterJoystick> orbiter;
    // The start the last message sent was given, on the MIDI output's clock.
    double lastStart { -1.0 };

    std::array<PRemoteCommandButton, 40> commandButtons;
};

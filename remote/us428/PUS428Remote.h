#pragma once

// The Tascam US-428: a bank-and-map remote with a fixed map of its faders,
// encoders, wheel, keys and LEDs and fixed banks over the engine mixer's
// channels and, when the studio has one, the Yamaha DS2416 card's. It adds
// the LED messages, the null (compare) mode that shows on the Select and Rec
// LEDs which way a fader must move to meet the program's level, the LEDs of
// the layer keys and the banks, and the command category "US-428".

#include "collect/CmText.h"
#include "collect/FSharedHolder.h"
#include "gui/values/UIntValue.h"
#include "remote/PUniRemote.h"

#include <cstdint>
#include <map>
#include <memory>

class PMidiOutput;
class PUniRemoteControlMap;

class PUS428Remote : public PUniRemote {
    TARVEX_CLASS(PUS428Remote)

    static constexpr const char* remoteName { "Tascam US-428" };
    static constexpr const char* category { "US-428" };
    static constexpr int faderCount { 8 };
    static constexpr int controlCount { 100 };
    static constexpr std::uint8_t surfaceChannel { 15 };
    // Parameters of the remote.
    static constexpr std::int32_t nullTag { 0 };
    static constexpr std::int32_t firstFaderUpTag { 1 };
    static constexpr std::int32_t firstFaderDownTag { 9 };
    static constexpr std::int32_t firstProgramLevelTag { 17 };
    static constexpr std::int32_t lastOwnTag { 24 };
    // Output timing, as start times in the output's queue.
    static constexpr double bankSettleSeconds { 0.1 };
    static constexpr double ledOffSpacingSeconds { 0.005 };

    PUS428Remote();
    PUS428Remote(const PUS428Remote&) = delete;
    PUS428Remote& operator=(const PUS428Remote&) = delete;
    ~PUS428Remote() override;

    // Registers the device "Tascam US-428" (one at most).
    static bool startUp();
    // The fixed control map "Tascam US-428".
    static PUniRemoteControlMap* makeControlMap();

    CmObject* clone() const override { return nullptr; }
    void update(CmObject* sender, FChangeMessage message) override;
    // The MIDI port setup and the command table only: map and banks are fixed.
    CmObject* openWindow(int kind) override;
    bool activate() override;
    bool deactivate() override;
    UValue* getParameter(std::int32_t id) const override;
    void sendControlValue(const PUniRemoteControlEntry& entry, int control, int raw) override;
    void applyControlValue(int control, int raw) override;
    void selectBank(int index) override;
    bool selectLayerByName(const char* layerName) override;

    // F0 4E 00 12 hh [ll] v F7.
    void sendLed(int address, bool on);

    UIntValue& getNullValue() { return nullValue; }
    UIntValue& getProgramLevel(int fader) { return programLevel[fader]; }
    bool isCompareMode() const { return compareMode; }
    const CmText& getEncoderLayer() const { return encoderLayer; }
    const CmText& getWheelLayer() const { return wheelLayer; }
    const CmText& getMuteLayer() const { return muteLayer; }

private:
    void buildBanks();
    void nullChanged();
    void applyNullState();
    void switchLed(const char* controlName, bool on);
    void sendTimed(const std::uint8_t* bytes, int count);
    double nextStart() const;
    void keepOutputsOpen();
    void releaseOutputs();

    CmText encoderLayer { "EQ Lo" };
    CmText wheelLayer { "Shuttle" };
    CmText muteLayer { "Mute" };
    UIntValue nullValue { 0, 1 };
    bool compareMode { false };
    UIntValue faderUp[faderCount];
    UIntValue faderDown[faderCount];
    UIntValue programLevel[faderCount];
    std::map<int, bool> ledStates;
    // The program clock time before which nothing more may leave (a bank's settling time, LED spacing).
    double holdUntil { 0.0 };
    // After deactivation, keeps the sockets open until the darkened LEDs waiting in their queues have left.
    std::unique_ptr<PMidiOutput> outputKeeper;
};

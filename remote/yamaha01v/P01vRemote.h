#pragma once

// The Yamaha 01V mirrors its parameters onto program parameters both ways,
// over the console's parameter-change messages. The console switches the
// mirroring on and off and chooses one of four setups (engine mixer
// channels 1-16 or 17-32, or the DS2416 card's); the remote then sends the
// whole picture once and afterwards only what changes.

#include "remote/PMidiRemote.h"
#include "remote/yamaha01v/P01vParameterTable.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

class PChannel;
class PDevice;
class UValue;

class P01vRemote : public PMidiRemote {
    TARVEX_CLASS(P01vRemote)

    static constexpr const char* remoteName { "Yamaha 01v" };
    static constexpr const char* transportName { "Transport" };
    static constexpr std::int32_t stopTag { 4018 };
    // Wire.
    static constexpr std::uint8_t yamahaId { 0x43 };
    static constexpr std::uint8_t parameterType { 0x10 };
    static constexpr std::uint8_t statusType { 0x30 };
    static constexpr std::uint8_t modelHigh { 0x3E };
    static constexpr std::uint8_t modelLow { 0x04 };
    static constexpr std::uint8_t mirrorSwitch { 0x25 };
    static constexpr std::uint8_t setupSelect { 0x23 };
    static constexpr std::uint8_t setupSelectConfirm { 0x11 };
    static constexpr std::uint8_t receivedOneByte { 0x30 };
    static constexpr std::uint8_t receivedTwoBytes { 0x20 };
    static constexpr std::uint8_t receivedSwitches { 0x60 };
    static constexpr std::uint8_t sentOneByte { 0x10 };
    static constexpr std::uint8_t sentTwoBytes { 0x00 };
    static constexpr std::uint8_t sentSwitches { 0x40 };
    static constexpr int oneByteBlock { 200 };
    static constexpr int twoByteBlock { 100 };
    // A run ends before more unchanged values than this in a row.
    static constexpr int unchangedInRun { 5 };

    P01vRemote();
    P01vRemote(const P01vRemote&) = delete;
    P01vRemote& operator=(const P01vRemote&) = delete;
    // Stops observing the device and the remote, clears the current-01V reference.
    ~P01vRemote() override;

    // Registers the device "Yamaha 01v".
    static bool startUp();
    // At shut-down: the reference goes, the remote stays with the studio that holds it.
    static bool shutDown();
    // The last 01V made and not yet destroyed.
    static P01vRemote* getCurrent() { return current; }

    // A remote of its own ports in the same setup.
    CmObject* clone() const override;
    void update(CmObject* sender, FChangeMessage message) override;
    bool activate() override;
    bool deactivate() override;
    void handleMidiInput(PMidiEvent* event) override;
    void releaseTouches() override;

    bool isConsoleActive() const { return consoleActive; }
    int getSetupIndex() const { return setupIndex; }
    int getSetupSelectKey() const { return setupSelectKey; }
    PDevice* getDevice() const { return device; }
    UValue* getBoundValue(int parameter) const { return boundValues[static_cast<std::size_t>(parameter)]; }
    int getSentValue(int parameter) const { return sentValues[static_cast<std::size_t>(parameter)]; }
    // How many times a setup was bound (tests watch for double binding).
    int getBindCount() const { return bindCount; }

private:
    struct SwitchGroup {
        std::array<UValue*, 8> bits {};
        int consoleParameter { -1 };
    };

    void handleSysex(const std::uint8_t* bytes, int count);
    void receiveValues(int format, int parameter, const std::uint8_t* data, int count);
    void receiveSwitches(int parameter, const std::uint8_t* data, int count);
    void receiveValue(int parameter, int position);
    static void touchAndSet(UValue* value, int newValue);
    void selectSetup(int index);
    bool bindSetup();
    void bindParameters();
    void unbindAll();
    void observe(UValue* value);
    void forget(UValue* value);
    void observeDevice(PDevice* newDevice);
    void observeReference(PChannel* channel);
    void deviceGoing();
    PChannel* findChannel(std::int32_t key) const;
    int consoleValue(int parameter) const;
    int switchByte(const SwitchGroup& group) const;
    void valueChanged(UValue* value);
    void valueGoing(UValue* value);
    void sendAll();
    int runEnd(int first, const std::vector<int>& values) const;
    void sendBlock(int first, int count, const std::vector<int>& values);
    void sendSingle(int parameter, int value, int previous);
    void sendParameterMessage(int format, int parameter, const std::uint8_t* data, int count);

    UValue* stopValue { nullptr };
    PDevice* device { nullptr };
    // The setup's reference channel: a device announces only its leaving the studio, its channels their end.
    PChannel* referenceChannel { nullptr };
    bool consoleActive { false };
    int setupSelectKey { 0 };
    int setupIndex { 0 };
    int bindCount { 0 };
    std::vector<UValue*> boundValues;
    std::vector<SwitchGroup> switchGroups;
    std::vector<int> sentValues;
    // Each bound value is observed once, however many parameters stand for it.
    std::map<UValue*, int> observed;

    static inline P01vRemote* current { nullptr };
};

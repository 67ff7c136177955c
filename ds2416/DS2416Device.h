#pragma once

// The Yamaha DS2416 mixing card as a studio device: present only when the card is,
// it owns the card, makes one channel object per card function (ids 0..89) when it is
// activated, keeps the card-wide meter settings and the solo and mute state of the
// 40 inputs, copies and pastes channel settings, and stores all of it with the
// studio's device settings. Ids 82..89 are the boards' effect units, output patchbays
// and clock sections.

#include "collect/FSharedHolder.h"
#include "devices/PDevice.h"
#include "gui/geometry/UPoint.h"
#include "zspmixer/MuteSoloState.h"

#include <cstdint>
#include <memory>

class DS2416BaseChannel;
class DS2416BusAuxSetup;
class DS2416ChannelWindowSetup;
class DS2416MeterModeValue;
class DS2416MixerSetup;
class Ds2416Card;
class FArchive;
class FMemoryStream;
class FStream;
class UIntValue;
struct UTranslationRecord;

class DS2416Device : public PDevice {
    TARVEX_CLASS(DS2416Device)

    static constexpr const char* deviceName { "Yamaha DS2416" };
    static constexpr const char* hookName { "DS2416Device" };
    // The defaults that ask for a simulated card of 1 or 2 boards (0: no card).
    static constexpr const char* defaultsSection { "DS2416" };
    static constexpr const char* simulatedBoardsKey { "Simulated Boards" };
    // What the card's wave device name holds once lower-cased and cut to letters and digits.
    static constexpr const char* cardNameMark { "ds2416" };
    static constexpr std::uint32_t deviceKind { 3 };

    static constexpr int channelIdCount { 90 };
    // Ids below this are mixer strips; the rest belong to effects, routing and clock.
    static constexpr int channelObjectIds { 82 };
    static constexpr int inputCount { 40 };
    static constexpr int firstFxId { 40 };
    static constexpr int firstStereoId { 48 };
    static constexpr int firstBusAuxId { 50 };

    // Parameter tags of the device.
    static constexpr std::int32_t meterSpeedTag { 0 };
    static constexpr std::int32_t meterPeakHoldTag { 1 };
    static constexpr std::int32_t meterModeTag { 4 };
    static constexpr std::int32_t effectsButtonTag { 10 };
    static constexpr std::int32_t selectedChannelTag { 4000 };

    // The stored record.
    static constexpr std::int32_t recordVersion { 3 };
    static constexpr std::int32_t headerCount { 4 };
    // The messages the device takes.
    static constexpr std::int32_t idleMessage { 1000 };
    // The window kinds the device opens: the file-menu strips of the mixer windows.
    static constexpr int mixerFileMenuKind { 1000 };
    static constexpr int channelFileMenuKind { 1001 };

    static UTranslationRecord automationNotImplementedText;

    // The sample-rate code of board 0's clock, read at construction and on every idle
    // tick; the dynamics time texts follow it.
    static std::uint8_t fsCode;

    // Start-up and shut-down hooks.
    static bool startUp();
    static bool shutDown();
    // Whether the system lists a wave device whose name shows a DS2416.
    static bool isCardPresent();
    // Opens the card the defaults ask for; -1 when there is none.
    static int loadCardLibrary();
    static void unloadCardLibrary();
    // The open card, or null.
    static Ds2416Card* getCard();
    // The device of the run, or null.
    static DS2416Device* getInstance() { return instance; }
    // The board count of the device of the run; 0 without one.
    static int getBoardCount();

    DS2416Device();
    DS2416Device(const DS2416Device&) = delete;
    DS2416Device& operator=(const DS2416Device&) = delete;
    ~DS2416Device() override;

    CmObject* clone() const override { return nullptr; }
    void update(CmObject* sender, FChangeMessage message) override;
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;
    int handleMessage(FMessage* message) override;
    // A new DS2416AutomationStrip for the two file-menu kinds, else null.
    CmObject* openWindow(int kind) override;
    bool activate() override;
    bool deactivate() override;

    int getNumParameters() const override { return 0; }
    std::int32_t getParameterId(int) const override { return -1; }
    bool getParameterName(std::int32_t id, CmText& name) const override;
    UValue* getParameter(std::int32_t id) const override;

    // Board and card channel of an id; false for an id without a channel on this card.
    bool mapChannel(int id, int& board, int& cardChannel) const;
    DS2416BaseChannel* getChannelById(int id) const;
    DS2416BaseChannel* getStereoPartner(const DS2416BaseChannel* channel) const;
    PAutomation* getChannelAutomation(int id) const;
    int getBoards() const { return boardCount; }
    const UPoint& getRoutingWindowLocation() const { return routingWindowLocation; }

    // The channel becomes the selected one; null changes nothing.
    void selectChannel(DS2416BaseChannel* channel);
    DS2416BaseChannel* getSelectedChannel() const;
    // Solo and mute of the 40 inputs; id -1 addresses all of them.
    void setChannelMute(int id, bool on);
    void setChannelSolo(int id, bool on);
    const MuteSoloState& getSoloMuteState() const { return soloMute; }

    // Edit Copy and Paste of the selected channel (and its linked partner).
    void copySelectedChannel();
    void pasteToSelectedChannel();
    // Saves or loads a settings file (commands 1-10, DS2416SettingsFile); others do nothing.
    void runFileCommand(int command);

    DS2416MixerSetup* getMixerSetup() const { return mixerSetup.get(); }
    DS2416BusAuxSetup* getBusAuxSetup() const { return busAuxSetup.get(); }
    DS2416ChannelWindowSetup* getChannelWindowSetup() const { return channelWindowSetup.get(); }
    void setEffectsWindowLocation(const UPoint& point) { effectsWindowLocation = point; }
    const UPoint& getEffectsWindowLocation() const { return effectsWindowLocation; }
    void setRoutingWindowLocation(const UPoint& point) { routingWindowLocation = point; }

private:
    void idleTick();
    bool handleAction(FMessage* message);
    void applySoloMute();
    void writeChannelRecords(FStream* stream, FArchive* archive) const;
    bool readChannelRecords(FStream* stream, FArchive* archive, std::int64_t end);
    bool readChannelNames(FStream* stream, std::int64_t end);
    bool readSetups(FArchive* archive, std::int64_t end);
    // Reads and drops one channel record of an id without channel.
    static bool skipChannelRecord(FStream* stream, std::int64_t end);

    static DS2416Device* instance;

    Ds2416Card* card { nullptr };  // the card of the run, owned by the library layer
    FSharedHolder<DS2416MeterModeValue> meterMode;
    FSharedHolder<DS2416MeterModeValue> meterSpeed;
    FSharedHolder<DS2416MeterModeValue> meterPeakHold;
    FSharedHolder<UIntValue> effectsButton;
    FSharedHolder<UIntValue> selectedChannel;
    FSharedHolder<FMemoryStream> clipboard;
    int boardCount { 0 };
    MuteSoloState soloMute { inputCount };
    std::int16_t channelIndex[channelIdCount] {};
    std::unique_ptr<DS2416MixerSetup> mixerSetup;
    std::unique_ptr<DS2416BusAuxSetup> busAuxSetup;
    std::unique_ptr<DS2416ChannelWindowSetup> channelWindowSetup;
    UPoint effectsWindowLocation { 400, 200 };
    UPoint routingWindowLocation { 400, 200 };
};

#pragma once

// The MIDI remote whose behaviour is data: a control map lists the surface's
// controls and the messages each sends and receives, and banks say per layer
// which parameter or command each control drives. Moving a control changes
// the bound parameter once per idle tick for its client; a change of the
// parameter from elsewhere is sent back to the control once. As the device
// "Generic Remote" the user edits its map and banks and keeps them in a
// description file; surface drivers build on it with maps of their own.

#include "collect/CmText.h"
#include "collect/FSharedHolder.h"
#include "gui/values/UIntValue.h"
#include "remote/PMidiRemote.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class PChannel;
class PUniBankValue;
class PUniDescription;
class PUniRemoteBank;
class PUniRemoteBankValueEntry;
class PUniRemoteControlEntry;
class PUniRemoteControlMap;
class UValue;
class PUniRemoteStatusWindow;
class UWindow;

class PUniRemote : public PMidiRemote {
    TARVEX_CLASS(PUniRemote)

    static constexpr const char* genericRemoteName { "Generic Remote" };
    static constexpr const char* defaultCommandCategory { "Remote" };
    static constexpr const char* defaultsSection { "Generic Remote" };
    static constexpr const char* scriptKey { "RemoteScript" };
    static constexpr const char* statusLocationKey { "Status Window Location" };
    static constexpr const char* setupLocationKey { "Setup Window Location" };
    static constexpr int defaultWindowLocation { 50 };
    static constexpr const char* transportName { "Transport" };
    static constexpr std::int32_t bankValueTag { 1024 };
    static constexpr std::int32_t selectedChannelTag { 4000 };
    static constexpr std::int32_t transportStopTag { 4018 };
    static constexpr std::int32_t transportPositionTag { 4025 };
    static constexpr std::int32_t transportTimeTag { 4026 };
    static constexpr std::int32_t actionMessage { 2000 };
    static constexpr int maxControls { 512 };
    static constexpr int standardBankOffsets[] { 0, 16, 32, 48 };
    static constexpr std::chrono::milliseconds jogSettleTime { 150 };
    // Musical jog: one beat of a 4/4 bar in ticks.
    static constexpr int ticksPerWholeNote { 1920 };
    static constexpr int defaultBeatTicks { 480 };
    // The remote's own commands.
    static constexpr const char* bankDecrementCommand { "Bank Decrement" };
    static constexpr const char* bankIncrementCommand { "Bank Increment" };
    static constexpr const char* shiftRightCommand { "Channel Shift Right" };
    static constexpr const char* shiftLeftCommand { "Channel Shift Left" };
    static constexpr const char* shiftEightRightCommand { "Channel Shift 8 Right" };
    static constexpr const char* shiftEightLeftCommand { "Channel Shift 8 Left" };
    // Window kinds.
    static constexpr int statusWindowKind { 0 };
    static constexpr int controlTableKind { 2000 };
    static constexpr int bankTableKind { 2001 };
    // fitText alignments.
    enum Alignment : int { alignLeft = 0, alignRight = 1, alignCentre = 2 };

    // The last input decoded, for Learn.
    struct LastInput {
        std::uint8_t status { 0 };
        std::uint8_t channel { 0 };
        std::uint16_t address { 0 };
    };

    PUniRemote() : PUniRemote(genericRemoteName) { }
    // No map and no banks yet; the remote becomes the program's current generic remote.
    explicit PUniRemote(const char* name);
    PUniRemote(const PUniRemote&) = delete;
    PUniRemote& operator=(const PUniRemote&) = delete;
    ~PUniRemote() override;

    // The last remote made and not yet destroyed; the windows use it.
    static PUniRemote* getCurrent() { return current; }
    // Registers the component "Generic Remote" and writes the defaults.
    static bool startUp();

    void update(CmObject* sender, FChangeMessage message) override;
    // The remote keeps its state in settings and in its description file.
    bool readFrom(FArchive*) override { return true; }
    bool writeTo(FArchive*) const override { return true; }
    // The idle tick (input, commits, touch ends, jog) and the remote's own commands.
    int handleMessage(FMessage* message) override;
    bool activate() override;
    bool deactivate() override;
    bool reactivate(std::intptr_t ignored) override;
    // 1024: the bank selector; nothing else.
    UValue* getParameter(std::int32_t id) const override;
    // Drops the current bank and selects bank 0.
    void refreshParameters() override;
    // After a project was read: the bindings are made again.
    void idle() override { refreshParameters(); }
    void handleMidiInput(PMidiEvent* event) override;
    void releaseTouches() override;
    // 0: the status panel (made once); 101: ports, control table and bank
    // table; 2000: the control table; 2001: the bank table.
    CmObject* openWindow(int kind) override;
    // The status panel is going.
    void forgetStatusWindow(const UWindow* window);
    // The status panel while it exists.
    PUniRemoteStatusWindow* getStatusWindow() const { return statusWindow; }

    virtual bool isGenericRemote() const;
    virtual void sendControlValue(const PUniRemoteControlEntry& entry, int control, int raw);
    virtual void sendControlText(const PUniRemoteControlEntry& entry, int control, UValue* value);
    // Drivers with displays show the text.
    virtual void showControlText(const PUniRemoteControlEntry&, int, const char*) { }
    // The control and its raw value; false when the message drives nothing.
    virtual bool decodeMidiInput(const PMidiEvent& event, int& control, int& raw);
    virtual void applyControlValue(int control, int raw);
    // Sends the control's feedback when it differs from what was sent last; false when unchanged.
    virtual bool parameterChanged(int control, UValue* value);
    // Null makes an empty bank on the map; the remote takes a reference.
    virtual bool addBank(PUniRemoteBank* bank);
    // The last bank is never removed.
    virtual bool removeBank(int index);
    virtual void nextBank();
    virtual void previousBank();
    virtual void selectBank(int index);
    virtual bool selectLayerByName(const char* layerName);
    virtual void shiftChannels(int delta);

    // A text fitted to a display field of width characters.
    static std::string fitText(const char* source, int width, int alignment);

    // Banks.
    int getBankCount() const { return static_cast<int>(banks.size()); }
    PUniRemoteBank* getBank(int index) const;
    CmText getBankName(int index) const;
    int findBankIndex(const char* bankName) const;
    bool selectBankByName(const char* bankName);
    PUniRemoteBank* getCurrentBank() const { return currentBank; }
    PUniBankValue* getBankValue() const { return bankValue.get(); }
    UIntValue& getChannelShift() { return channelShift; }
    // The map; the remote takes a reference (a new map drops the banks' bindings first).
    PUniRemoteControlMap* getControlMap() const { return controlMap.get(); }
    void setControlMap(PUniRemoteControlMap* map);
    const CmText& getCommandCategory() const { return commandCategory; }
    void setCommandCategory(const char* category) { commandCategory.assign(category); }

    // Values.
    UValue* getBoundValue(const char* controlName) const;
    UValue* getBoundValueAt(int control) const;
    PChannel* getSelectedChannel(int device) const;
    void releaseControlTouch(int control);
    void unbindControl(int control);
    std::optional<LastInput> getLastInput() const;
    int getLastSent(int control) const;

    // The description file: import replaces map and banks only when the whole
    // file is valid and holds a bank; both remember the path. A refused import tells why,
    // naming the refused entry, for the user.
    bool importDescription(const char* path, std::string* refusal = nullptr);
    bool exportDescription(const char* path);
    const std::string& getScriptPath() const { return scriptPath; }

protected:
    // The clock of the jog timeout; tests move it.
    virtual std::chrono::steady_clock::time_point now() const { return std::chrono::steady_clock::now(); }
    // Forgets or sets what a control was sent last, so that the next change is sent.
    void setLastSent(int control, int value) {
        if (control >= 0 && control < static_cast<int>(lastSent.size())) lastSent[control] = value;
    }

private:
    struct ChannelInput {
        std::int16_t kind { 0 };
        std::int16_t parameter { 0 };
        std::int32_t pending { 0 };
    };

    // PUniRemote.cpp
    void readSettings();
    void writeSettings();
    void createStandardSetup();
    bool handleOwnCommand(const CmText& name);
    void idleTick();
    void commitValues();
    void endTouches();
    void takeTransportValues();
    void dropTransportValues();
    // PUniRemoteBanks.cpp
    void rebindBank();
    void unbindAll();
    void resolveDevices();
    void dropDevices();
    void rebindSelectedChannelEntries();
    UValue* resolve(const PUniRemoteBankValueEntry& entry) const;
    PDevice* resolvedDevice(int index) const;
    void bindControl(int control, UValue* value);
    void refreshControl(int control);
    void dropCurrentBank();
    int controlCount() const;
    // PUniRemoteMidi.cpp
    bool decodeController(int channel, int data1, int data2, int& control, int& raw);
    bool decodeParameterController(int channel, int data1, int data2, int& control, int& raw);
    void applyValue(int control, const PUniRemoteControlEntry& entry, const PUniRemoteBankValueEntry& target, int raw);
    void jog(int step);
    void settleJog();
    void performCommand(const char* category, const char* action);
    // PUniRemoteDescription.cpp
    void installDescription(PUniRemoteControlMap* map, std::vector<PUniRemoteBank*>& readBanks);

    FSharedHolder<PUniRemoteControlMap> controlMap;
    PUniRemoteBank* currentBank { nullptr };
    // Set while the remote is off with its bank put to rest: the bank is bound again when it
    // comes back on (another project took the play focus, a port changed).
    bool bankResting { false };
    UIntValue channelShift { 0, 0 };
    CmText commandCategory { defaultCommandCategory };
    UValue* transportStop { nullptr };
    UValue* transportTime { nullptr };
    std::optional<std::chrono::steady_clock::time_point> lastJogTime;
    std::vector<PDevice*> resolvedDevices;
    std::vector<UValue*> selectedChannelValues;
    std::vector<PUniRemoteBank*> banks;
    FSharedHolder<PUniBankValue> bankValue;
    ChannelInput inputState[16] {};
    std::uint8_t lastStatus { 0xFF };
    std::uint8_t lastChannel { 0 };
    std::uint16_t lastAddress { 0 };
    // Per control index, as long as the map (at most maxControls).
    std::vector<UValue*> boundValues;
    std::vector<std::int32_t> lastSent;
    // How many controls each bound value drives; the remote depends on each once.
    std::map<UValue*, int> bindings;
    std::string scriptPath;
    PUniRemoteStatusWindow* statusWindow { nullptr };
    std::vector<UValue*> valuesToCommit;
    std::vector<UValue*> valuesToRelease;

    static inline PUniRemote* current { nullptr };
};

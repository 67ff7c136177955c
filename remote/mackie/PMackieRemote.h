#pragma once

// The Mackie Control surface: nine motorised touch faders, eight V-Pots with
// LED rings, a two-line display of 56 characters, a ten-digit time display,
// buttons with LEDs and signal meters, over one MIDI input and one output.
// Its control map names every control with its message; its one bank (the
// mixer bank) binds them to the transport, the engine mixer, the effects and
// the remote's own parameters through 47 page groups.

#include "remote/PRemoteCommandButton.h"
#include "remote/mackie/PPageGroupRemote.h"

#include <array>
#include <cstdint>
#include <string>

class UStringListValue;

class PMackieRemote : public PPageGroupRemote {
    TARVEX_CLASS(PMackieRemote)

    static constexpr const char* deviceName { "Mackie Control" };
    static constexpr const char* category { "Mackie" };
    static constexpr const char* mixerBankName { "ZSP Mixer" };
    static constexpr std::uint8_t defaultDeviceId { 0x14 };
    static constexpr int pageValueCount { 28 };
    static constexpr int largestChannelShift { 502 };
    static constexpr int stripCount { 8 };
    static constexpr int faderCount { 9 };
    static constexpr int timeDigits { 10 };
    static constexpr auto valueRowTimeout { std::chrono::milliseconds(1200) };

    // The remote's own parameters.
    enum Tag : std::int32_t {
        inertTag = 4096,
        motorsTag = 4097,
        insertSlotTag = 4098,
        sendFxSlotTag = 4099,
        masterFxSlotTag = 4100,
        instrumentSlotTag = 4101,
        faderFlipTag = 4109,
        tcBeatsTag = 4110,
        smpteLedTag = 4111,
        beatsLedTag = 4112,
        firstStripTag = 4113,
        lastStripTag = 4120,
    };

    // Control indexes of the map.
    enum Control : int {
        firstFader = 0,
        firstDial = 9,
        lastDial = 16,
        firstTouch = 18,
        lastTouch = 26,
    };

    struct Ring {
        int mode { 0 };
        int lastRing { -1 };
        UValue* value { nullptr };
    };

    PMackieRemote();
    ~PMackieRemote() override;

    // Registers the device "Mackie Control".
    static bool startUp();

    bool activate() override;
    bool deactivate() override;
    void refreshParameters() override;
    // Then the assignment LEDs of the bank's table, the layer's own on.
    bool selectLayerByName(const char* layerName) override;
    void handleMidiInput(PMidiEvent* event) override;
    void applyControlValue(int control, int raw) override;
    bool parameterChanged(int control, UValue* value) override;
    void sendControlValue(const PUniRemoteControlEntry& entry, int control, int raw) override;
    void sendControlText(const PUniRemoteControlEntry& entry, int control, UValue* value) override;
    void showControlText(const PUniRemoteControlEntry& entry, int control, const char* text) override;
    void flushDisplay() override;
    // The Mackie map is never replaced by the Generic Remote's description file.
    bool isGenericRemote() const override { return false; }
    CmObject* openWindow(int kind) override;
    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage* message) override;

    UValue* getParameter(std::int32_t id) const override;
    bool getParameterName(std::int32_t id, CmText& name) const override;
    bool getParameterText(std::int32_t id, CmText& text, std::int32_t width) const override;

    // PUniRemote::fitText with right alignment up to 6 characters and left alignment above 12.
    static std::string fitMackieText(const char* text, int width, int alignment);
    // The ten characters of the time display for a formatted time; grouped
    // tells whether it had more than one group (then the digits have dots).
    static std::string timeDisplayText(const std::string& formatted, bool& grouped);
    // Sends the digits from the first one that differs from what was sent last.
    void showTime(const std::string& digits, bool grouped);

    std::uint8_t getDeviceId() const { return deviceId; }
    UIntValue& getMotors() const { return *motors; }
    UIntValue& getFaderFlip() const { return *faderFlip; }
    UIntValue& getTcBeats() const { return *tcBeats; }
    UStringListValue& getInsertSlot() const { return *insertSlot; }
    const Ring& getRing(int strip) const { return rings[static_cast<std::size_t>(strip)]; }
    PRemoteCommandButton& getFunctionKey(int index) { return functionKeys[static_cast<std::size_t>(index)]; }
    PRemoteCommandButton& getUserButton(int index) { return userButtons[static_cast<std::size_t>(index)]; }
    UIntValue* getPageValue(int index) const { return pageValues[static_cast<std::size_t>(index)]; }
    const std::string& getTimeText() const { return timeText; }

private:
    void buildControlMap();
    void sendSysexBody(std::initializer_list<std::uint8_t> body);
    void sendDisplayText(int position, const char* characters, int count);
    void flip(bool on);
    void setRingFromEntry(int strip, int control, UValue* value);
    bool carriesFader(const PUniRemoteControlEntry& entry) const;
    int faderControl(int fader) const;
    void motorsOn();
    void selectSlotGroup(const UValue* slot);
    void idleWork();
    void updateTime();
    bool handleMackieAction(const CmText& actionCategory, const CmText& name);
    void pressCursorKey(const CmText& name);
    void releaseOwnValues();

    std::array<UIntValue*, pageValueCount> pageValues {};
    std::uint8_t deviceId { defaultDeviceId };
    FSharedHolder<UIntValue> motors;
    FSharedHolder<UIntValue> faderFlip;
    FSharedHolder<UIntValue> tcBeats;
    FSharedHolder<UIntValue> smpteLed;
    FSharedHolder<UIntValue> beatsLed;
    std::string timeText;
    FSharedHolder<UStringListValue> insertSlot;
    FSharedHolder<UStringListValue> sendFxSlot;
    FSharedHolder<UStringListValue> masterFxSlot;
    FSharedHolder<UStringListValue> instrumentSlot;
    std::array<Ring, stripCount> rings {};
    std::array<PRemoteCommandButton, 16> functionKeys;
    std::array<PRemoteCommandButton, 2> userButtons;
    // What the value reactions last acted on, so that a change heard twice acts once.
    bool motorsRunning { false };
    bool flipped { false };
};

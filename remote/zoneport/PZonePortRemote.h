#pragma once

// The driver of consoles that speak the zone-and-port protocol (24 strips on
// MIDI channels 1-3, keys as zone and port pairs, displays under F0 00 00 66
// 05 00): it binds 24 consecutive channels of the engine mixer to the strips,
// runs the transport, the EQ of the selected channel, the time display and
// the keypad markers, and keeps the console alive with a ping. Each console
// kind is a subclass that gives its own list of instances (its cascade) and
// its own keys of zone 9; the class itself is no registered kind.

#include "collect/CmText.h"
#include "collect/FSharedHolder.h"
#include "remote/PMidiRemote.h"
#include "transport/TTime.h"
#include "transport/TTransportCallback.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class PChannel;
class PZonePortFader;
class UValue;
struct TPeriodicCallback;

class PZonePortRemote : public PMidiRemote {
public:
    static constexpr int stripCount { 24 };
    static constexpr int stripsPerChannel { 8 };
    static constexpr std::int32_t faderRange { 32767 };
    static constexpr int displayWidth { 40 };
    static constexpr int chunkWidth { 10 };
    static constexpr int timeDigits { 8 };
    // The ping, 90 00 00, and its answer: note 0 on channel 1 at any velocity.
    static constexpr int pingStatus { 0x90 };
    static constexpr double pingPeriod { 0.1 };
    static constexpr double silenceLimit { 1.0 };
    static constexpr int defaultKnobMode { 2 };
    static constexpr int bandKnobMax { 99 };
    static constexpr int bandKnobSpan { 25 };
    static constexpr const char* mixerName { "ZSP Mixer" };
    static constexpr const char* transportName { "Transport" };
    static constexpr const char* welcomeText { "Welcome to -- TARVEX -- by Velmorant" };
    static constexpr const char* subtitleText { "Audio Post Production System" };
    static constexpr const char* eqHeaders[] {
        "EQ Low    Gain      Freq      Q         ",
        "EQ LoMid  Gain      Freq      Q         ",
        "EQ HiMid  Gain      Freq      Q         ",
        "EQ High   Gain      Freq      Q         ",
    };

    // A key of zone 9: a program command, or (null category) the marker window.
    struct ZoneNineKey {
        int port;
        const char* category;
        const char* command;
    };

    // Values of a strip's channel the driver observes while the strip is bound.
    enum StripValue : int { solo, mute, record, meter, meterRight, name, knob, sendOn, prePost, read, write, kinds };

    // Taken out of the list of its kind.
    ~PZonePortRemote() override;

    // A value of a bound strip, of the transport, of the EQ or the mixer's selection
    // changed; the remote itself changed: a pending jog position is shown.
    void update(CmObject* sender, FChangeMessage message) override;
    // The idle tick: the input queue, then a ping that fell due.
    int handleMessage(FMessage* message) override;
    bool activate() override;
    bool deactivate() override;
    void handleMidiInput(PMidiEvent* event) override;

    // What the transport calls every 0.1 s (on its timer thread).
    TTransportCallback* getPingTarget() { return &pingTarget; }
    // A fader of the console sends its new position (Bn 0k, Bn 2k).
    void sendFader(int strip, float normalized);

    int getChannelOffset() const { return channelOffset; }
    int getKnobMode() const { return knobMode; }
    int getSelectedChannel() const { return selectedChannel; }
    int getEqBand() const { return eqBand; }
    const std::string& getKeypadEntry() const { return keypadEntry; }
    bool isKeypadActive() const { return keypadActive; }
    bool needsGreeting() const { return needsInit.load(std::memory_order_acquire); }
    PZonePortFader* getFader(int strip) const { return faders[strip].get(); }
    UValue* getStripValue(StripValue kind, int strip) const { return stripValues[kind][strip].get(); }
    UValue* getEqValue(int index) const { return eqValues[index].get(); }
    const TTime& getJogPosition() const { return jogPosition; }

    // The 16-bit fader position of a 9-bit console value, and back.
    static std::int32_t positionFromWire(int wire);
    static int wireFromPosition(std::int32_t position);
    // The 4-character name field of a channel name.
    static std::string shortName(const char* name);
    // The eight time display bytes of a text (its digits, first into the last byte).
    static std::array<std::uint8_t, timeDigits> timeBytes(const char* text);

protected:
    // consoles: the program-wide list of this kind, in order of construction.
    PZonePortRemote(const char* name, std::vector<PZonePortRemote*>& consoles, const ZoneNineKey* keys, int keyCount);
    // The subclass's faders, one per strip.
    void installFader(int strip, PZonePortFader* fader);
    // The transport clock (seconds); tests give their own.
    virtual double clockNow() const;

private:
    class PingTarget : public TTransportCallback {
    public:
        explicit PingTarget(PZonePortRemote* owner) : owner(owner) { }
        void onTransportTime(std::int32_t id, double time) override;

    private:
        PZonePortRemote* owner { nullptr };
    };

    // Input.
    void handleController(int channel, int controller, int value);
    void handleFaderByte(int channel);
    void handlePingReply();
    void handleButton(int channel, int zone, int portByte);
    void handleStripButton(int strip, int port, bool pressed);
    void handleZoneNine(int port);
    void handleTransportKey(int port, bool pressed);
    void handleKeypad(int zone, int port);
    void handleStripKnob(int strip, int step);
    void handleEqKnob(int index, int step);
    void handleBandKnob(int step);
    void handleJog(int value);
    void shiftConsoles(int delta);
    void setKnobMode(int mode);
    void appendDigit(char digit);
    void deleteDigit();
    int keypadNumber() const;
    void endKeypadEntry();
    static void toggle(UValue* value);
    static void runCommand(const char* category, const char* command);
    void openMarkerWindow();

    // Binding.
    int listPosition() const;
    bool isFirstConsole() const;
    PChannel* stripChannel(int strip) const;
    void takeTransportAndMixer();
    void watch(FSharedHolder<UValue>& slot, UValue* value);
    void unwatch(FSharedHolder<UValue>& slot);
    void letGoOfStrips();
    void letGoOfEverything();
    void bindStrip(int strip, PChannel* channel);
    void bindKnob(int strip, PChannel* channel);
    void rebindEq();
    void greet();
    void refreshStrips();
    bool reactToStripValue(CmObject* sender);
    bool reactToTransportValue(CmObject* sender);

    // Output.
    void sendLamp(int channel, int zone, int port, bool on);
    void sendStripLamp(int strip, int port);
    void sendStripLamps(int port);
    void sendRing(int strip);
    void sendRings();
    void sendEqRing(int index);
    void sendMeter(int strip, bool right);
    void sendMeters();
    void sendName(int strip);
    void sendNames();
    void sendTimeDisplay();
    void sendTimeFormatLamps();
    void sendTransportLamp(int index);
    void showLine(const char* text, int line, bool centre);
    void sendChunk(int chunk, const std::string& text);
    void showEqDisplay();
    void showEqField(int index);
    void sendSysexBody(const std::vector<std::uint8_t>& body);

    std::vector<PZonePortRemote*>& consoles;
    const ZoneNineKey* zoneNineKeys { nullptr };
    int zoneNineKeyCount { 0 };
    PingTarget pingTarget { this };

    int pendingBits { 0 };
    std::int16_t pendingPort { 0 };
    std::int16_t pendingZone { 0 };
    std::int16_t pendingLowController { 0 };
    std::int16_t pendingLowValue { 0 };
    std::int16_t pendingHighController { 0 };
    std::int16_t pendingHighValue { 0 };
    TPeriodicCallback* pingCallback { nullptr };
    // Written at the idle tick, read by the ping on the timer thread.
    std::atomic<double> lastPingReply { 0.0 };
    std::atomic<bool> needsInit { false };
    std::atomic<bool> pingDue { false };

    FSharedHolder<PDevice> mixer;
    // Start, Stop, Forward, Rewind, Record, Cycle, Time and the time format.
    std::array<FSharedHolder<UValue>, 8> transportValues;
    TTime jogPosition;
    bool jogPending { false };
    // The next jog step starts from the transport position.
    bool jogFromTransport { true };
    int channelOffset { 0 };
    std::array<FSharedHolder<PZonePortFader>, stripCount> faders;
    std::array<std::array<FSharedHolder<UValue>, stripCount>, kinds> stripValues;
    int knobMode { defaultKnobMode };
    FSharedHolder<UValue> selectValue;
    int selectedChannel { 0 };
    std::array<FSharedHolder<UValue>, 8> eqValues;
    int eqBand { 0 };
    int eqBandKnob { 0 };
    std::string keypadEntry;
    bool keypadActive { false };
    bool shiftHeld { false };
    bool coarse { false };
};

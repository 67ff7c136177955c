#pragma once

// "MIDI Clock Generator": lets outside gear follow the transport by MIDI
// clock. Start or Continue when the transport starts, 24 timing clocks per
// quarter note while it runs, Stop when it stops and a Song Position Pointer
// on each locate, all time-stamped ahead of time so the MIDI output threads
// send them when due. Its output feeds the inputs stored as "MCLSendPorts";
// with none stored it stays silent. Listener and tick run on the timer thread.

#include "midi/PMidiDevice.h"
#include "transport/TTransportCallback.h"
#include "transport/TTransportListener.h"

#include <atomic>
#include <cstdint>

class TGTransport;
struct TPeriodicCallback;

class TMCLGenerator : public PMidiDevice {
    TARVEX_CLASS(TMCLGenerator)

    static constexpr const char* deviceName { "MIDI Clock Generator" };
    static constexpr const char* startUpHookName { "TMCLGenerator" };
    static constexpr const char* outputName { "MIDI Clock Output" };
    static constexpr const char* sendPortsKey { "MCLSendPorts" };
    static constexpr const char* alwaysStartKey { "Use MIDI Clock Start Always" };
    static constexpr const char* preferencePage { "Transport" };
    static constexpr const char* alwaysStartTitle { "Always Use MIDI Clock Start" };
    static constexpr const char* activateMessage { "Activate" };
    static constexpr const char* clockActivateMessage { "ClockActivate" };
    static constexpr double ticksPerClock { 20.0 };
    static constexpr double ticksPerSongPosition { 120.0 };
    // Clocks are stamped this far ahead of the clock time.
    static constexpr double lookAhead { 0.25 };
    // A tick sends no more than this much of clocks that fell behind (a
    // tempo edit while running); beyond it the clock restarts from now.
    static constexpr double catchUpLimit { 1.0 };
    static constexpr std::uint8_t timingClock { 0xF8 };
    static constexpr std::uint8_t startMessage { 0xFA };
    static constexpr std::uint8_t continueMessage { 0xFB };
    static constexpr std::uint8_t stopMessage { 0xFC };
    static constexpr std::uint8_t songPositionMessage { 0xF2 };

    TMCLGenerator();
    ~TMCLGenerator() override;

    CmObject* clone() const override;
    int handleMessage(FMessage* message) override;
    // Reads the send ports; without any the generator stays inactive and
    // activation still succeeds.
    bool activate() override;
    bool deactivate() override;

    bool isSending() const { return sending; }
    double getNextClockPosition() const { return nextClockPosition; }
    TTransportListener* getListener() { return &listener; }

    // "Use MIDI Clock Start Always" of the "Transport" defaults section, as
    // the preference keeps it; read on the timer thread, set on the GUI thread.
    static bool isAlwaysStart();
    static void setAlwaysStart(bool on);
    // The preference on the "Transport" page, bound to the setting (once).
    static bool addPreference();
    // The first clock position at or after a position (ticks): the next
    // sixteenth, or with the setting on, the bar of a position on a beat,
    // else the next bar.
    static double firstClockPosition(double ticks, bool alwaysStart);

    static bool startUp();
    static CmObject* createForStudio(CmObject* studio);

private:
    class Listener : public TTransportListener {
    public:
        explicit Listener(TMCLGenerator& owner) : owner(owner) { }
        bool start() override;
        bool stop() override;
        bool locate(const TTime& position) override;

    private:
        TMCLGenerator& owner;
    };
    class Ticker : public TTransportCallback {
    public:
        explicit Ticker(TMCLGenerator& owner) : owner(owner) { }
        void onTransportTime(std::int32_t, double) override { owner.tick(false); }

    private:
        TMCLGenerator& owner;
    };

    void tick(bool first);
    // A message due at the reference time (negative: now). One placed on the
    // song carries its song time too, so that a driver that counts the song
    // in its own frames puts it where the tempo map does, as the notes are.
    void send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2, double time, double songSeconds = -1.0);
    double referenceTimeOf(const TGTransport& transport, double ticks) const;
    bool isOffline() const { return listener.playMode == 1; }

    // Read by the clock ticks on the timer thread, written by the preference on the GUI thread.
    static inline std::atomic<bool> alwaysStart { false };

    Listener listener { *this };
    Ticker ticker { *this };
    double nextClockPosition { 0.0 };
    TPeriodicCallback* callback { nullptr };
    std::atomic<bool> sending { false };
    std::atomic<bool> running { false };
};

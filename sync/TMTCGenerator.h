#pragma once

// "MTC Generator": lets outside gear follow the transport by MIDI timecode.
// A full-frame message on each locate, and while the transport runs quarter
// frames stamped ahead of time, so the MIDI output threads send them when
// due. Its output feeds the inputs stored as "MTCSendPorts"; with none stored
// it stays silent. Locates arrive on the timer thread (transport) and the GUI
// thread (the transport device's shown time); one lock keeps the counters.

#include "midi/PMidiDevice.h"
#include "transport/TTime.h"
#include "transport/TTimeDomain.h"
#include "transport/TTransportCallback.h"
#include "transport/TTransportListener.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

class TGTransport;
struct TPeriodicCallback;

class TMTCGenerator : public PMidiDevice {
    TARVEX_CLASS(TMTCGenerator)

    static constexpr const char* deviceName { "MTC Generator" };
    static constexpr const char* startUpHookName { "TMTCGenerator" };
    static constexpr const char* outputName { "MIDI Timecode Output" };
    static constexpr const char* sendPortsKey { "MTCSendPorts" };
    static constexpr const char* activateMessage { "Activate" };
    static constexpr const char* clockActivateMessage { "ClockActivate" };
    static constexpr const char* locateMessage { "Locate" };
    static constexpr const char* timeAttribute { "Time" };
    // Quarter frames are stamped this far ahead of the clock time.
    static constexpr double lookAhead { 0.3 };
    // The tick's period in seconds of clock time.
    static constexpr double tickPeriod { 0.1 };
    // A tick sends no more than this much of quarter frames that fell behind;
    // beyond it the timecode restarts from the song time of now.
    static constexpr double catchUpLimit { 1.0 };
    static constexpr std::uint8_t quarterFrameMessage { 0xF1 };

    using FullFrame = std::array<std::uint8_t, 10>;

    // Hours, minutes, seconds and frames, as they go out next.
    struct Counters {
        std::int32_t hours { 0 };
        std::int32_t minutes { 0 };
        std::int32_t seconds { 0 };
        std::int32_t frames { 0 };
        std::int32_t index { 0 };
        std::int32_t framesPerSecond { 25 };
        bool dropFrame { false };
        // One quarter frame sent: the index moves on and every eighth two frames pass.
        void advance();
        // The data byte of the quarter frame of the index, with the piece-7 rate bits.
        std::uint8_t quarterFrameData(std::int32_t kind) const;
    };

    TMTCGenerator();
    ~TMTCGenerator() override;

    CmObject* clone() const override;
    int handleMessage(FMessage* message) override;
    bool activate() override;
    bool deactivate() override;

    bool isSending() const { return sending; }
    TTransportListener* getListener() { return &listener; }

    // The rate bits of a timecode kind in the full-frame hours byte and in quarter-frame piece 7.
    static std::uint8_t fullFrameRateBits(std::int32_t kind);
    static std::uint8_t quarterFrameRateBits(std::int32_t kind);

    static bool startUp();
    static CmObject* createForStudio(CmObject* studio);

private:
    class Listener : public TTransportListener {
    public:
        explicit Listener(TMTCGenerator& owner) : owner(owner) { }
        bool start() override;
        bool stop() override;
        bool locate(const TTime& position) override;

    private:
        TMTCGenerator& owner;
    };
    class Ticker : public TTransportCallback {
    public:
        explicit Ticker(TMTCGenerator& owner) : owner(owner) { }
        void onTransportTime(std::int32_t, double) override { owner.tick(); }

    private:
        TMTCGenerator& owner;
    };

    void tick();
    // Under the lock: the counters and quarter-frame time at a song time; answers the full frame.
    FullFrame anchor(const TGTransport& transport, double songSeconds);
    // A quarter frame due at the reference time of the song time, which it
    // carries for drivers that count the song in frames of their own.
    void send(std::uint8_t status, std::uint8_t data1, double time, double songSeconds);
    void sendFullFrame(const FullFrame& bytes);
    bool isOffline() const { return listener.playMode == 1; }

    Listener listener { *this };
    Ticker ticker { *this };
    std::mutex counterLock;
    TTimeDomain domain { TTimeDomain::frames25, 1.0 };
    std::int32_t kind { TTimeDomain::frames25 };
    // In frames of the domain.
    double quarterFrameTime { 0.0 };
    Counters counters;
    TTime lastLocated;
    TPeriodicCallback* callback { nullptr };
    std::atomic<bool> sending { false };
    std::atomic<bool> running { false };
};

#pragma once

// "Metronome": clicks the beats of the signature track while the transport
// runs, a high click on the first beat of a bar and a low one on the others,
// as a MIDI note on its output and as an engine click. It clicks in play or
// in record, gives a precount before the punch-in, and counts in before
// starting the transport at the left locator. The transport device switches
// it on and off ("Activate", "Deactivate") and asks for the count-in
// ("CountIn", "CountInStop"). Listener and tick run on the timer thread,
// messages on the GUI thread; one lock keeps the click state.

#include "collect/FSharedHolder.h"
#include "midi/PMidiDevice.h"
#include "transport/TBarPosition.h"
#include "transport/TTransportCallback.h"
#include "transport/TTransportListener.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class TGTransport;
class TSignatureTrack;
struct TPeriodicCallback;

class TMetronome : public PMidiDevice {
    TARVEX_CLASS(TMetronome)

    static constexpr const char* deviceName { "Metronome" };
    static constexpr const char* startUpHookName { "TMetronome" };
    static constexpr const char* outputName { "Metronome Output" };
    static constexpr const char* activateMessage { "Activate" };
    static constexpr const char* deactivateMessage { "Deactivate" };
    static constexpr const char* countInMessage { "CountIn" };
    static constexpr const char* countInStopMessage { "CountInStop" };
    // Setting keys.
    static constexpr const char* midiClickKey { "MidiClick" };
    static constexpr const char* channelKey { "Channel" };
    static constexpr const char* highNoteKey { "HighNote" };
    static constexpr const char* highVelocityKey { "HighVelocity" };
    static constexpr const char* lowNoteKey { "LowNote" };
    static constexpr const char* lowVelocityKey { "LowVelocity" };
    static constexpr const char* audioClickKey { "AudioClick" };
    static constexpr const char* volumeKey { "Volume" };
    static constexpr const char* precountBarsKey { "PrecountBars" };
    static constexpr const char* inPlayKey { "InPlay" };
    static constexpr const char* inRecordKey { "InRecord" };
    // States.
    static constexpr std::int32_t stopped { 83 };
    static constexpr std::int32_t running { 84 };
    static constexpr std::int32_t countingIn { 86 };
    static constexpr std::int32_t countInDone { 87 };
    static constexpr std::int32_t tickId { 82 };
    static constexpr double tickPeriod { 0.01 };
    // Added to the transport's start delay: how early a click is scheduled.
    static constexpr double leadMargin { 0.05 };
    static constexpr double noteLength { 0.1 };
    // VE_click kinds.
    static constexpr int highClick { 0 };
    static constexpr int lowClick { 1 };

    struct Settings {
        std::int32_t midiClick { 1 };
        std::int32_t channel { 9 };
        std::int32_t highNote { 60 };
        std::int32_t highVelocity { 100 };
        std::int32_t lowNote { 60 };
        std::int32_t lowVelocity { 80 };
        std::int32_t audioClick { 1 };
        std::int32_t volume { 16383 };
        std::int32_t precountBars { 2 };
        std::int32_t inPlay { 1 };
        std::int32_t inRecord { 1 };
    };

    TMetronome();
    ~TMetronome() override;

    CmObject* clone() const override;
    int handleMessage(FMessage* message) override;
    // The transport's change: a new signature track replaces the one in use.
    void update(CmObject* sender, FChangeMessage message) override;
    bool activate() override;
    bool deactivate() override;

    std::int32_t getState() const { return state; }
    bool isEnabled() const { return enabled; }
    bool isSwitchedOn() const { return switchedOn; }
    const Settings& getSettings() const { return settings; }
    TTransportListener* getListener() { return &listener; }
    // The signature track the clicks are placed by (the transport's when it was taken).
    const TSignatureTrack* getSignatureTrack();

    static TMetronome* getCurrent() { return current; }
    static bool startUp();
    static CmObject* createForStudio(CmObject* studio);

private:
    class Listener : public TTransportListener {
    public:
        explicit Listener(TMetronome& owner) : owner(owner) { }
        bool start() override;
        bool stop() override;
        bool locate(const TTime& position) override;

    private:
        TMetronome& owner;
    };
    class Ticker : public TTransportCallback {
    public:
        explicit Ticker(TMetronome& owner) : owner(owner) { }
        void onTransportTime(std::int32_t, double time) override { owner.tick(time); }

    private:
        TMetronome& owner;
    };

    void switchOn();
    void switchOff();
    void readSettings();
    // Under the lock: holds the transport's signature track.
    void takeSignatureTrack(const TGTransport& transport);
    void tick(double now);
    // Under the lock.
    void relocate(const TGTransport& transport, double songSeconds);
    void scheduleClick(const TGTransport& transport);
    void advanceBeat(const TGTransport& transport);
    bool clickSounds(const TGTransport& transport, double clickSeconds) const;
    void playClick(const TGTransport& transport, double time, bool high, bool inStop);
    void playCountInClick(const TGTransport& transport);
    void countIn();
    int beatTicks() const;
    bool isOffline() const { return listener.playMode == 1; }

    static inline TMetronome* current { nullptr };

    Listener listener { *this };
    Ticker ticker { *this };
    std::recursive_mutex stateLock;
    Settings settings;
    bool enabled { false };
    bool active { false };
    bool switchedOn { false };
    bool relocated { false };
    // The timer thread reads it under the lock; retained, so a replaced track
    // stays alive until the metronome lets it go.
    FSharedHolder<TSignatureTrack> signatureTrack;
    // The next click: its tick position in barStart, then bar, beat and signature.
    TBarPosition next;
    double clickOffset { 0.0 };
    double leadTime { 0.2 };
    double precountStart { 0.0 };
    std::int32_t countInBarsLeft { 0 };
    std::int32_t countInBeat { 0 };
    std::int32_t countInBeatsPerBar { 4 };
    double nextCountInClick { 0.0 };
    double countInEnd { 0.0 };
    double secondsPerBeat { 0.5 };
    std::int32_t currentBeat { -1 };
    double nextClickReference { 0.0 };
    TPeriodicCallback* callback { nullptr };
    std::atomic<std::int32_t> state { stopped };
};

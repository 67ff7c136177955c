#pragma once

// A DS2416 card without hardware: keeps each board's mixer state as the card would,
// refuses the clock sources it is told to, answers plainly synthetic effect tables,
// counts every call and, when asked, logs the setters. Tests and benchmarks move
// faders, clock, sample-rate code and meters "from the card's side" through board().
// No audio passes through it.

#include "platform/dspcard/Ds2416Card.h"

#include <cstdint>
#include <string>
#include <vector>

class SimulatedDs2416Card : public Ds2416Card {
public:
    static constexpr const char* productName { "DS2416 (simulated)" };
    static constexpr int clockSources { 8 };
    // The sample-rate code a fresh board reports (44.1 kHz).
    static constexpr std::uint8_t defaultFscode { 2 };

    struct Band {
        std::int32_t q { 0 };
        std::int32_t frequency { 0 };
        std::int8_t gain { 0 };
        std::int32_t type { 0 };
        bool bypass { false };
    };
    struct Channel {
        bool on { true };
        std::int32_t fader { 0 };
        std::int32_t faderMode { 0 };
        std::int32_t pan { 16 };
        std::int32_t panMode { 0 };
        std::int32_t attenuator { 96 };
        std::int32_t phase { 0 };
        std::int32_t delayTime { 0 };
        bool delayOn { false };
        std::int32_t inpatch { 0 };
        std::int32_t signalPoint { 0 };
        std::int32_t peak { 0 };
        std::int32_t hold { 0 };
        std::int32_t reduction { 0 };
        bool stereoMix { false };
        std::int32_t busAssign[busCount] {};
        std::int32_t busLevel[busCount] {};
        std::int32_t auxAssign[auxCount] {};
        std::int32_t auxLevel[auxCount] {};
        Band bands[eqBands] {};
        DynamicsSet dynamics {};
    };
    struct EffectUnit {
        std::int32_t type { 0 };
        std::int32_t parameters[effectParameters] {};
    };
    struct Board {
        std::int32_t clock { 1 };
        bool clockSelectable[clockSources + 1] { false, true, true, true, true, true, true, true, true };
        std::int32_t variFs { 0 };
        std::int32_t fsData { 44100 };
        std::uint8_t fsCode { defaultFscode };
        std::int32_t doFormat { 0 };
        bool leds[2] {};
        std::int32_t outpatch[outputPairs] {};
        Channel channels[channelsPerBoard] {};
        EffectUnit effects[effectUnits] {};
    };
    // One setter call, when logging is on.
    struct Call {
        const char* operation { "" };
        int board { 0 };
        int channel { 0 };
        int index { 0 };  // band, bus, aux, unit or parameter; 0 where none
        int value { 0 };
    };

    explicit SimulatedDs2416Card(int boards);

    std::string getProductName() const override { return productName; }
    int getNumBoards() override;

    bool setClock(int board, int source) override;
    int getClock(int board) override;
    bool getClockSelPossible(int board, int source) override;
    bool setVariFS(int board, int value) override;
    int getVariFS(int board) override;
    int getFsdata(int board) override;
    std::uint8_t getFscode(int board) override;
    bool setDOFormat(int board, int format) override;
    int getDOFormat(int board) override;
    bool setLed(int board, int led, bool on) override;

    bool setOutpatch(int board, int destination, int source) override;
    bool setInpatch(int board, int channel, int code) override;
    int getInpatch(int board, int channel) override;

    bool setAuxAssign(int board, int channel, int aux, int code) override;
    int getAuxAssign(int board, int channel, int aux) override;
    bool setAuxValue(int board, int channel, int aux, int level) override;
    int getAuxValue(int board, int channel, int aux) override;
    bool setBusAssign(int board, int channel, int bus, int code) override;
    int getBusAssign(int board, int channel, int bus) override;
    bool setBusValue(int board, int channel, int bus, int level) override;
    int getBusValue(int board, int channel, int bus) override;
    bool setStr(int board, int channel, bool on) override;
    bool getStr(int board, int channel) override;

    bool setStats(int value) override;
    bool setTime(int value) override;
    bool setKeepInput(int value) override;
    bool setKeepOutput(int value) override;

    bool setSignal(int board, int channel, int point) override;
    int getValuePeak(int board, int channel) override;
    int getValueHold(int board, int channel) override;
    int getReduction(int board, int channel) override;

    bool setChon(int board, int channel, bool on) override;
    bool getChon(int board, int channel) override;
    bool setFader(int board, int channel, int code) override;
    int getFader(int board, int channel) override;
    bool setFaderMode(int board, int channel, int mode) override;
    int getFaderMode(int board, int channel) override;
    bool setPan(int board, int channel, int code) override;
    int getPan(int board, int channel) override;
    bool setPanMode(int board, int channel, int mode) override;

    bool setDelayTime(int board, int channel, int samples) override;
    int getDelayTime(int board, int channel) override;
    bool setDelayOn(int board, int channel, bool on) override;
    bool getDelayOn(int board, int channel) override;

    bool setAttenuator(int board, int channel, int code) override;
    int getAttenuator(int board, int channel) override;
    bool setPhase(int board, int channel, int phase) override;
    int getPhase(int board, int channel) override;

    bool setEqQ(int board, int channel, int band, int code) override;
    int getEqQ(int board, int channel, int band) override;
    bool setEqFrequency(int board, int channel, int band, int code) override;
    int getEqFrequency(int board, int channel, int band) override;
    bool setEqGain(int board, int channel, int band, std::int8_t gain) override;
    std::int8_t getEqGain(int board, int channel, int band) override;
    bool setEqType(int board, int channel, int band, int type) override;
    int getEqType(int board, int channel, int band) override;
    bool setEqBypass(int board, int channel, int band, bool on) override;
    bool getEqBypass(int board, int channel, int band) override;

    bool setDynamics(int board, int channel, Dynamics which, int value) override;
    int getDynamics(int board, int channel, Dynamics which) override;
    bool setDynamicsAll(int board, int channel, const DynamicsSet& values) override;

    bool setEffPrm(int board, int unit, int type, int parameter, int value) override;
    bool setEffAll(int board, int unit, int type, const std::uint16_t* values, int count) override;
    bool getEffDefault(int type, std::uint16_t* values) override;
    int getEffPrmMax(int type, int parameter) override;
    std::string getEffPrmName(int type, int parameter) override;
    std::string getEffPrmData(int type, int parameter, int value) override;

    // The parameter count an effect type uses; 0 outside the table.
    static int effectParameterCount(int type);

    // The card's side: tests change the state here as the hardware or its panel would.
    Board& board(int index) { return boards[index]; }
    int getBoardCount() const { return boardCount; }
    std::int32_t getMeterStats(int which) const { return meterStats[which]; }

    // Every call, getters included.
    std::uint64_t getCallCount() const { return callCount; }
    void resetCallCount() { callCount = 0; }
    void setLogging(bool on) { logging = on; }
    const std::vector<Call>& getLog() const { return log; }
    void clearLog() { log.clear(); }
    // The logged setters of one operation, in order.
    std::vector<Call> callsOf(const char* operation) const;

private:
    // Null (and nothing done) for a board or channel the card does not have.
    Channel* channelAt(int board, int channel);
    Band* bandAt(int board, int channel, int band);
    Board* boardAt(int board);
    void note(const char* operation, int board, int channel, int index, int value);

    int boardCount { 0 };
    Board boards[maxBoards] {};
    std::int32_t meterStats[4] {};
    std::uint64_t callCount { 0 };
    bool logging { false };
    std::vector<Call> log;
};

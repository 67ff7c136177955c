#pragma once

// The DS2416 mixing card as the program reaches it: every operation of the card's
// mixer library (capabilities, clock, output and input patch, bus and aux sends, meter
// statistics, meters, channel on, fader, pan, attenuator, delay, the four EQ bands,
// dynamics and the two effect units), addressed by board (0 or 1) and card channel.
// A back end offers all of it or the card is absent: there is no partial table.
// Setters answer true when the card took the call; getters answer the card's code.
// Only the GUI thread calls it.

#include <cstdint>
#include <memory>
#include <string>

class Ds2416Card {
public:
    static constexpr int maxBoards { 2 };
    static constexpr int channelsPerBoard { 40 };
    static constexpr int eqBands { 4 };
    static constexpr int busCount { 8 };
    static constexpr int auxCount { 6 };
    static constexpr int effectUnits { 2 };
    static constexpr int effectTypes { 40 };
    static constexpr int effectParameters { 14 };
    // GetEffDefault's table: a leading entry, then the 14 defaults.
    static constexpr int effectDefaultEntries { 15 };
    static constexpr int outputPairs { 14 };

    // The sixteen dynamics parameters, in the order SetAll takes them.
    enum class Dynamics : int {
        on,
        type,
        keyIn,
        input,
        link,
        threshold,
        gain,
        range,
        width,
        attack,
        release,
        hold,
        decay,
        ratio,
        knee,
        makeUpGain,
    };
    static constexpr int dynamicsCount { 16 };
    struct DynamicsSet {
        std::int32_t values[dynamicsCount] {};
        std::int32_t& operator[](Dynamics which) { return values[static_cast<int>(which)]; }
        std::int32_t operator[](Dynamics which) const { return values[static_cast<int>(which)]; }
    };

    virtual ~Ds2416Card() = default;

    // The name the system lists the card's wave device under.
    virtual std::string getProductName() const = 0;

    // CMixCap
    virtual int getNumBoards() = 0;

    // CMixClock
    virtual bool setClock(int board, int source) = 0;
    virtual int getClock(int board) = 0;
    virtual bool getClockSelPossible(int board, int source) = 0;
    virtual bool setVariFS(int board, int value) = 0;
    virtual int getVariFS(int board) = 0;
    virtual int getFsdata(int board) = 0;
    virtual std::uint8_t getFscode(int board) = 0;
    virtual bool setDOFormat(int board, int format) = 0;
    virtual int getDOFormat(int board) = 0;
    virtual bool setLed(int board, int led, bool on) = 0;

    // COutpatch: the source of an output pair.
    virtual bool setOutpatch(int board, int destination, int source) = 0;

    // CInpatch
    virtual bool setInpatch(int board, int channel, int code) = 0;
    virtual int getInpatch(int board, int channel) = 0;

    // CAssignAll
    virtual bool setAuxAssign(int board, int channel, int aux, int code) = 0;
    virtual int getAuxAssign(int board, int channel, int aux) = 0;
    virtual bool setAuxValue(int board, int channel, int aux, int level) = 0;
    virtual int getAuxValue(int board, int channel, int aux) = 0;
    virtual bool setBusAssign(int board, int channel, int bus, int code) = 0;
    virtual int getBusAssign(int board, int channel, int bus) = 0;
    virtual bool setBusValue(int board, int channel, int bus, int level) = 0;
    virtual int getBusValue(int board, int channel, int bus) = 0;
    virtual bool setStr(int board, int channel, bool on) = 0;
    virtual bool getStr(int board, int channel) = 0;

    // CMeterStats: card-wide meter timing and peak hold.
    virtual bool setStats(int value) = 0;
    virtual bool setTime(int value) = 0;
    virtual bool setKeepInput(int value) = 0;
    virtual bool setKeepOutput(int value) = 0;

    // CMeter and CReductionMeter
    virtual bool setSignal(int board, int channel, int point) = 0;
    virtual int getValuePeak(int board, int channel) = 0;
    virtual int getValueHold(int board, int channel) = 0;
    virtual int getReduction(int board, int channel) = 0;

    // CChon, CFader, CPan
    virtual bool setChon(int board, int channel, bool on) = 0;
    virtual bool getChon(int board, int channel) = 0;
    virtual bool setFader(int board, int channel, int code) = 0;
    virtual int getFader(int board, int channel) = 0;
    virtual bool setFaderMode(int board, int channel, int mode) = 0;
    virtual int getFaderMode(int board, int channel) = 0;
    virtual bool setPan(int board, int channel, int code) = 0;
    virtual int getPan(int board, int channel) = 0;
    virtual bool setPanMode(int board, int channel, int mode) = 0;

    // CDelay
    virtual bool setDelayTime(int board, int channel, int samples) = 0;
    virtual int getDelayTime(int board, int channel) = 0;
    virtual bool setDelayOn(int board, int channel, bool on) = 0;
    virtual bool getDelayOn(int board, int channel) = 0;

    // CAttenuator
    virtual bool setAttenuator(int board, int channel, int code) = 0;
    virtual int getAttenuator(int board, int channel) = 0;
    virtual bool setPhase(int board, int channel, int phase) = 0;
    virtual int getPhase(int board, int channel) = 0;

    // CEqualizer, one band 0..3
    virtual bool setEqQ(int board, int channel, int band, int code) = 0;
    virtual int getEqQ(int board, int channel, int band) = 0;
    virtual bool setEqFrequency(int board, int channel, int band, int code) = 0;
    virtual int getEqFrequency(int board, int channel, int band) = 0;
    virtual bool setEqGain(int board, int channel, int band, std::int8_t gain) = 0;
    virtual std::int8_t getEqGain(int board, int channel, int band) = 0;
    virtual bool setEqType(int board, int channel, int band, int type) = 0;
    virtual int getEqType(int board, int channel, int band) = 0;
    virtual bool setEqBypass(int board, int channel, int band, bool on) = 0;
    virtual bool getEqBypass(int board, int channel, int band) = 0;

    // CDynamics: one parameter, or all sixteen at once.
    virtual bool setDynamics(int board, int channel, Dynamics which, int value) = 0;
    virtual int getDynamics(int board, int channel, Dynamics which) = 0;
    virtual bool setDynamicsAll(int board, int channel, const DynamicsSet& values) = 0;

    // CEffect, unit 0 or 1 of a board
    virtual bool setEffPrm(int board, int unit, int type, int parameter, int value) = 0;
    virtual bool setEffAll(int board, int unit, int type, const std::uint16_t* values, int count) = 0;
    // Fills effectDefaultEntries codes; false for a type outside the table.
    virtual bool getEffDefault(int type, std::uint16_t* values) = 0;
    virtual int getEffPrmMax(int type, int parameter) = 0;
    virtual std::string getEffPrmName(int type, int parameter) = 0;
    virtual std::string getEffPrmData(int type, int parameter, int value) = 0;

    // The simulated card with 1 or 2 boards; null for any other count (no card).
    static std::unique_ptr<Ds2416Card> openSimulated(int boards);
};

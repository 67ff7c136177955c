#pragma once

// The engine mixer's output ports and master: a volume per port, a link and an active
// switch per pair, the master gain and the speaker arrangement. The first active ports
// feed the master's speakers through the master gain operator; every other port's level
// goes to the plug-in host's output bus table.

#include "collect/CmObject.h"
#include "collect/FSharedHolder.h"

#include <array>
#include <cstdint>

class AGainOp;
class PController;
class UValue;
class UStringValue;
class ZSPMasterBusValue;
class ZSPMeterFloatValue;
class ZSPMeterValue;
class ZSPMeterReader;
class ZSPSpeakerArrangement;
class ZSPVolumeValue;
struct UTranslationRecord;

class ZSPMasterOutputs : public CmObject {
    TARVEX_CLASS(ZSPMasterOutputs)

    static constexpr int ports { 128 };
    static constexpr int pairs { ports / 2 };
    static constexpr int unityLevel { 25856 };
    static constexpr int maxLevel { 32767 };
    static constexpr int masterOnParameter { 16 };
    static UTranslationRecord recordingRefusal;

    // Value tags, as the mixer device numbers them.
    enum : std::int32_t {
        outputVolumeFirstTag = 0x4D564C30,  // MVL0
        outputMeterFirstTag = 4239,
        outputPeakHoldFirstTag = 4367,
        outputMaxPeakFirstTag = 4495,
        outputClipFirstTag = 4623,
        pairActiveFirstTag = 4751,
        pairNameFirstTag = 4815,
        pairRouteFirstTag = 4879,
        pairLinkedFirstTag = 4943,
    };

    // The owner records the volume changes for automation; none records nothing.
    explicit ZSPMasterOutputs(PController* owner = nullptr);
    ZSPMasterOutputs(const ZSPMasterOutputs&) = delete;
    ZSPMasterOutputs& operator=(const ZSPMasterOutputs&) = delete;
    ~ZSPMasterOutputs() override;

    CmObject* clone() const override { return nullptr; }
    // The reactions to the user's changes of the port and pair values.
    void update(CmObject* sender, FChangeMessage message) override;

    // One port's level: a speaker port through the master gain operator, any other to the
    // output bus table. Time -1 is now, else the engine's sample at which it applies.
    void setOutputLevel(double time, int port, int level);
    // Every speaker's factor for a new master gain.
    void setMasterLevels(double time, int gain);
    // Automation of a port's volume (level 0-32767, time -1 now): nothing while the user
    // holds the volume; a linked pair follows its even port, which sends both.
    void scheduleVolume(double time, int port, int level);
    // The volume automation shows: a linked pair follows its even port, and only when the
    // user holds neither; false for a port of a linked pair that was left alone.
    bool applyVolume(int port, float normalized);
    // The master gain changed (the device's value 5007); unless the user holds the value,
    // every port's peak hold, clip and highest peak start again.
    void masterGainChanged(int gain, bool locked = false);
    // The idle tick's output meters: each port's level from the engine, its peak hold
    // (rising only with Meter Hold on), its highest raw level and its clip lamp.
    // With a reader, the levels it read from the engine this tick: reading the engine's bus
    // meters again would find them cleared by its read.
    void showOutputMeters(bool meterHold, const ZSPMeterReader* levels = nullptr);
    // Engine parameter 16 of the master (the device's value 4109).
    static void masterFlagChanged(bool on);
    // Every port sent again, odd ports after their even partner.
    void sendAllPorts();
    // Each pair's route offers the pairs of the table and shows the pair itself.
    void refreshOutputRoutes();
    // Each pair takes the name the table gives its first port.
    void takePairNames();
    // Each pair's switch shows whether the table has its first port active.
    void takePairSwitches();
    // The speaker count of the arrangement; with more than two the master flag goes off.
    bool setSpeakerArrangement(const ZSPSpeakerArrangement& arrangement, UValue* masterFlag);
    // The arrangement set last, else the default two speakers (owned here).
    const ZSPSpeakerArrangement& getSpeakerArrangement() const { return *arrangement; }
    int getSpeakerCount() const { return speakerCount; }
    // The speaker a port feeds, or -1 when it goes to the output bus table.
    int speakerOfPort(int port) const;
    // The gain law's factor for min(volume × gain / 25856, 32767).
    static double speakerFactor(int volume, int gain);

    ZSPVolumeValue* getOutputVolume(int port) const;
    UValue* getPairLinked(int pair) const;
    UValue* getPairActive(int pair) const;
    ZSPMeterValue* getOutputMeter(int port) const;
    ZSPMeterValue* getOutputPeakHold(int port) const;
    ZSPMeterFloatValue* getOutputMaxPeak(int port) const;
    UValue* getOutputClip(int port) const;
    UStringValue* getPairName(int pair) const;
    ZSPMasterBusValue* getPairRoute(int pair) const;
    int getMasterGain() const { return masterGain; }

    // The master gain operator of the operator graph, or null.
    virtual AGainOp* gainOperator() const;

protected:
    virtual bool altHeld() const;
    virtual bool engineRecording() const;
    virtual void showAlert(const char* text);
    // The engine's level of the port since the last read, 1.0 full scale.
    virtual float readPortLevel(int port) const;
    // The transport's time of a change to record, in seconds.
    virtual double clockSeconds() const;

private:
    void volumeChanged(int port, bool locked);
    void recordVolume(int port);
    void clearPeaks(int port);
    void clipClicked(int port);
    void pairNameChanged(int pair);
    void pairRouteChanged(int pair);
    void pairActiveChanged(int pair, UValue& value);

    PController* owner { nullptr };
    int speakerCount { 2 };
    int masterGain { unityLevel };
    FSharedHolder<ZSPSpeakerArrangement> arrangement;
    std::array<FSharedHolder<ZSPVolumeValue>, ports> volumes;
    std::array<FSharedHolder<UValue>, pairs> linked;
    std::array<FSharedHolder<UValue>, pairs> active;
    std::array<FSharedHolder<UStringValue>, pairs> names;
    std::array<FSharedHolder<ZSPMasterBusValue>, pairs> routes;
    std::array<FSharedHolder<ZSPMeterValue>, ports> meters;
    std::array<FSharedHolder<ZSPMeterValue>, ports> peakHolds;
    std::array<FSharedHolder<ZSPMeterFloatValue>, ports> maxPeaks;
    std::array<FSharedHolder<UValue>, ports> clips;
};

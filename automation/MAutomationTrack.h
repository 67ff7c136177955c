#pragma once

// The track object of an automation track: the controller it automates (a
// channel, or a device), one table entry per automated parameter, and the
// embedded automation object with the Read and Write switches. Stored as the
// table and the two switches, then the track's output link.

#include "automation/MAutoParamTable.h"
#include "automation/MAutomation.h"
#include "collect/CmText.h"
#include "engine/MTrack.h"

#include <cstdint>

class FStream;
class PController;

class MAutomationTrack : public MTrack {
    TARVEX_CLASS(MAutomationTrack)
public:
    static constexpr int storedVersion { 1 };
    enum ReductionMode { reduceSteps = 0, reduceLine = 1, reduceKind4 = 2 };

    MAutomationTrack() = default;
    MAutomationTrack(MRoot* root, const PDeviceLink& link) : MTrack(root, link) { }
    // Bound by device; the binding takes effect on activation.
    explicit MAutomationTrack(PDevice* device);
    // Lets go of a controller that is still bound.
    ~MAutomationTrack() override;

    // Nothing for a tag that is there; a new entry has no data yet.
    bool addParameter(std::int32_t tag, float value);
    bool removeParameter(std::int32_t tag) { return parameters.remove(tag); }
    int getParameterCount() const { return parameters.getCount(); }
    bool getParameterTag(int index, std::int32_t& tag) const;
    bool getParameterName(int index, CmText& name) const;
    float getParameterValue(std::int32_t tag) const;
    void setParameterValue(std::int32_t tag, float value);
    bool hasParameterData(std::int32_t tag) const;
    void setParameterHasData(std::int32_t tag, bool hasData);
    bool isParameterMuted(std::int32_t tag) const { return flagOf(tag, MAutoParamEntry::muted); }
    void setParameterMuted(std::int32_t tag, bool on) { setFlagOf(tag, MAutoParamEntry::muted, on); }
    bool isParameterShown(std::int32_t tag) const { return flagOf(tag, MAutoParamEntry::shown); }
    void setParameterShown(std::int32_t tag, bool on) { setFlagOf(tag, MAutoParamEntry::shown, on); }
    int getReductionMode(std::int32_t tag) const;
    int findParameter(std::int32_t tag) const { return parameters.find(tag); }

    // The bound channel, else the device.
    PController* getController() const;
    MAutomation& getAutomation() { return automation; }
    const MAutomation& getAutomation() const { return automation; }
    FRecursiveLock& getRecursiveLock() { return recursiveLock; }

    // Binding: while active the controller holds the embedded automation and
    // this track follows its changes.
    bool setChannel(PChannel* channel) override;
    bool setDevice(PDevice* device) override;
    // Unbinds with Read and Write off, and forgets the channel and device.
    bool clearChannel() override;
    bool activate() override;
    bool deactivate() override;
    // The embedded switches reach the controller (or are cleared without one).
    bool applySwitches() override;
    // The bound controller's changes are this track's.
    void update(CmObject* sender, FChangeMessage message) override;

    // Count, then tag, value and stored flags per entry, then Read and Write,
    // then the output link.
    bool writeTo(FArchive* archive) const override;
    bool readFrom(FArchive* archive) override;
    // The table's stored form of a class version; counts are checked against the bytes left.
    bool readTable(FStream* stream, int version);
    bool writeTable(FStream* stream) const;

private:
    bool flagOf(std::int32_t tag, std::uint16_t flag) const;
    void setFlagOf(std::int32_t tag, std::uint16_t flag, bool on);
    void bindController();
    void unbindController(bool switchesOff);

    MAutoParamTable parameters;
    FRecursiveLock recursiveLock;
    PController* bound { nullptr };  // not retained: it tells its automation when it goes
    MAutomation automation { this };
};

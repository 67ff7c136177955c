#pragma once

// The data of an automation track: the controller it automates, one table entry per
// automated parameter, and the embedded automation object with the Read and Write
// switches. Stored as the table and the two switches.

#include "automation/MAutoParamTable.h"
#include "automation/MAutomation.h"
#include "collect/CmObject.h"
#include "collect/CmText.h"

#include <cstdint>

class FStream;
class PController;

class MAutomationTrack : public CmObject {
    TARVEX_CLASS(MAutomationTrack)
public:
    static constexpr int storedVersion { 1 };
    enum ReductionMode { reduceSteps = 0, reduceLine = 1, reduceKind4 = 2 };

    MAutomationTrack() = default;
    explicit MAutomationTrack(PController* controller);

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

    PController* getController() const { return controller; }
    MAutomation& getAutomation() { return automation; }

    // Count, then tag, value and stored flags per entry, then Read and Write.
    bool writeTo(FArchive* archive) const override;
    bool readFrom(FArchive* archive) override;
    // The stored form of a class version; counts are checked against the bytes left.
    bool readTable(FStream* stream, int version);
    bool writeTable(FStream* stream) const;

private:
    bool flagOf(std::int32_t tag, std::uint16_t flag) const;
    void setFlagOf(std::int32_t tag, std::uint16_t flag, bool on);

    PController* controller { nullptr };
    MAutoParamTable parameters;
    MAutomation automation { this };
};

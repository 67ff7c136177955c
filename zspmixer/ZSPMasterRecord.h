#pragma once

// The engine mixer's stored state beside its channels (the master record): the send and
// master effect slots, the send effects' input levels, the master flag and gain, the
// output ports' links and volumes, the speaker arrangement and the mixer sets. The project
// keeps it with the mixer device, and the mixer settings files keep it and its master
// effects part. Reading fills this object only; the mixer changes when it is applied, so
// a damaged record changes nothing.

#include "collect/FSharedHolder.h"
#include "zspmixer/ZSPEffectSlotRecord.h"

#include <array>
#include <cstdint>
#include <vector>

class FArchive;
class FMemoryStream;
class FStream;
class ZSPMixerDevice;
class ZSPSpeakerArrangement;
class ZspMixerSets;

class ZSPMasterRecord {
public:
    static constexpr std::int32_t versionBase { 0x54320000 };
    static constexpr std::int32_t currentVersion { 0x54320007 };
    // Fields are stored from (or above) these versions.
    static constexpr std::int32_t instrumentsVersion { 0x54320001 };
    static constexpr std::int32_t levelsAbove { 0x54320002 };
    static constexpr std::int32_t masterInsertsAbove { 0x54320003 };
    static constexpr std::int32_t pairLinksAbove { 0x54320004 };
    static constexpr std::int32_t masterEffectStatesAbove { 0x54320005 };
    static constexpr std::int32_t inputEffectsAbove { 0x54320006 };
    static constexpr int slots { 8 };
    static constexpr int unityLevel { 25856 };
    // At most these many pair links and port volumes are taken.
    static constexpr int storedPairLinks { 64 };
    static constexpr int storedPortVolumes { 128 };
    static constexpr std::int32_t largestBusTable { 100000 };
    // A stored speaker arrangement larger than this is damaged.
    static constexpr std::int32_t largestArrangement { 65536 };

    ZSPMasterRecord();
    ZSPMasterRecord(const ZSPMasterRecord&) = delete;
    ZSPMasterRecord& operator=(const ZSPMasterRecord&) = delete;
    ~ZSPMasterRecord();

    // The mixer's state in the current version. The output ports counted are the host's.
    static bool write(FArchive& archive, const ZSPMixerDevice& mixer);
    // The whole record into this object; false for a damaged one.
    bool read(FArchive& archive);
    // Everything the record holds into the mixer.
    void applyTo(ZSPMixerDevice& mixer) const;

    // The master effects part alone: the count, the slots and the bypass value. Writing
    // fails when a plug-in throws while its slot is written (the user is told).
    static bool writeMasterEffects(FStream& stream, const ZSPMixerDevice& mixer);
    bool readMasterEffects(FStream& stream, std::int32_t storedVersion);
    void applyMasterEffectsTo(ZSPMixerDevice& mixer) const;

private:
    static bool writeSendEffects(FStream& stream, const ZSPMixerDevice& mixer);
    static bool writeBusTable(FStream& stream);
    void applySendEffects(ZSPMixerDevice& mixer) const;
    bool readHeader(FStream& stream, std::int32_t& sendCount);
    bool readSendEffects(FStream& stream, std::int32_t count);
    bool readInstruments(FStream& stream);
    bool readOutputs(FStream& stream);
    bool readBusTable(FStream& stream);
    bool readArrangement(FStream& stream);
    bool readLaterSections(FArchive& archive, FStream& stream);
    bool readInputEffects(FStream& stream);
    bool readMasterInserts(FStream& stream);
    static bool writeMasterInserts(FStream& stream);
    void applyMasterInserts() const;
    static bool writeArrangement(FStream& stream, const ZSPMixerDevice& mixer);
    void applyOutputs(ZSPMixerDevice& mixer) const;

    std::int32_t version { currentVersion };
    std::array<std::int32_t, slots> sendLevels {};
    std::vector<ZSPEffectSlotRecord> sendEffects;
    std::vector<ZSPEffectSlotRecord> masterEffects;
    std::array<bool, slots> masterSaved {};
    std::array<std::int32_t, slots> masterSolos {};
    std::int32_t masterBypass { 0 };
    // The master flag, gain and ports are stored from the second version on.
    bool hasOutputs { false };
    std::int32_t masterFlag { 0 };
    std::int32_t masterGain { unityLevel };
    double masterGainFactor { 0.0 };
    double masterGainReference { 1.0 };
    std::vector<std::int32_t> pairLinks;
    std::vector<std::int32_t> portVolumes;
    // The output bus table's image; empty when none was stored.
    std::vector<unsigned char> busTable;
    FSharedHolder<ZSPSpeakerArrangement> arrangement;
    FSharedHolder<ZspMixerSets> mixerSets;
    // The master insert chain's patches as stored.
    FSharedHolder<FMemoryStream> masterInserts;
    // The instruments' section as stored, checked; applied by the instrument slots.
    FSharedHolder<FMemoryStream> instruments;
};

#pragma once

// The engine mixer's mixer sets, stored with its state: "All" and "All but Tracks" to begin
// with. Copies share the sets.

#include "collect/FShared.h"
#include "collect/FSharedHolder.h"

#include <cstdint>
#include <vector>

class ZSPMixerSet;
struct UTranslationRecord;

class ZspMixerSets : public FShared {
    TARVEX_CLASS(ZspMixerSets)

    // The channel-view filters, in their order.
    static constexpr int filterCount { 12 };
    static UTranslationRecord filterNames[filterCount];
    static UTranslationRecord defaultSetName;
    static constexpr const char* numberedNameFormat { "%2d %s" };
    static constexpr std::int16_t formatMark { 1 };
    // What dependents hear when the sets were replaced by others, read or assigned.
    static constexpr FChangeMessage setsReplaced { 1 };

    // Two sets: all folders shown, and all but the channels.
    ZspMixerSets();
    ZspMixerSets(const ZspMixerSets& other);
    ZspMixerSets& operator=(const ZspMixerSets&) = delete;
    ~ZspMixerSets() override;

    CmObject* clone() const override { return new ZspMixerSets(*this); }
    // The count, the 16-bit mark, then each set; the dependents hear of the sets read.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    // Takes the other's sets (shared) and mark; those who hold this object see them, and the
    // dependents hear of them.
    void assign(const ZspMixerSets& other);

    int getCount() const { return static_cast<int>(sets.size()); }
    // Null past the end.
    ZSPMixerSet* at(int index) const;

private:
    std::vector<FSharedHolder<ZSPMixerSet>> sets;
    std::int16_t mark { formatMark };
};

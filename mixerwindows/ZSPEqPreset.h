#pragma once

// The settings of a channel's four EQ bands as a preset: per band its type, on switch,
// gain (0..32767), frequency (Hz) and Q (0..32767). The EQ strip keeps one that mirrors
// its channel, so that the preset menu shows which stored preset matches; five factory
// presets are registered at start-up.

#include "collect/FShared.h"

#include <array>
#include <cstdint>

class PPresetList;

class ZSPEqPreset : public FShared {
    TARVEX_CLASS(ZSPEqPreset)

    static constexpr int bandCount { 4 };
    static constexpr const char* startUpHookName { "ZSPEqPreset" };
    // The pool's list of the class.
    static constexpr const char* listName { "ZSPEqPreset" };
    static constexpr int factoryCount { 5 };

    struct Band {
        std::int32_t type { 1 };
        std::int32_t on { 0 };
        std::int32_t gain { 16383 };
        std::int32_t frequency { 1000 };
        std::int32_t q { 0 };
        bool operator==(const Band&) const = default;
    };

    ZSPEqPreset() = default;
    ZSPEqPreset(const ZSPEqPreset& other) = default;
    CmObject* clone() const override { return new ZSPEqPreset(*this); }

    void copyFrom(const ZSPEqPreset& other) { bands = other.bands; }
    // Same class and all twenty numbers equal.
    bool isEqual(const CmObject* other) const override;
    // The band count 4, then per band: on, type, gain, frequency, Q. A stored count
    // other than 4 gives at most four bands; the rest are skipped within the bytes left.
    bool writeTo(FArchive* archive) const override;
    bool readFrom(FArchive* archive) override;

    Band& band(int index) { return bands[static_cast<std::size_t>(index)]; }
    const Band& band(int index) const { return bands[static_cast<std::size_t>(index)]; }

    // The table's gain in dB and Q on the 0..36 scale as preset integers.
    static std::int32_t gainFromDb(double db);
    static std::int32_t qFromScale(double q);

    // Adds the factory presets to the class's list unless they are there already.
    static bool startUp();
    static PPresetList& getPresets();

private:
    std::array<Band, bandCount> bands {};
};

#pragma once

// A named stored copy of a shared settings object (a speaker arrangement, a quantize
// setting, ...): what the user chooses from a list of presets of one kind. Factory presets
// that components register at start-up cannot be renamed or removed; user presets can.

#include "collect/CmObject.h"
#include "collect/CmText.h"
#include "collect/FSharedHolder.h"

#include <cstdint>

class FShared;

class PPreset : public CmObject {
    TARVEX_CLASS(PPreset)

    // Flags: a user preset (renamed, removed and stored); renamed by the user.
    static constexpr std::uint32_t userPreset { 0x1 };
    static constexpr std::uint32_t renamed { 0x2 };

    // No name, no data, flags 0: what reading fills.
    PPreset() = default;
    // Takes over the caller's reference to data; a user preset.
    PPreset(FShared* data, const char* name);
    // A copy shares the data.
    PPreset(const PPreset& other);
    PPreset& operator=(const PPreset&) = delete;
    ~PPreset() override;

    CmObject* clone() const override { return new PPreset(*this); }
    // Name as text, the data as a shared object, the flags. Reading makes only data of a
    // shared kind, and refuses a preset without data.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    FShared* getData() const { return data.get(); }
    const CmText& getName() const { return name; }
    std::uint32_t getFlags() const { return flags; }
    void setFlags(std::uint32_t value) { flags = value; }
    bool isUserPreset() const { return (flags & userPreset) != 0; }
    // Only a user preset takes the name, and is marked renamed; false otherwise.
    bool rename(const char* text);
    // The name the program gives (a factory preset's, a name made from the data); no mark.
    void setName(const char* text) { name = text ? text : ""; }

private:
    CmText name;
    FSharedHolder<FShared> data;
    std::uint32_t flags { 0 };
};

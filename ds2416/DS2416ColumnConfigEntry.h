#pragma once

// The strip kinds one DS2416 channel's column shows in a mixer window: the fader
// section (0) and the upper section (1).

#include "collect/CmObject.h"

#include <cstdint>

class DS2416ColumnConfigEntry : public CmObject {
    TARVEX_CLASS(DS2416ColumnConfigEntry)

    static constexpr int recordSize { 12 };

    DS2416ColumnConfigEntry() = default;
    DS2416ColumnConfigEntry(std::int32_t channelId, std::int32_t section0, std::int32_t section1)
        : channelId(channelId), section0Kind(section0), section1Kind(section1) { }
    DS2416ColumnConfigEntry(const DS2416ColumnConfigEntry& other) = default;

    CmObject* clone() const override { return new DS2416ColumnConfigEntry(*this); }
    // Channel id, section 0 kind, section 1 kind: three int32.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    std::int32_t channelId { 0 };
    std::int32_t section0Kind { 0 };
    std::int32_t section1Kind { 0 };
};

#pragma once

// The strip kinds of the columns of a DS2416 mixer window, at most one entry per
// channel id, in the order the columns were first configured.

#include "collect/CmArray.h"
#include "collect/CmObject.h"

#include <cstdint>

class DS2416ColumnConfigEntry;

class DS2416ColumnConfig : public CmObject {
    TARVEX_CLASS(DS2416ColumnConfig)

    DS2416ColumnConfig();
    DS2416ColumnConfig(const DS2416ColumnConfig&) = delete;
    DS2416ColumnConfig& operator=(const DS2416ColumnConfig&) = delete;

    CmObject* clone() const override { return nullptr; }
    // The count, then each entry. A count the bytes left cannot hold is refused
    // before anything is read or allocated.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    DS2416ColumnConfigEntry* find(std::int32_t channelId) const;
    // Updates the channel's entry, or appends one.
    void set(std::int32_t channelId, std::int32_t section0Kind, std::int32_t section1Kind);
    // The other's entries, copied in its order.
    void copyFrom(const DS2416ColumnConfig& other);
    int getCount() const { return entries.getCount(); }
    DS2416ColumnConfigEntry* at(int index) const;

private:
    CmArray entries { 64, 64 };
};

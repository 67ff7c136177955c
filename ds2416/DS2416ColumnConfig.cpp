#include "ds2416/DS2416ColumnConfig.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "ds2416/DS2416ColumnConfigEntry.h"

TARVEX_DEFINE_CLASS(DS2416ColumnConfig, CmObject, 0)

DS2416ColumnConfig::DS2416ColumnConfig() {
    entries.setOwnership(CmContainer::Ownership::owns);
}

DS2416ColumnConfigEntry* DS2416ColumnConfig::at(int index) const {
    return static_cast<DS2416ColumnConfigEntry*>(entries.at(index));
}

DS2416ColumnConfigEntry* DS2416ColumnConfig::find(std::int32_t channelId) const {
    for (int i = 0; i < entries.getCount(); ++i) {
        if (at(i)->channelId == channelId) return at(i);
    }
    return nullptr;
}

void DS2416ColumnConfig::set(std::int32_t channelId, std::int32_t section0Kind, std::int32_t section1Kind) {
    if (DS2416ColumnConfigEntry* entry = find(channelId)) {
        entry->section0Kind = section0Kind;
        entry->section1Kind = section1Kind;
        return;
    }
    entries.add(new DS2416ColumnConfigEntry(channelId, section0Kind, section1Kind));
}

void DS2416ColumnConfig::copyFrom(const DS2416ColumnConfig& other) {
    if (&other == this) return;
    entries.removeAll();
    for (int i = 0; i < other.getCount(); ++i) entries.add(new DS2416ColumnConfigEntry(*other.at(i)));
}

bool DS2416ColumnConfig::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    entries.removeAll();
    std::int32_t count = 0;
    if (!stream->readInt32(count)) return false;
    if (count < 0 || count > stream->remaining() / DS2416ColumnConfigEntry::recordSize) return false;
    for (std::int32_t i = 0; i < count; ++i) {
        auto* entry = new DS2416ColumnConfigEntry;
        if (!entry->readFrom(archive)) {
            delete entry;
            return false;
        }
        entries.add(entry);
    }
    return true;
}

bool DS2416ColumnConfig::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    if (!stream->writeInt32(entries.getCount())) return false;
    for (int i = 0; i < entries.getCount(); ++i) {
        if (!at(i)->writeTo(archive)) return false;
    }
    return true;
}

#include "remote/PUniRemoteControlMap.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "collect/UTranslationRecord.h"
#include "remote/PUniDescriptionScanner.h"
#include "remote/PUniRemoteControlEntry.h"

TARVEX_DEFINE_CLASS(PUniRemoteControlMap, FShared, 0)

UTranslationRecord PUniRemoteControlMap::untitledText { "Untitled" };

namespace {

using Entry = PUniRemoteControlEntry;

constexpr int controllerKind { 0xB0 };
constexpr int jlCooperButtonLimit { 16 };
constexpr int tovraneButtonMask { 0x7E };

bool matches(const Entry& entry, int kind, int channel, int data1, int data2) {
    if (entry.getChan() != channel) return false;
    switch (entry.getStat()) {
    case Entry::kindJlCooper: return kind == controllerKind && data1 < jlCooperButtonLimit && entry.getAddr() == data2;
    case Entry::kindTovrane:
        return kind == controllerKind && entry.getAddr() == data1 * 256 + (data2 & tovraneButtonMask);
    default: return entry.getStat() == kind && entry.getAddr() == data1;
    }
}

}  // namespace

PUniRemoteControlMap::PUniRemoteControlMap(const char* name) : name(name ? name : getTranslatedString(&untitledText)) {
}

// The banks on the map hear of its end first and let go of it.
PUniRemoteControlMap::~PUniRemoteControlMap() {
    changed(2);
    entries.clear();
    removeDependent(nullptr);
}

bool PUniRemoteControlMap::addEntry(PUniRemoteControlEntry* entry) {
    if (!entry) return false;
    entries.emplace_back(entry);
    if (entry->getStat() == Entry::kindRpn || entry->getStat() == Entry::kindNrpn) parameterControls = true;
    return true;
}

void PUniRemoteControlMap::removeEntryAt(int index) {
    if (index < 0 || index >= entryCount()) return;
    entries[index]->changed(2);
    const std::unique_ptr<PUniRemoteControlEntry> gone = std::move(entries[index]);
    entries.erase(entries.begin() + index);
    changed(1);
}

void PUniRemoteControlMap::clearEntries() {
    while (!entries.empty()) {
        entries.back()->changed(2);
        const std::unique_ptr<PUniRemoteControlEntry> gone = std::move(entries.back());
        entries.pop_back();
    }
    parameterControls = false;
}

PUniRemoteControlEntry* PUniRemoteControlMap::entryAt(int index) const {
    return index >= 0 && index < entryCount() ? entries[index].get() : nullptr;
}

int PUniRemoteControlMap::indexOfEntry(const PUniRemoteControlEntry* entry) const {
    for (int i = 0; i < entryCount(); ++i)
        if (entries[i].get() == entry) return i;
    return -1;
}

int PUniRemoteControlMap::findEntryIndex(const char* entryName) const {
    for (int i = 0; i < entryCount(); ++i)
        if (entries[i]->getName() == entryName) return i;
    return -1;
}

PUniRemoteControlEntry* PUniRemoteControlMap::findEntry(const char* entryName) const {
    return entryAt(findEntryIndex(entryName));
}

int PUniRemoteControlMap::matchMessage(int kind, int channel, int data1, int data2,
                                       PUniRemoteControlEntry** found) const {
    for (int i = 0; i < entryCount(); ++i) {
        if (!matches(*entries[i], kind, channel, data1, data2)) continue;
        if (found) *found = entries[i].get();
        return i;
    }
    if (found) *found = nullptr;
    return -1;
}

bool PUniRemoteControlMap::readFrom(FArchive* archive) {
    std::int32_t count = 0;
    if (!archive->readText(name) || !archive->getStream()->readInt32(count) || count < 0) return false;
    clearEntries();
    for (std::int32_t i = 0; i < count; ++i) {
        auto* entry = new PUniRemoteControlEntry;
        if (!entry->readFrom(archive)) {
            delete entry;
            return false;
        }
        addEntry(entry);
    }
    return true;
}

bool PUniRemoteControlMap::writeTo(FArchive* archive) const {
    if (!archive->writeText(name) || !archive->getStream()->writeInt32(entryCount())) return false;
    for (const auto& entry : entries)
        if (!entry->writeTo(archive)) return false;
    return true;
}

bool PUniRemoteControlMap::readXml(PUniDescriptionScanner& scanner) {
    clearEntries();
    PUniDescriptionScanner::Token token;
    int read = 0;
    while (scanner.next(token)) {
        if (token.end) {
            if (PUniDescriptionScanner::tagIs(token.text, "ctrltable")) return true;
            scanner.refuse("the control table ends with </" + PUniDescriptionScanner::decodeText(token.text) +
                           "> in place of </ctrltable>");
            return false;
        }
        if (!PUniDescriptionScanner::tagIs(token.text, "ctrl")) continue;
        ++read;
        auto* entry = new PUniRemoteControlEntry;
        if (entry->readXml(scanner)) {
            addEntry(entry);
        } else {
            delete entry;
            scanner.placeRefusal("control " + std::to_string(read) + " of the table");
        }
    }
    scanner.refuse("the file ends inside the control table");
    return false;
}

void PUniRemoteControlMap::writeXml(std::string& out) const {
    out += "<ctrltable name=\"" + PUniDescriptionScanner::encodeText(name.getChars()) + "\">";
    out += PUniDescriptionScanner::lineEnd;
    for (const auto& entry : entries) entry->writeXml(out);
    out += "</ctrltable>";
    out += PUniDescriptionScanner::lineEnd;
}

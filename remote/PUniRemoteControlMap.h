#pragma once

// The named table of a surface's controls: the index of an entry is the
// control index every bank and the remote use. It matches an incoming
// message to the first entry that fits it.

#include "collect/CmText.h"
#include "collect/FShared.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PUniDescriptionScanner;
class PUniRemoteControlEntry;
struct UTranslationRecord;

class PUniRemoteControlMap : public FShared {
    TARVEX_CLASS(PUniRemoteControlMap)

    static UTranslationRecord untitledText;
    // Controllers that carry parameter numbers and data entry while an RPN or NRPN entry exists.
    static constexpr std::uint8_t dataEntryController { 6 };
    static constexpr std::uint8_t dataEntryLsbController { 38 };

    // Named with the translated "Untitled".
    PUniRemoteControlMap() : PUniRemoteControlMap(nullptr) { }
    explicit PUniRemoteControlMap(const char* name);
    PUniRemoteControlMap(const PUniRemoteControlMap&) = delete;
    PUniRemoteControlMap& operator=(const PUniRemoteControlMap&) = delete;
    ~PUniRemoteControlMap() override;

    // Name, entry count, entries.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;
    // The entries up to </ctrltable>; false, with the scanner told why, when the text ends
    // first or an entry is refused.
    virtual bool readXml(PUniDescriptionScanner& scanner);
    virtual void writeXml(std::string& out) const;

    const CmText& getName() const { return name; }
    void setName(const char* text) { name.assign(text); }

    // The map takes the entry; an RPN or NRPN entry turns parameter decoding on.
    bool addEntry(PUniRemoteControlEntry* entry);
    // Tells the entry's dependents (its banks) while its index is still known, then deletes it.
    void removeEntryAt(int index);
    int entryCount() const { return static_cast<int>(entries.size()); }
    PUniRemoteControlEntry* entryAt(int index) const;
    int indexOfEntry(const PUniRemoteControlEntry* entry) const;
    int findEntryIndex(const char* entryName) const;
    PUniRemoteControlEntry* findEntry(const char* entryName) const;
    // The first entry that matches the message, with its index; -1 and null when none.
    int matchMessage(int kind, int channel, int data1, int data2, PUniRemoteControlEntry** found) const;

    bool hasParameterControls() const { return parameterControls; }

private:
    void clearEntries();

    CmText name;
    std::vector<std::unique_ptr<PUniRemoteControlEntry>> entries;
    bool parameterControls { false };
};

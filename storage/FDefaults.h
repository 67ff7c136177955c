#pragma once

// One section of the defaults store: the values of one owner, by key. Values
// are read from the registry the first time a key is asked for and kept in
// memory; the section writes them all back when the store is saved.

#include "collect/CmLinkedList.h"
#include "collect/CmText.h"
#include "collect/FShared.h"

#include <cstdint>

class FDefaultEntry;

class FDefaults : public FShared {
    TARVEX_CLASS(FDefaults)

    // The message every change sends to the section's dependents.
    static constexpr FChangeMessage changeMessage = 1;

    // An unnamed section of version 0.
    FDefaults();
    FDefaults(const char* name, std::int32_t version);
    FDefaults(const FDefaults&) = delete;
    FDefaults& operator=(const FDefaults&) = delete;
    ~FDefaults() override;

    CmObject* clone() const override { return nullptr; }

    FDefaultEntry* findEntry(const char* key) const;

    bool setInt(const char* key, std::int32_t value);
    // A cached entry gives its integer (0 for another kind) and true; else the
    // stored integer is read and cached. False (value unchanged) when there is none.
    bool readInt(const char* key, std::int32_t& value);
    std::int32_t getInt(const char* key);
    // Sets the default unless a value is found; true when the default was set.
    bool initInt(const char* key, std::int32_t defaultValue);

    bool setDouble(const char* key, double value);
    bool readDouble(const char* key, double& value);
    double getDouble(const char* key);
    bool initDouble(const char* key, double defaultValue);

    bool setString(const char* key, const char* text);
    // The text of the key, valid until the entry changes ("" for an empty
    // text); null for a value of another kind or none.
    const char* getString(const char* key);
    bool initString(const char* key, const char* defaultText);

    // A non-null object becomes the key's value (the entry takes over the
    // caller's reference); null removes the key's entry.
    bool setObject(const char* key, CmObject* object);
    // The key's object, still owned by the entry, when it is a kind of the
    // class named (any class for null); else null.
    CmObject* getObject(const char* key, const char* className);

    // No values cached and the section's key holds nothing of note.
    bool isEmpty();
    // Compares the stored version of the section with its own; a section
    // stored with another version is moved aside to a backup key (the section
    // name followed by ".v" and that version). False when nothing is stored.
    bool checkVersion(const CmText& basePath);
    // Writes the version and every cached value under basePath + name; false
    // only when the version could not be written.
    bool save(const CmText& basePath);

    const CmText& getName() const { return name; }
    std::int32_t getVersion() const { return version; }
    int getEntryCount() const { return entries.getCount(); }

private:
    // The section's key in the registry; empty while the store is not open.
    CmText keyPath() const;
    FDefaultEntry* addEntry(const char* key);
    // The cached entry of the key, made when missing.
    FDefaultEntry* entryFor(const char* key);

    CmText name;
    CmLinkedList entries;
    std::int32_t version { 0 };
};

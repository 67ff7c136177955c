#pragma once

// Where a registry value lives below a root: the path of its key and its name
// (none for the key's default value). An address with an empty key path makes
// every registry function fail.
//
// A native path (FNPath) converts to an address: a folder path names a key,
// whose default value it addresses; any other path names the value called by
// its name in the key its folder names. Key names are separated by '/' or '\'.

#include "collect/CmText.h"

class FNPath;

class FRegistryAddress {
public:
    // A null or empty value name addresses the key's default value.
    FRegistryAddress(const char* keyPath, const char* valueName) : key(keyPath), name(valueName) { }
    FRegistryAddress(const CmText& keyPath, const CmText& valueName) : key(keyPath), name(valueName) { }
    FRegistryAddress(const FNPath* path);  // NOLINT(google-explicit-constructor): registry functions take paths

    bool isValid() const { return !key.isEmpty(); }
    const CmText& getKey() const { return key; }
    // Empty for the default value.
    const CmText& getName() const { return name; }

private:
    CmText key;
    CmText name;
};

// The key path and value name a native path addresses; named is false for a
// folder path (the key's default value). False when the key path is empty.
bool splitRegistryPath(const FNPath* path, CmText& key, CmText& valueName, bool& named);

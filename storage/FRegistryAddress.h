#pragma once

// Where a registry value lives below a root: the path of its key and its name
// (none for the key's default value). An address with an empty key path makes
// every registry function fail.

#include "collect/CmText.h"

class FRegistryAddress {
public:
    // A null or empty value name addresses the key's default value.
    FRegistryAddress(const char* keyPath, const char* valueName) : key(keyPath), name(valueName) {}
    FRegistryAddress(const CmText& keyPath, const CmText& valueName) : key(keyPath), name(valueName) {}

    bool isValid() const { return !key.isEmpty(); }
    const CmText& getKey() const { return key; }
    // Empty for the default value.
    const CmText& getName() const { return name; }

private:
    CmText key;
    CmText name;
};

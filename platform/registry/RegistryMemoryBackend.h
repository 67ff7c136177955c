#pragma once

// Keeps the registry only in memory, for the life of the store: tests run on it.

#include "platform/registry/RegistryBackend.h"

class RegistryMemoryBackend : public RegistryBackend {
public:
    void refresh(int, RegistryKey&) override { }
    bool beginChange(int, RegistryKey&) override { return !refusingChanges; }
    bool endChange(int, RegistryKey&, bool) override { return true; }

    // While set, every change is refused as if the store could not be written.
    void setRefusingChanges(bool refusing) { refusingChanges = refusing; }

private:
    bool refusingChanges { false };
};

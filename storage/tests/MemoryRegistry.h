#pragma once

// Puts a registry store that keeps everything in memory in place of the
// program's store for a test, and the old one back afterwards.

#include "platform/registry/RegistryMemoryBackend.h"
#include "platform/registry/RegistryStore.h"

#include <memory>

// The key the program's defaults store lives under in the registry.
constexpr const char* defaultsStoreKey = "Software\\Velmorant\\Tarvex\\Defaults";

class MemoryRegistry {
public:
    MemoryRegistry()
        : saved(RegistryStore::install(std::make_unique<RegistryStore>(std::make_unique<RegistryMemoryBackend>()))) { }
    ~MemoryRegistry() { RegistryStore::install(std::move(saved)); }
    MemoryRegistry(const MemoryRegistry&) = delete;
    MemoryRegistry& operator=(const MemoryRegistry&) = delete;

    RegistryStore& store() { return RegistryStore::global(); }
    RegistryMemoryBackend& backend() { return static_cast<RegistryMemoryBackend&>(store().getBackend()); }

private:
    std::unique_ptr<RegistryStore> saved;
};

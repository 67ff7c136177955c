#pragma once

// Names one resource of a module (kind, number, loader) and loads it on demand.

#include "gui/resources/UResModule.h"

#include <cstdint>

class UResLoader;

class UResourceRef {
public:
    // A null loader stands for the default loader.
    UResourceRef(std::int16_t kind, std::int32_t id, UResLoader* loader);

    const UResModule::Entry* load() const;
    // The size of a raw data block; 0 for other kinds or when it is missing.
    std::uint32_t getSize();
    std::int16_t getKind() const { return kind; }
    std::int32_t getId() const { return id; }
    void setId(std::int32_t newId) {
        id = newId;
        size = 0;
    }
    UResLoader* getLoader() const { return loader; }

private:
    UResLoader* loader { nullptr };
    std::int16_t kind { 0 };
    std::int32_t id { 0 };
    std::uint32_t size { 0 };
};

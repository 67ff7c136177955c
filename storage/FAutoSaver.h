#pragma once

// An object whose whole state the defaults store keeps between runs: read back
// at start, written at every save, as a binary registry value or as a ".bin"
// file in the application folder. The owner keeps the object alive.

#include "collect/CmObject.h"
#include "collect/CmText.h"

#include <cstdint>

class FAutoSaver : public CmObject {
    TARVEX_CLASS(FAutoSaver)

    static constexpr const char* storageNameFormat = "%s%d";

    // An empty record.
    FAutoSaver() = default;
    FAutoSaver(CmObject* object, std::int32_t index, bool toFile, const char* name)
        : index(index), object(object), toFile(toFile), name(name) { }

    // The name, followed by the index when it is not 0 ("Presets" 2: "Presets2").
    CmText getStorageName() const;

    std::int32_t getIndex() const { return index; }
    CmObject* getObject() const { return object; }
    bool isToFile() const { return toFile; }
    const CmText& getName() const { return name; }

private:
    std::int32_t index { 0 };
    CmObject* object { nullptr };  // not held: its owner keeps it for the whole run
    bool toFile { false };
    CmText name;
};

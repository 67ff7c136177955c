#pragma once

// One stored device setting: the device's name, the key, and an object or an integer.

#include "collect/CmObject.h"
#include "collect/CmText.h"
#include "collect/FSharedHolder.h"

#include <cstdint>

class PStudioSetupItem : public CmObject {
    TARVEX_CLASS(PStudioSetupItem)

    PStudioSetupItem() = default;
    // Takes over the caller's reference to the object.
    PStudioSetupItem(const char* deviceName, const char* key, CmObject* object);
    PStudioSetupItem(const char* deviceName, const char* key, std::int32_t value);
    PStudioSetupItem(const PStudioSetupItem&) = delete;
    PStudioSetupItem& operator=(const PStudioSetupItem&) = delete;

    // Device name, key, the object flag, then the object (shared) or the integer.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    const CmText& getDeviceName() const { return deviceName; }
    const CmText& getKey() const { return key; }
    bool holdsObject() const { return objectFlag; }
    CmObject* getObject() const { return object.get(); }
    std::int32_t getIntValue() const { return intValue; }

private:
    CmText deviceName;
    CmText key;
    bool objectFlag { true };
    FSharedHolder<CmObject> object;
    std::int32_t intValue { 0 };
};

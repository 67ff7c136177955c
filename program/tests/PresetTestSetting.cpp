#include "program/tests/PresetTestSetting.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"

TARVEX_DEFINE_CLASS(PresetTestSetting, FShared, 0)

bool PresetTestSetting::isEqual(const CmObject* other) const {
    const auto* setting = dynamic_cast<const PresetTestSetting*>(other);
    return setting && setting->value == value;
}

bool PresetTestSetting::readFrom(FArchive* archive) {
    return archive->getStream()->readInt32(value);
}

bool PresetTestSetting::writeTo(FArchive* archive) const {
    return archive->getStream()->writeInt32(value);
}

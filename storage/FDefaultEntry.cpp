#include "storage/FDefaultEntry.h"

#include "collect/CmString.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"

TARVEX_DEFINE_CLASS(FDefaultEntry, CmObject, 0)

FDefaultEntry::FDefaultEntry(const FDefaultEntry& other)
    : CmObject(other),
      key(other.key),
      kind(other.kind),
      intValue(other.intValue),
      doubleValue(other.doubleValue),
      object(other.object) {
    if (object != nullptr) object->retain();
}

FDefaultEntry::~FDefaultEntry() {
    clearValue();
}

CmObject* FDefaultEntry::clone() const {
    return new FDefaultEntry(*this);
}

void FDefaultEntry::clearValue() {
    if (object != nullptr) object->release();
    object = nullptr;
    intValue = 0;
    doubleValue = 0.0;
}

CmObject* FDefaultEntry::takeObject() {
    if (kind != kindObject) return nullptr;
    CmObject* taken = object;
    object = nullptr;
    kind = kindInt;
    intValue = 0;
    return taken;
}

void FDefaultEntry::setInt(std::int32_t value) {
    clearValue();
    kind = kindInt;
    intValue = value;
}

void FDefaultEntry::setObject(CmObject* value) {
    if (kind == kindObject && object == value) return;
    clearValue();
    kind = kindObject;
    object = value;
}

void FDefaultEntry::setDouble(double value) {
    clearValue();
    kind = kindDouble;
    doubleValue = value;
}

void FDefaultEntry::setString(const char* text) {
    if (CmString* string = getString()) {
        string->getText().assign(text);
        return;
    }
    clearValue();
    kind = kindString;
    object = new CmString(text);
}

CmString* FDefaultEntry::getString() const {
    return kind == kindString ? static_cast<CmString*>(object) : nullptr;
}

bool FDefaultEntry::writeTo(FArchive* archive) const {
    if (!archive->writeText(key)) return false;
    FStream* stream = archive->getStream();
    if (!stream->writeInt32(kind)) return false;
    switch (kind) {
    case kindInt: return stream->writeInt32(intValue);
    case kindObject:
    case kindString: return archive->writeSharedObject(object);
    case kindDouble: return stream->writeDouble(doubleValue);
    default: return false;
    }
}

bool FDefaultEntry::readFrom(FArchive* archive) {
    clearValue();
    std::int32_t storedKind = 0;
    if (!archive->readText(key) || !archive->getStream()->readInt32(storedKind)) return false;
    FStream* stream = archive->getStream();
    switch (storedKind) {
    case kindInt: kind = kindInt; return stream->readInt32(intValue);
    case kindDouble: kind = kindDouble; return stream->readDouble(doubleValue);
    case kindObject:
    case kindString:
        kind = storedKind;
        object = archive->readSharedObject(storedKind == kindObject ? "CmObject" : "CmString");
        if (archive->getError() == 0) return true;
        // Refused, the entry takes no object: nobody will own what the read made.
        FArchive::discardRead(object);
        object = nullptr;
        return false;
    default: return false;
    }
}

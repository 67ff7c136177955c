#include "collect/FClass.h"

#include "collect/FClassRegistry.h"

#include <cstring>

TARVEX_DEFINE_CLASS(FClass, CmObject, 0)

// Records live in writable static storage; the registry only orders and hands them out.
void FClass::registerClass(const FClass& record) {
    FClassRegistry::obtainGlobal().add(const_cast<FClass*>(&record));
}

bool FClass::describesKindOf(const char* className) const {
    if (className == nullptr) return false;
    for (const FClass* record = this; record != nullptr; record = record->parent)
        if (std::strcmp(record->name, className) == 0) return true;
    return false;
}

bool FClass::isClass(const char* className) const {
    return className != nullptr && std::strcmp(name, className) == 0;
}

const char* FClass::getClassName() const {
    return name;
}

bool FClass::isKindOf(const char* className) const {
    return describesKindOf(className);
}

CmObject* FClass::clone() const {
    return factory ? factory() : nullptr;
}

// Sign of the other name minus this one, so that a tree ordered by compare
// keeps the records in descending name order. Every registry lookup runs through
// here, so the other object's class is tested by its record, not by a dynamic_cast.
int FClass::compare(const CmObject* other) const {
    if (other == nullptr || other->getClass() != &FClass::classStorage.record) return CmObject::compare(other);
    const auto* otherRecord = static_cast<const FClass*>(other);
    const int difference = std::strcmp(otherRecord->name, name);
    return (difference > 0) - (difference < 0);
}

#include "collect/FClass.h"

#include "collect/FClassRegistry.h"

#include <cstring>

TARVEX_DEFINE_CLASS(FClass, CmObject, 0)

namespace {

// A kind test walks every ancestor's name and most of them differ within the first
// letters, where a call to strcmp costs more than the comparison itself.
bool sameClassName(const char* a, const char* b) {
    for (; *a == *b; ++a, ++b)
        if (*a == '\0') return true;
    return false;
}

}  // namespace

// Records live in writable static storage; the registry only orders and hands them out.
void FClass::registerClass(const FClass& record) {
    FClassRegistry::obtainGlobal().add(const_cast<FClass*>(&record));
}

bool FClass::describesKindOf(const char* className) const {
    if (className == nullptr) return false;
    for (const FClass* record = this; record != nullptr; record = record->parent)
        if (sameClassName(record->name, className)) return true;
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

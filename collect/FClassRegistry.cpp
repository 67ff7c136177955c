#include "collect/FClassRegistry.h"

#include "collect/FClass.h"
#include "collect/FClassIterator.h"

TARVEX_DEFINE_CLASS(FClassRegistry, CmBTree, 0)

FClassRegistry* FClassRegistry::global = nullptr;

FClassRegistry::~FClassRegistry() {
    if (global == this) global = nullptr;
}

FClassRegistry& FClassRegistry::obtainGlobal() {
    if (global == nullptr) global = new FClassRegistry;
    return *global;
}

const FClass* FClassRegistry::findClass(const char* name) {
    if (global == nullptr || name == nullptr) return nullptr;
    const FClass probe(name, nullptr, nullptr, 0, 0);
    return static_cast<const FClass*>(global->find(&probe));
}

CmObject* FClassRegistry::newInstance(const char* name) {
    const FClass* record = findClass(name);
    return record ? record->clone() : nullptr;
}

std::unique_ptr<FClassIterator> FClassRegistry::newSubclassIterator(const char* baseName) {
    return std::make_unique<FClassIterator>(&obtainGlobal(), baseName);
}

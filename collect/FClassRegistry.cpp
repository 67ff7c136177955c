#include "collect/FClassRegistry.h"

#include "collect/FClass.h"
#include "collect/FClassIterator.h"

#include <algorithm>
#include <cstring>

TARVEX_DEFINE_CLASS(FClassRegistry, FShared, 0)

FClassRegistry* FClassRegistry::global = nullptr;

FClassRegistry::~FClassRegistry() {
    if (global == this) global = nullptr;
}

FClassRegistry& FClassRegistry::obtainGlobal() {
    if (global == nullptr) global = new FClassRegistry;
    return *global;
}

void FClassRegistry::add(const FClass* record) {
    // Descending name order; a record goes after those that rank equal to it.
    auto position = std::upper_bound(records.begin(), records.end(), record,
                                     [](const FClass* a, const FClass* b) {
                                         return std::strcmp(a->getName(), b->getName()) > 0;
                                     });
    records.insert(position, record);
}

const FClass* FClassRegistry::findClass(const char* name) {
    if (global == nullptr || name == nullptr) return nullptr;
    const auto& records = global->records;
    auto position = std::lower_bound(records.begin(), records.end(), name,
                                     [](const FClass* record, const char* key) {
                                         return std::strcmp(record->getName(), key) > 0;
                                     });
    if (position == records.end() || std::strcmp((*position)->getName(), name) != 0) return nullptr;
    return *position;
}

CmObject* FClassRegistry::newInstance(const char* name) {
    const FClass* record = findClass(name);
    return record ? record->clone() : nullptr;
}

std::unique_ptr<FClassIterator> FClassRegistry::newSubclassIterator(const char* baseName) {
    return std::make_unique<FClassIterator>(obtainGlobal(), baseName);
}

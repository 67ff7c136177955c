#include "collect/CmObject.h"

#include "collect/FClass.h"
#include "collect/FDependencies.h"

#include <cstdint>
#include <cstring>
#include <ostream>

constinit FClassStorage CmObject::classStorage { "CmObject", nullptr, nullptr, sizeof(CmObject), 0 };
static const FClassRegistrar cmObjectRegistrar { CmObject::classStorage.record };

const FClass* CmObject::classRecord() {
    return &classStorage.record;
}

const FClass* CmObject::getClass() const {
    return &classStorage.record;
}

bool CmObject::isClass(const char* name) const {
    return getClass()->isClass(name);
}

const char* CmObject::getClassName() const {
    return getClass()->getClassName();
}

bool CmObject::isKindOf(const char* name) const {
    return getClass()->describesKindOf(name);
}

CmObject* CmObject::clone() const {
    return nullptr;
}

bool CmObject::isEqual(const CmObject* other) const {
    return other == this;
}

int CmObject::compare(const CmObject* other) const {
    const auto own = reinterpret_cast<std::uintptr_t>(this);
    const auto theirs = reinterpret_cast<std::uintptr_t>(other);
    if (own == theirs) return 0;
    return own > theirs ? 1 : -1;
}

// The address taken as an unsigned number: on 64-bit systems its low 32 bits
// read as a signed number can be negative, which no hash table can index.
int CmObject::hash(int modulus) const {
    if (modulus <= 0) return 0;
    return static_cast<int>(reinterpret_cast<std::uintptr_t>(this) % static_cast<unsigned>(modulus));
}

void CmObject::printOn(std::ostream& out) const {
    out << "Object - " << getClassName() << '\n';
    out.flush();
}

int CmObject::release() {
    delete this;
    return 0;
}

bool CmObject::addDependent(CmObject* dependent) {
    FDependencies* table = FDependencies::getGlobal();
    return table != nullptr && table->addDependent(this, dependent);
}

bool CmObject::removeDependent(CmObject* dependent) {
    FDependencies* table = FDependencies::getGlobal();
    return table != nullptr && table->removeDependent(this, dependent);
}

void CmObject::changed(FChangeMessage message) {
    if (FDependencies* table = FDependencies::getGlobal()) table->notify(this, message);
    changeDone();
}

void CmObject::deferChanged(FChangeMessage message) {
    if (FDependencies* table = FDependencies::getGlobal()) table->deferNotify(this, message);
}

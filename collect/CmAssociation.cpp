#include "collect/CmAssociation.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"

#include <ostream>

TARVEX_DEFINE_CLASS(CmAssociation, CmObject, 0)

CmObject* CmAssociation::clone() const {
    return new CmAssociation(key ? key->clone() : nullptr, value ? value->clone() : nullptr);
}

bool CmAssociation::isEqual(const CmObject* other) const {
    const auto* association = dynamic_cast<const CmAssociation*>(other);
    return association != nullptr && key != nullptr && key->isEqual(association->key);
}

int CmAssociation::compare(const CmObject* other) const {
    const auto* association = dynamic_cast<const CmAssociation*>(other);
    if (association == nullptr || key == nullptr) return -1;
    return key->compare(association->key);
}

int CmAssociation::hash(int modulus) const {
    return key ? key->hash(modulus) : CmObject::hash(modulus);
}

void CmAssociation::printOn(std::ostream& out) const {
    if (key == nullptr || value == nullptr) return;
    out << " (";
    key->printOn(out);
    out << ", ";
    value->printOn(out);
    out << ")";
}

bool CmAssociation::writeTo(FArchive* archive) const {
    const bool keyWritten = archive->writeSharedObject(key);
    return archive->writeSharedObject(value) && keyWritten;
}

bool CmAssociation::readFrom(FArchive* archive) {
    key = archive->readSharedObject("CmObject");
    value = archive->readSharedObject("CmObject");
    if (key && value) return true;
    FArchive::discardRead(key);
    FArchive::discardRead(value);
    key = nullptr;
    value = nullptr;
    return false;
}

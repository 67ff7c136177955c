#pragma once

// A key/value pair that answers equality, order and hash by its key alone: the
// element of the dictionaries. It owns neither key nor value.

#include "collect/CmObject.h"

class CmAssociation : public CmObject {
    TARVEX_CLASS(CmAssociation)

    CmAssociation() = default;
    CmAssociation(CmObject* key, CmObject* value) : key(key), value(value) { }
    CmAssociation(const CmAssociation&) = default;
    CmAssociation& operator=(const CmAssociation&) = default;

    // A new association of clones of key and value (a null stays null).
    CmObject* clone() const override;
    // Another association whose key this key (not null) finds equal.
    bool isEqual(const CmObject* other) const override;
    // The keys' compare; -1 without a key or against anything but an association.
    int compare(const CmObject* other) const override;
    int hash(int modulus) const override;
    // " (key, value)" when both are present.
    void printOn(std::ostream& out) const override;
    // The key, then the value, each as a shared object. Reading succeeds only
    // when both are there; otherwise it releases what it read.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    CmObject* getKey() const { return key; }
    CmObject* getValue() const { return value; }
    void setKey(CmObject* newKey) { key = newKey; }
    void setValue(CmObject* newValue) { value = newValue; }

private:
    CmObject* key { nullptr };
    CmObject* value { nullptr };
};

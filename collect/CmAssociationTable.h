#pragma once

// The dictionary operations over a container of CmAssociations (a list, a
// B-tree or a hash table): one association per key, keys matched as the
// container matches its elements, through a probe association (key, null).
//
// The dictionary owns its associations in every mode. The mode decides about
// keys and values: owns adopts the caller's references, shares retains them,
// and both release them when their association goes.

#include "collect/CmAssociation.h"
#include "collect/CmContainer.h"

template <class Base>
class CmAssociationTable : public Base {
public:
    ~CmAssociationTable() override;

    // False unless it is an association whose key is not present yet.
    bool add(CmObject* element) override;
    // A new association; false (and none made) when the key is present.
    bool addKeyValue(CmObject* key, CmObject* value);
    // Gives the key's association the new value and releases the old one per the mode.
    bool setValue(const CmObject* key, CmObject* value);
    // Destroys the key's association and releases key and value per the mode.
    bool removeObject(const CmObject* key) override;
    // Destroy the association there; key and value are left as they are.
    bool removeAt(const CmIterator* iterator) override;
    bool removeAtIndex(int index) override;
    // Destroys every association, releasing keys and values per the mode.
    void removeAll() override;
    // The keys and values; the associations are the dictionary's own and go.
    void handOverReadReferences(CmContainer::Taker take, void* userValue) override;
    // The stored key equal to the given one, or null.
    CmObject* find(const CmObject* key) const override;
    CmObject* valueForKey(const CmObject* key) const;
    CmAssociation* associationForKey(const CmObject* key) const;
    bool containsEqual(const CmObject* key) const override { return associationForKey(key) != nullptr; }
    int occurrencesOf(const CmObject* key) const override;

protected:
    using Base::Base;
    // Copies get associations of their own, which they can destroy.
    CmObject* copyForAdd(CmObject* element) const override;
    // Runs one of Base's removals with the ownership mode set to `mode` for it.
    template <class Removal>
    auto withOwnership(CmContainer::Ownership mode, Removal removal);
};

#include "graphed/GTreeSelection.h"

#include "collect/CmIterator.h"
#include "collect/FClass.h"
#include "graphed/GTreeEntry.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(GTreeSelection, GSelection, 0)

namespace {

// Walks a snapshot of the entries, yielding each one's object or the entry.
class ObjectIterator : public CmIterator {
public:
    explicit ObjectIterator(std::vector<CmObject*> items) : items(std::move(items)) { }
    bool isDone() const override { return position < 0 || position >= count(); }
    CmObject* current() const override { return isDone() ? nullptr : items[static_cast<std::size_t>(position)]; }
    CmObject* next() override {
        CmObject* item = current();
        if (!isDone()) ++position;
        return item;
    }
    CmObject* previous() override {
        CmObject* item = current();
        if (!isDone()) --position;
        return item;
    }
    void goFirst() override { position = 0; }
    void goLast() override { position = count() - 1; }

private:
    long count() const { return static_cast<long>(items.size()); }

    std::vector<CmObject*> items;
    long position { 0 };
};

CmObject* standIn(GTreeEntry* entry) {
    return entry->getObject() ? entry->getObject() : entry;
}

}  // namespace

bool GTreeSelection::add(CmObject* entry) {
    if (!entry || !entry->isKindOf("GTreeEntry")) return false;
    auto* treeEntry = static_cast<GTreeEntry*>(entry);
    if (containsEntry(treeEntry)) return false;
    entries.push_back(treeEntry);
    size = static_cast<int>(entries.size());
    noteChange();
    return true;
}

bool GTreeSelection::removeAt(const CmIterator* iterator) {
    return iterator && removeObject(iterator->current());
}

bool GTreeSelection::removeObject(const CmObject* entry) {
    auto found = std::find(entries.begin(), entries.end(), entry);
    if (found == entries.end()) return false;
    entries.erase(found);
    size = static_cast<int>(entries.size());
    noteChange();
    return true;
}

void GTreeSelection::removeAll() {
    if (entries.empty()) return;
    entries.clear();
    size = 0;
    noteChange();
}

bool GTreeSelection::containsEqual(const CmObject* probe) const {
    if (!probe) return false;
    return std::any_of(entries.begin(), entries.end(), [probe](GTreeEntry* entry) {
        return entry == probe || (entry->getObject() && entry->getObject() == probe);
    });
}

bool GTreeSelection::containsEntry(const GTreeEntry* entry) const {
    return std::find(entries.begin(), entries.end(), entry) != entries.end();
}

std::unique_ptr<CmIterator> GTreeSelection::createIterator() const {
    std::vector<CmObject*> items;
    items.reserve(entries.size());
    for (GTreeEntry* entry : entries) items.push_back(standIn(entry));
    return std::make_unique<ObjectIterator>(std::move(items));
}

void GTreeSelection::noteChange() {
    if (isNotifying()) deferChanged(selectionChanged);
}

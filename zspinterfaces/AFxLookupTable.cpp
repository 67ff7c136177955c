#include "zspinterfaces/AFxLookupTable.h"

#include <algorithm>

AFxLookupTable::AFxLookupTable() {
    publish(std::make_unique<const Table>());
}

AFxLookupTable::~AFxLookupTable() {
    current.store(nullptr);
}

ANEffect* AFxLookupTable::find(const ZspEffect* record) const {
    // Counting the search before taking the table keeps a change from freeing it meanwhile.
    searches.fetch_add(1);
    const Table* table = current.load();
    ANEffect* effect = nullptr;
    const auto at = std::lower_bound(table->begin(), table->end(), record,
                                     [](const Pair& pair, const ZspEffect* key) { return pair.record < key; });
    if (at != table->end() && at->record == record) effect = at->effect;
    searches.fetch_sub(1);
    return effect;
}

void AFxLookupTable::add(const ZspEffect* record, ANEffect* effect) {
    auto table = std::make_unique<Table>(*live);
    const auto at = std::lower_bound(table->begin(), table->end(), record,
                                     [](const Pair& pair, const ZspEffect* key) { return pair.record < key; });
    table->insert(at, Pair { record, effect });
    publish(std::move(table));
}

void AFxLookupTable::remove(const ZspEffect* record) {
    auto table = std::make_unique<Table>(*live);
    const auto at = std::lower_bound(table->begin(), table->end(), record,
                                     [](const Pair& pair, const ZspEffect* key) { return pair.record < key; });
    if (at == table->end() || at->record != record) return;
    table->erase(at);
    publish(std::move(table));
}

int AFxLookupTable::count() const {
    return static_cast<int>(live->size());
}

void AFxLookupTable::publish(std::unique_ptr<const Table> table) {
    current.store(table.get());
    if (live) retired.push_back(std::move(live));
    live = std::move(table);
    if (searches.load() == 0) retired.clear();
}

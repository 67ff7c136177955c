#include "remote/PUniCmArray.h"

PUniDescription* PUniCmArray::find(std::int32_t layer) {
    if (entries.empty()) return nullptr;
    if (layer == PUniDescription::anyLayer) return current ? current : entries.front().get();
    for (const auto& entry : entries) {
        if (entry->getLayer() != layer) continue;
        current = entry.get();
        return current;
    }
    return nullptr;
}

void PUniCmArray::replace(PUniDescription* entry) {
    PUniDescription* old = current ? current : (entries.empty() ? nullptr : entries.front().get());
    for (auto& slot : entries) {
        if (slot.get() != old) continue;
        slot.reset(entry);
        current = entry;
        return;
    }
    entries.emplace_back(entry);
    current = entry;
}

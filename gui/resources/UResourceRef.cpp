#include "gui/resources/UResourceRef.h"

#include "gui/resources/UResLoader.h"

UResourceRef::UResourceRef(std::int16_t kind, std::int32_t id, UResLoader* loader)
    : loader(loader ? loader : UResLoader::getDefault()), kind(kind), id(id) {
}

const UResModule::Entry* UResourceRef::load() const {
    return loader ? loader->load(kind, id) : nullptr;
}

std::uint32_t UResourceRef::getSize() {
    if (kind != UResLoader::kindRawData) return 0;
    if (size == 0) {
        if (const UResModule::Entry* entry = load()) size = static_cast<std::uint32_t>(entry->size);
    }
    return size;
}

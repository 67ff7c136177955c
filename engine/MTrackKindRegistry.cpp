#include "engine/MTrackKindRegistry.h"

#include "engine/MTrackKindFactory.h"

#include <algorithm>

std::vector<MTrackKindFactory*>& MTrackKindRegistry::factories() {
    static std::vector<MTrackKindFactory*> registered;
    return registered;
}

void MTrackKindRegistry::registerFactory(MTrackKindFactory* factory) {
    factories().push_back(factory);
}

void MTrackKindRegistry::unregisterFactory(MTrackKindFactory* factory) {
    std::erase(factories(), factory);
}

MEvent* MTrackKindRegistry::createTrackFor(CmObject* templateObject, MRoot* root) {
    for (MTrackKindFactory* factory : factories())
        if (factory->accepts(templateObject, root)) return factory->create(templateObject, root);
    return nullptr;
}

bool MTrackKindRegistry::canCreateTrackFor(CmObject* templateObject, MRoot* root) {
    return std::any_of(factories().begin(), factories().end(),
                       [&](MTrackKindFactory* factory) { return factory->accepts(templateObject, root); });
}

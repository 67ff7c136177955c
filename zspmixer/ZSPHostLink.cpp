#include "zspmixer/ZSPHostLink.h"

#include "zspdll/VE.h"

namespace {

ZSPHostLink withoutHost;
ZSPHostLink* installed { nullptr };

}  // namespace

ZSPHostLink& ZSPHostLink::current() {
    return installed != nullptr ? *installed : withoutHost;
}

void ZSPHostLink::install(ZSPHostLink* link) {
    installed = link;
}

float ZSPHostLink::getBusLevel(int bus) const {
    return VE_getFloatVu(~bus);
}

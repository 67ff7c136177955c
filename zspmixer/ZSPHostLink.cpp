#include "zspmixer/ZSPHostLink.h"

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

#include "zspdll/RealtimeScope.h"

namespace zsp {

namespace {
thread_local bool insideBlock = false;
}

RealtimeScope::RealtimeScope() : outer(!insideBlock) {
    insideBlock = true;
}

RealtimeScope::~RealtimeScope() {
    if (outer) insideBlock = false;
}

bool RealtimeScope::active() {
    return insideBlock;
}

}  // namespace zsp

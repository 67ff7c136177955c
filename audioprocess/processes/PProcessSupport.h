#pragma once

// What the processes of this library share at start-up and when they read
// their settings: the defaults section by name and the entry in the
// component registry.

#include "program/PComponentRegistry.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"

#include <cstdint>

namespace processsupport {

inline constexpr std::int32_t unlimitedInstances { 0x7fffffff };

// The section, made when missing; null without a defaults store.
inline FDefaults* section(const char* name) {
    FDefaultPool* store = FDefaultPool::getGlobal();
    return store ? store->getSection(name, 0) : nullptr;
}

inline void registerProcess(const char* name, PComponentClass::Factory factory) {
    if (PComponentRegistry* registry = PComponentRegistry::get();
        registry && !registry->contains(PComponentRegistry::audioProcesses, name))
        registry->registerComponent(PComponentRegistry::audioProcesses, name, unlimitedInstances, factory);
}

}  // namespace processsupport

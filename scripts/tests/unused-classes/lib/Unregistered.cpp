#include "lib/Unregistered.h"

#include "collect/FInitializer.h"

namespace {

bool registerUnregistered() {
    return true;
}

const FInitializer unregisteredHook(&registerUnregistered, Unregistered::hookName);

}  // namespace

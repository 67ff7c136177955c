// Entry point of the tarvex executable.

#include "collect/FClassRegistry.h"

#include <cstdio>

int main() {
    const FClassRegistry* registry = FClassRegistry::getGlobal();
    std::printf("Tarvex %s\n%d registered classes\n", TARVEX_VERSION, registry ? registry->getCount() : 0);
    return 0;
}

// Entry point of the tarvex executable.

#include "collect/FClassRegistry.h"
#include "storage/FCrashLog.h"

#include <cstdio>

int main() {
    FCrashLog::setApplication("Tarvex", TARVEX_VERSION);
    FCrashLog::install();
    const FClassRegistry* registry = FClassRegistry::getGlobal();
    std::printf("Tarvex %s\n%d registered classes\n", TARVEX_VERSION, registry ? registry->getCount() : 0);
    return 0;
}

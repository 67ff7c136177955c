#include "aoperator/AGraphSettings.h"

AGraphSettings& graphSettings() {
    static AGraphSettings settings;
    return settings;
}

int slicesForProcessors(int processors) {
    if (processors >= 4) return 4;
    return processors >= 2 ? 2 : 1;
}

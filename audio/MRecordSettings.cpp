#include "audio/MRecordSettings.h"

bool MRecordSettings::setCycleRecordMode(int mode) {
    if (mode < createRegions || mode > createEventsAndRegions) return false;
    cycleRecordMode = mode;
    return true;
}

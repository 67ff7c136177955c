#include "remote/PUniStandardMIDIControlMap.h"

#include "collect/FClass.h"
#include "remote/PUniRemoteControlEntry.h"

#include <cstdio>

TARVEX_DEFINE_CLASS(PUniStandardMIDIControlMap, PUniRemoteControlMap, 0)

PUniStandardMIDIControlMap::PUniStandardMIDIControlMap() : PUniRemoteControlMap(mapName) {
    for (const Group& group : groups) {
        for (int n = 1; n <= channelCount; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, group.nameFormat, n);
            addEntry(new PUniRemoteControlEntry(
                name, PUniRemoteControlEntry::kindController, static_cast<std::uint8_t>(n - 1), group.controller,
                PUniRemoteControlEntry::sevenBitMax, PUniRemoteControlEntry::receiveFlag));
        }
    }
}

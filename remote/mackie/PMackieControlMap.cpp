// The control map "Mackie Control": every control of the surface with the
// message it sends and the message that lights or moves it, in the order
// whose positions the remote and its bank use as control indexes.

#include "remote/PUniRemoteControlEntry.h"
#include "remote/PUniRemoteControlMap.h"
#include "remote/mackie/PMackieRemote.h"

#include <cstdio>
#include <initializer_list>
#include <string>

namespace {

using MapEntry = PUniRemoteControlEntry;

constexpr std::uint32_t mapIn { MapEntry::receiveFlag };
constexpr std::uint32_t mapOut { MapEntry::transmitFlag };
constexpr std::uint32_t mapBoth { MapEntry::receiveFlag | MapEntry::transmitFlag };
constexpr std::uint8_t mapNote { MapEntry::kindNoteOn };
constexpr std::int32_t mapCellMax { 8388607 };

std::string mapName(const char* format, int number) {
    char text[32];
    std::snprintf(text, sizeof text, format, number);
    return text;
}

// A row of numbered controls: names by format from 1, addresses from first.
void mapNumbered(PUniRemoteControlMap& map, const char* format, int count, std::uint8_t stat, std::uint8_t chan,
                 int first, std::int32_t max, std::uint32_t flags) {
    for (int i = 0; i < count; ++i)
        map.addEntry(new MapEntry(mapName(format, i + 1).c_str(), stat, chan, static_cast<std::uint16_t>(first + i),
                                  max, flags));
}

// Named notes on consecutive addresses.
void mapNamed(PUniRemoteControlMap& map, std::initializer_list<const char*> names, int first, std::uint32_t flags) {
    int address = first;
    for (const char* name : names)
        map.addEntry(new MapEntry(name, mapNote, 0, static_cast<std::uint16_t>(address++), 127, flags));
}

}  // namespace

void PMackieRemote::buildControlMap() {
    auto* map = new PUniRemoteControlMap(deviceName);
    for (int fader = 0; fader < faderCount; ++fader)
        map->addEntry(new MapEntry(mapName("Fader%d", fader + 1).c_str(), MapEntry::kindPitchBend,
                                   static_cast<std::uint8_t>(fader), 0, 16383, mapBoth));
    mapNumbered(*map, "Dial%d", 8, MapEntry::kindController, 0, 16, 126, mapBoth | MapEntry::relativeFlag);
    map->addEntry(new MapEntry("Shuttle", MapEntry::kindController, 0, 60, 127, mapIn | MapEntry::relativeFlag));
    mapNumbered(*map, "Touch%d", 9, mapNote, 0, 104, 127, mapIn);
    mapNumbered(*map, "DTouch%d", 8, mapNote, 1, 104, 127, mapIn);
    mapNumbered(*map, "Signal%d", 8, MapEntry::kindAftertouch, 0, 0, 11, mapOut);
    mapNumbered(*map, "DPush%d", 8, mapNote, 0, 32, 127, mapIn);
    mapNumbered(*map, "Rec%d", 8, mapNote, 0, 0, 127, mapBoth);
    mapNumbered(*map, "Solo%d", 8, mapNote, 0, 8, 127, mapBoth);
    mapNumbered(*map, "Mute%d", 8, mapNote, 0, 16, 127, mapBoth);
    mapNumbered(*map, "Select%d", 8, mapNote, 0, 24, 127, mapBoth);
    mapNumbered(*map, "SigPre%d", 8, mapNote, 0, 104, 127, mapOut);
    for (int row = 1; row <= 4; ++row)
        for (int strip = 1; strip <= 8; ++strip)
            map->addEntry(new MapEntry(("Dsp" + std::to_string(strip) + "Row" + std::to_string(row)).c_str(),
                                       MapEntry::kindTextField, 0,
                                       static_cast<std::uint16_t>((row - 1) * 8 + strip - 1), mapCellMax, mapOut));
    mapNamed(*map, { "Assign1", "Assign2", "Pan", "Plugs", "EQ", "DYN" }, 40, mapBoth);
    mapNamed(*map, { "Bank<", "Bank>", "Chan<", "Chan>" }, 46, mapIn);
    mapNamed(*map, { "Flip", "Edit" }, 50, mapBoth);
    mapNamed(*map, { "Name/Val", "TC/Beat" }, 52, mapIn);
    mapNumbered(*map, "F%d", 16, mapNote, 0, 54, 127, mapIn);
    mapNamed(*map, { "Ctrl", "Option", "Snapshot", "Shift" }, 70, mapIn);
    mapNamed(*map,
             { "Read", "Write", "Undo", "Save", "Touch", "Redo", "FdrGroup", "ClrSolo", "Mrkr", "Mixr", "<Frm",
               "Frm>", "End",   "PI",   "PO",   "Loop",  "Home", "Rewind",   "Forward", "Stop", "Play", "Record" },
             74, mapBoth);
    mapNamed(*map, { "CUp", "CDown", "CLeft", "CRight" }, 96, mapIn);
    mapNamed(*map, { "Zoom", "Scrub" }, 100, mapBoth);
    mapNamed(*map, { "UserA", "UserB" }, 102, mapIn);
    mapNamed(*map, { "SMPTE", "Beats", "Solo" }, 113, mapOut);
    setControlMap(map);
    map->release();
}

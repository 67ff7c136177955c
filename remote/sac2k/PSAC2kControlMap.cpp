#include "remote/sac2k/PSAC2kControlMap.h"

#include "collect/FClass.h"
#include "remote/PUniRemoteControlEntry.h"

#include <cstdio>
#include <iterator>
#include <string>

TARVEX_DEFINE_CLASS(PSAC2kControlMap, PUniRemoteControlMap, 0)

namespace {

using SacEntry = PUniRemoteControlEntry;

constexpr std::uint32_t sacReceive { SacEntry::receiveFlag };
constexpr std::uint32_t sacTransmit { SacEntry::transmitFlag };
constexpr std::uint32_t sacRelative { SacEntry::relativeFlag };

struct SacButton {
    const char* name;
    std::uint16_t addr;
};

// The buttons in control order; the address is also the lamp's number.
constexpr SacButton sacButtons[] {
    { "Pan", 0x13 },      { "EQ4", 0x14 },       { "EQ3", 0x16 },        { "EQ2", 0x18 },        { "EQ1", 0x1A },
    { "Send1", 0x15 },    { "Send2", 0x17 },     { "Send3", 0x19 },      { "Send4", 0x1B },      { "Audio", 0x1C },
    { "MIDI", 0x1D },     { "Input", 0x1E },     { "Instr", 0x1F },      { "Bus", 0x20 },        { "Group", 0x21 },
    { "Bank 1-8", 0x22 }, { "Bank 9-16", 0x23 }, { "Bank 17-24", 0x24 }, { "Bank 25-32", 0x25 }, { "System", 0x26 },
    { "EQ", 0x27 },       { "Send", 0x28 },      { "Dynamic", 0x29 },    { "MIDI", 0x2A },       { "Instrument", 0x2B },
    { "Recall", 0x2C },   { "To", 0x2D },        { "Store", 0x2E },      { "From", 0x2F },       { "Scrub", 0x30 },
    { "Rewind", 0x31 },   { "Forward", 0x32 },   { "Stop", 0x33 },       { "Play", 0x34 },       { "Record", 0x35 },
    { "Num", 0x36 },      { "Enter", 0x37 },     { "Shift", 0x38 },      { "Key #1", 0x39 },     { "Key #2", 0x3A },
    { "Key #3", 0x3B },   { "Key #4", 0x3C },    { "Key #5", 0x3D },     { "Key #6", 0x3E },     { "Key #7", 0x3F },
    { "Key #8", 0x40 },   { "Key #9", 0x41 },    { "Key #0", 0x42 },
};
static_assert(std::size(sacButtons) == 48);

std::string sacNumbered(const char* pattern, int number) {
    char name[32] {};
    std::snprintf(name, sizeof name, pattern, number);
    return name;
}

// The text cell of dial n: four cells per display, the values' cells after the names'.
std::uint16_t sacTextAddress(int dial, int row) {
    const int display = (dial - 1) / 4;
    return static_cast<std::uint16_t>(display * 8 + row * 4 + (dial - 1) % 4);
}

}  // namespace

PSAC2kControlMap::PSAC2kControlMap() : PUniRemoteControlMap(mapName) {
    const auto add = [this](const std::string& name, std::uint8_t kind, int addr, int max, std::uint32_t flags) {
        addEntry(new SacEntry(name.c_str(), kind, midiChannel, static_cast<std::uint16_t>(addr), max, flags));
    };
    constexpr std::uint8_t controller { SacEntry::kindController };
    constexpr std::uint8_t button { SacEntry::kindJlCooper };
    constexpr std::uint8_t text { SacEntry::kindTextField };
    for (int n = 1; n <= stripCount; ++n)
        add(sacNumbered("Fader %d", n), controller, 0x16 + n, 127, sacReceive | sacTransmit);
    add("Fader Master", controller, 0x1F, 127, sacReceive | sacTransmit);
    for (int n = 1; n <= dialCount; ++n)
        add(sacNumbered("Dial %d", n), controller, 0x52 + n, 127, sacReceive | sacRelative);
    add("Shuttle", controller, 0x5F, 127, sacReceive | sacRelative);
    for (int n = 1; n <= stripCount; ++n) add(sacNumbered("Touch %d", n), button, 0x76 + n, 1, sacReceive);
    add("Touch Master", button, 0x7F, 1, sacReceive);
    add("Solo", button, 0x00, 1, sacReceive | sacTransmit);
    for (int n = 1; n <= stripCount; ++n) add(sacNumbered("Mute %d", n), button, n, 1, sacReceive | sacTransmit);
    for (int n = 1; n <= stripCount; ++n)
        add(sacNumbered("Select %d", n), button, 0x08 + n, 1, sacReceive | sacTransmit);
    add("Select Master", button, 0x11, 1, sacReceive | sacTransmit);
    for (int n = 1; n <= dialCount; ++n) add(sacNumbered("Dial %d LED", n), controller, 0x52 + n, 31, sacTransmit);
    for (int n = 1; n <= dialCount; ++n) add(sacNumbered("Dial %d Push", n), button, 0x42 + n, 31, sacReceive);
    for (int n = 1; n <= dialCount; ++n)
        add(sacNumbered("Dial %d Text 1", n), text, sacTextAddress(n, 0), textCellMax, sacTransmit);
    for (int n = 1; n <= dialCount; ++n)
        add(sacNumbered("Dial %d Text 2", n), text, sacTextAddress(n, 1), textCellMax, sacTransmit);
    for (const SacButton& key : sacButtons) add(key.name, button, key.addr, 1, sacReceive | sacTransmit);
}

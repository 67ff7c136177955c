// The Tovrane's built-in control map, its cell-width tables and its lamp groups.

#include "remote/PUniRemoteControlEntry.h"
#include "remote/PUniRemoteControlMap.h"
#include "remote/tovrane/PTovraneRemote.h"

#include <cstdio>
#include <string>

namespace {

using TovraneEntry = PUniRemoteControlEntry;

constexpr std::uint32_t tovraneReceive { TovraneEntry::receiveFlag };
constexpr std::uint32_t tovraneBoth { TovraneEntry::receiveFlag | TovraneEntry::transmitFlag };
constexpr std::uint32_t tovranePair { tovraneBoth | TovraneEntry::fourteenBitFlag };
constexpr std::int32_t tovraneCellMax { 8388607 };

// A run of buttons of one controller: names, first code, code step 2.
struct TovraneButtons {
    const char* names;  // blank-separated, '_' stands for a blank inside a name
    std::uint16_t firstAddr;
    std::uint32_t flags;
};

void addTovrane(PUniRemoteControlMap& map, const std::string& name, std::uint8_t stat, std::uint16_t addr,
                std::int32_t max, std::uint32_t flags) {
    map.addEntry(new TovraneEntry(name.c_str(), stat, 0, addr, max, flags));
}

void addTovraneNumbered(PUniRemoteControlMap& map, const char* format, int count, std::uint8_t stat,
                        std::uint16_t firstAddr, int step, std::int32_t max, std::uint32_t flags, int first = 1) {
    for (int i = 0; i < count; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, format, first + i);
        addTovrane(map, name, stat, static_cast<std::uint16_t>(firstAddr + i * step), max, flags);
    }
}

void addTovraneButtons(PUniRemoteControlMap& map, const TovraneButtons& run) {
    std::string names(run.names);
    std::uint16_t addr = run.firstAddr;
    std::size_t start = 0;
    while (start < names.size()) {
        std::size_t end = names.find(' ', start);
        if (end == std::string::npos) end = names.size();
        std::string name = names.substr(start, end - start);
        for (char& c : name)
            if (c == '_') c = ' ';
        addTovrane(map, name, TovraneEntry::kindTovrane, addr, 1, run.flags);
        addr = static_cast<std::uint16_t>(addr + 2);
        start = end + 1;
    }
}

}  // namespace

const PTovraneRemote::CellWidths PTovraneRemote::uniformWidths { 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5,
                                                                 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5 };
const PTovraneRemote::CellWidths PTovraneRemote::pairedWidths {
    10, 0, 10, 0, 10, 0, 10, 0, 5, 5, 5, 5, 5, 5, 5, 5, 10, 0, 10, 0, 10, 0, 10, 0, 10, 0, 10, 0, 10, 0, 10, 0
};
const PTovraneRemote::CellWidths PTovraneRemote::effectWidths { 5, 5, 15, 0, 0, 15, 0, 0, 5, 5, 15, 0, 0, 15, 0, 0,
                                                                5, 5, 15, 0, 0, 15, 0, 0, 5, 5, 15, 0, 0, 15, 0, 0 };

PTovraneRemote::Lamp PTovraneRemote::modeLamps[29] {
    { "Send Masters", 0x1400 }, { "Send FX", 0x1402 },  { "Master FX", 0x1404 }, { "Instr", 0x1406 },
    { "EQ1", 0x1408 },          { "EQ2", 0x140A },      { "EQ3", 0x140C },       { "EQ4", 0x140E },
    { "User1 ", 0x1410 },       { "User2 ", 0x1412 },   { "Routing ", 0x1414 },  { "Pan ", 0x1416 },
    { "FX Send1", 0x1418 },     { "FX Send2", 0x141A }, { "FX Send3", 0x141C },  { "FX Send4", 0x141E },
    { "FX Send5", 0x1420 },     { "FX Send6", 0x1422 }, { "FX Send7", 0x1424 },  { "FX Send8", 0x1426 },
    { "EQ's", 0x1428 },         { "FX Send", 0x142A },  { "Insert", 0x142C },    { "Dyn", 0x142E },
    { "User2", 0x1430 },        { "User3", 0x1432 },    { "Routing", 0x1434 },   { "Pan", 0x1436 },
    { "System", 0x1606 },
};

PTovraneRemote::Lamp PTovraneRemote::bankLamps[5] {
    { "Fader Set", 0x164A }, { "Normal", 0x160C }, { "Instr", 0x160E }, { "Group", 0x1610 }, { "Busses", 0x1612 },
};

PTovraneRemote::Lamp PTovraneRemote::keypadLamps[keypadModeCount] {
    { "WindowSets", 0x1720 }, { "Jump", 0x1728 },     { "Capture", 0x172A }, { "Delete", 0x172C },
    { "FaderSets", 0x164A },  { "Function", 0x171A }, { "Data", 0x171C },    { "Cursor", 0x171E },
};

// 165 controls; the order is the control index the banks use.
PUniRemoteControlMap* PTovraneRemote::makeControlMap() {
    auto* map = new PUniRemoteControlMap(deviceName);
    constexpr auto controller = TovraneEntry::kindController;
    constexpr auto button = TovraneEntry::kindTovrane;
    addTovraneNumbered(*map, "Fader%d", 9, controller, 1, 1, 16383, tovranePair);
    addTovraneNumbered(*map, "Dial%d", 8, controller, 10, 1, 1999, tovranePair);
    addTovrane(*map, "Shuttle", controller, 18, 127, TovraneEntry::receiveFlag | TovraneEntry::relativeFlag);
    addTovraneNumbered(*map, "Touch%d", 9, button, 0x1802, 2, 1, tovraneReceive);
    addTovraneNumbered(*map, "Select%d", 8, button, 0x1500, 2, 1, tovraneBoth);
    addTovrane(*map, "MuteDef", button, 0x1510, 1, tovraneBoth);
    addTovraneNumbered(*map, "Mute%d", 8, button, 0x1512, 2, 1, tovraneBoth);
    addTovrane(*map, "SoloDef", button, 0x1522, 1, tovraneBoth);
    addTovraneNumbered(*map, "Solo%d", 8, button, 0x1524, 2, 1, tovraneBoth);
    for (int row = 1; row <= 4; ++row)
        for (int strip = 1; strip <= 8; ++strip) {
            char name[32];
            std::snprintf(name, sizeof name, "Dsp%dRow%d", strip, row);
            addTovrane(*map, name, TovraneEntry::kindTextField, static_cast<std::uint16_t>((row - 1) * 8 + strip - 1),
                       tovraneCellMax, TovraneEntry::transmitFlag);
        }
    addTovraneButtons(*map, { "Up Down", 0x1438, tovraneBoth });
    addTovraneButtons(*map, { "More", 0x143C, tovraneReceive });
    const TovraneButtons transport[] {
        { "Stop", 0x1618, tovraneBoth },     { "Rewind Forward", 0x161A, tovraneReceive },
        { "Record", 0x161E, tovraneBoth },   { "Arm", 0x1620, tovraneReceive },
        { "Play Jog", 0x1622, tovraneBoth },
    };
    for (const TovraneButtons& run : transport) addTovraneButtons(*map, run);
    addTovraneButtons(*map, { "Send_Masters Send_FX Master_FX Instruments EQ1 EQ2 EQ3 EQ4 User1 User2 Routing Pan",
                              0x1400, tovraneBoth });
    addTovraneNumbered(*map, "Aux%d", 8, button, 0x1418, 2, 1, tovraneBoth);
    addTovraneButtons(*map, { "EQ Aux InsFX Dyn User1_ User2_ Routing_ Pan_", 0x1428, tovraneBoth });
    addTovraneButtons(*map, { "Save Revert Undo Redo Cancel No Yes", 0x172E, tovraneBoth });
    addTovraneButtons(*map,
                      { "Function Data Cursor WindowSets Main Edit Studio Jump Capture Delete", 0x171A, tovraneBoth });
    addTovraneNumbered(*map, "#%d", 11, button, 0x1700, 2, 1, tovraneReceive, 0);
    addTovraneButtons(*map, { "Enter ZAP", 0x1716, tovraneReceive });
    addTovraneButtons(*map, { "BankSets Norm Inst Grp Busses", 0x160A, tovraneBoth });
    addTovraneButtons(*map, { "Bank_Left Bank_Right", 0x1614, tovraneReceive });
    addTovraneButtons(*map, { "Motors Write Read Mode Shift", 0x1600, tovraneBoth });
    return map;
}

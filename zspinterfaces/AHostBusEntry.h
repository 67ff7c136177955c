#pragma once

// One entry of the host busses' bus list: a group channel takes one entry, every other
// bus two consecutive entries (left and right) with the same id.

#include <cstdint>
#include <string>

struct AHostBusEntry {
    static constexpr int kindGroupChannel = 2;
    static constexpr int kindVirtual = 4;
    static constexpr int kindGraphBus = 8;
    static constexpr int kindGraphInsert = 17;

    // Group channels of mode 0 are plain groups; the others serve special channels.
    bool isPlainGroup() const { return kind == kindGroupChannel && mode == 0; }

    int id { 0 };
    int engineBus { -1 };
    int kind { kindVirtual };
    int mode { 0 };
    int number { 0 };
    int firstExternal { 0 };
    int secondExternal { 0 };
    std::string name;
};

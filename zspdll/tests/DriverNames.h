#pragma once

// What the engine lists as its drivers and which one runs, as the program reads them.

#include "zspdll/VE.h"

#include <string>
#include <vector>

namespace zsp::test {

inline std::vector<std::string> driverNames() {
    char names[32][32] {};
    const int count = VE_getQORNDriverNames(names, 32);
    return std::vector<std::string>(names, names + count);
}

inline std::string currentDriver() {
    char name[32] {};
    VE_getCurrentQORNDriverName(name);
    return name;
}

}  // namespace zsp::test

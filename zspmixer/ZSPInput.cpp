#include "zspmixer/ZSPInput.h"

#include "collect/FClass.h"
#include "zspdll/VE.h"

#include <cstdio>
#include <cstring>
#include <string>

TARVEX_DEFINE_CLASS(ZSPInput, PInput, 0)

std::string ZSPInput::channelName(int number) {
    char name[32] {};
    std::snprintf(name, sizeof name, nameFormat, number + 1);
    return name;
}

ZSPInput::ZSPInput(PDevice* device, int number) : PInput(device, channelName(number).c_str()), number(number) {
}

bool ZSPInput::acceptsData(const char* name) const {
    return name && std::strcmp(name, segmentClass) == 0;
}

bool ZSPInput::invalidate(std::intptr_t) {
    VE_invalidate(number);
    return true;
}

#include "zspmixer/ZSPChannelOutput.h"

#include "collect/FClass.h"

#include <cstring>

TARVEX_DEFINE_CLASS(ZSPChannelOutput, POutput, 0)

bool ZSPChannelOutput::acceptsData(const char* dataClass) const {
    return dataClass != nullptr && std::strcmp(dataClass, dataClassName) == 0;
}

#include "zspmixer/ZSPChannelInput.h"

#include "collect/FClass.h"
#include "devices/PDevice.h"
#include "devices/PStudio.h"
#include "zspmixer/ZSPChannel.h"

#include <cstring>

TARVEX_DEFINE_CLASS(ZSPChannelInput, PInput, 0)

ZSPChannelInput::ZSPChannelInput(PDevice* device, ZSPChannel* owner) : PInput(device, portName), owner(owner) {
}

bool ZSPChannelInput::acceptsData(const char* dataClass) const {
    return dataClass != nullptr && std::strcmp(dataClass, dataClassName) == 0;
}

bool ZSPChannelInput::invalidate(std::intptr_t argument) {
    bool result = true;
    PStudio* studio = PStudio::get();
    PDevice* driver = studio != nullptr ? studio->findDeviceByClass(engineDriverClass) : nullptr;
    if (driver != nullptr && owner != nullptr)
        if (PPort* port = driver->getInput(owner->getChannelNumber())) result = port->invalidate(argument);
    pendingPosition = noPosition;
    return result;
}

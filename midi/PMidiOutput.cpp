#include "midi/PMidiOutput.h"

#include "collect/FClass.h"
#include "devices/PDevice.h"
#include "midi/PMidiInput.h"

#include <cstring>

TARVEX_DEFINE_CLASS(PMidiOutput, PMultiOutput, 0)

bool PMidiOutput::acceptsData(const char* name) const {
    return name && std::strcmp(name, PMidiInput::dataClassName) == 0;
}

int PMidiOutput::handleMessage(FMessage* message) {
    return getDevice() ? getDevice()->handleMessage(message) : 0;
}

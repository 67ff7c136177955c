#include "zspinterfaces/AHostGraphEnvironment.h"

#include "zspdll/VE.h"
#include "zspinterfaces/AHostBusses.h"

int AHostGraphEnvironment::activeOutputCount() const {
    const AHostBusses* busses = AHostBusses::global();
    return busses != nullptr ? busses->countActiveOutputs() : AGraphEnvironment::activeOutputCount();
}

int AHostGraphEnvironment::groupChannelCount() const {
    const AHostBusses* busses = AHostBusses::global();
    return busses != nullptr ? busses->countGroupChannels() : AGraphEnvironment::groupChannelCount();
}

int AHostGraphEnvironment::addBus(const char* name, int kind, int mode, float* first, float* second, int number) {
    AHostBusses* busses = AHostBusses::global();
    return busses != nullptr ? busses->addBus(name, kind, mode, first, second, number) : -1;
}

void AHostGraphEnvironment::removeBus(int handle) {
    if (AHostBusses* busses = AHostBusses::global()) busses->removeBus(handle);
}

void AHostGraphEnvironment::setBusBuffers(int handle, float* first, float* second) {
    if (AHostBusses* busses = AHostBusses::global()) busses->replaceBusExternals(handle, first, second);
}

void AHostGraphEnvironment::renameBus(int handle, const char* name) {
    if (AHostBusses* busses = AHostBusses::global()) busses->renameBus(handle, name);
}

int AHostGraphEnvironment::busPortIndex(int handle, bool /*output*/) const {
    const AHostBusses* busses = AHostBusses::global();
    if (busses == nullptr) return AGraphEnvironment::busPortIndex(handle, false);
    for (const AHostBusEntry& entry : busses->getBusList())
        if (entry.id == handle) return entry.engineBus;
    return -1;
}

void AHostGraphEnvironment::routeChannel(int channel, int port) {
    if (port >= 0) VE_setChannelBus(channel, port);
}

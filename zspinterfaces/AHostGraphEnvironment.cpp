#include "zspinterfaces/AHostGraphEnvironment.h"

#include "zspdll/VE.h"
#include "zspinterfaces/AHostBusses.h"
#include "zspmixer/ZSPMasterOutputs.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPSpeakerArrangement.h"
#include "zspmixer/ZSPSpeakerProperties.h"

#include <cstdio>

namespace {

const ZSPSpeakerArrangement* mixerArrangement() {
    const ZSPMixerDevice* mixer = ZSPMixerDevice::global();
    return mixer != nullptr ? &mixer->getMasterOutputs().getSpeakerArrangement() : nullptr;
}

}  // namespace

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

int AHostGraphEnvironment::speakerCount() const {
    const ZSPSpeakerArrangement* arrangement = mixerArrangement();
    return arrangement != nullptr ? arrangement->getSpeakerCount() : AGraphEnvironment::speakerCount();
}

bool AHostGraphEnvironment::speakerName(int index, char* name, int size) const {
    const ZSPSpeakerArrangement* arrangement = mixerArrangement();
    const ZSPSpeakerProperties* speaker = arrangement != nullptr ? arrangement->getSpeaker(index) : nullptr;
    if (speaker == nullptr || name == nullptr || size <= 0) return false;
    std::snprintf(name, static_cast<std::size_t>(size), "%s", speaker->getName().getChars());
    return true;
}

bool AHostGraphEnvironment::fillSpeakerArrangement(void* record) const {
    const ZSPSpeakerArrangement* arrangement = mixerArrangement();
    return arrangement != nullptr &&
           arrangement->fillPluginRecord(static_cast<ZSPSpeakerArrangement::PluginRecord*>(record));
}

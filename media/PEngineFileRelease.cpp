#include "media/PEngineFileRelease.h"

#include "devices/PAudioDevice.h"
#include "devices/PStudio.h"
#include "transport/TGTransport.h"

PEngineFileRelease::PEngineFileRelease(bool release) {
    if (!release) return;
    device = findAudioDevice();
    if (device) device->releaseFiles();
}

PEngineFileRelease::~PEngineFileRelease() {
    if (!device) return;
    device->reacquireFiles();
    if (TGTransport* transport = TGTransport::get()) transport->relocate();
}

PAudioDevice* PEngineFileRelease::findAudioDevice() {
    PStudio* studio = PStudio::get();
    return studio ? dynamic_cast<PAudioDevice*>(studio->findDeviceByClass("PAudioDevice")) : nullptr;
}

bool PEngineFileRelease::isAnyChannelArmed() {
    PAudioDevice* audio = findAudioDevice();
    return audio && audio->hasRecordEnabledChannels();
}

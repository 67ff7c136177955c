#include "midi/PJackMidiDevice.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "devices/PStudio.h"
#include "midi/PAlsaMidiDevice.h"
#include "midi/PJackMidiInSocket.h"
#include "midi/PJackMidiOutSocket.h"
#include "platform/midi/JackMidiClient.h"
#include "platform/midi/JackMidiInput.h"
#include "platform/midi/JackMidiOutput.h"

TARVEX_DEFINE_CLASS(PJackMidiDevice, PDriverMidiInterface, 0)

namespace {

// After the SoundFont synthesizers, whose MIDI ports are then among the listed ones.
const FInitializer jackMidiHook(&PJackMidiDevice::startUp, PJackMidiDevice::startUpHookName, "SoundFontManager");

void addToStudio(PStudio& studio, PDevice* device) {
    studio.addDevice(device, PJackMidiDevice::studioFlags);
    device->release();
}

}  // namespace

PJackMidiDevice::PJackMidiDevice(std::shared_ptr<JackMidiClient> client)
    : PDriverMidiInterface(interfaceName, lookAhead), client(std::move(client)) {
    if (!this->client) return;
    for (const std::string& target : this->client->listTargets())
        addOutSocket(
            new PJackMidiOutSocket(this, target.c_str(), std::make_unique<JackMidiOutput>(this->client, target)));
    for (const std::string& source : this->client->listSources())
        addOutput(new PJackMidiInSocket(this, source.c_str(), std::make_unique<JackMidiInput>(this->client, source)),
                  true);
}

PJackMidiDevice::~PJackMidiDevice() = default;

CmObject* PJackMidiDevice::createForStudio(CmObject* /*studio*/) {
    std::shared_ptr<JackMidiClient> jack = JackMidiClient::open();
    return jack ? new PJackMidiDevice(std::move(jack)) : nullptr;
}

CmObject* PJackMidiDevice::createAlsaForStudio(CmObject* /*studio*/) {
    return PAlsaMidiDevice::create();
}

bool PJackMidiDevice::startUp() {
    PStudio::registerDeviceKind(interfaceName, 1, &createForStudio);
    PStudio::registerDeviceKind(PAlsaMidiDevice::interfaceName, 1, &createAlsaForStudio);
    PStudio* studio = PStudio::get();
    if (!studio) return true;
    if (std::shared_ptr<JackMidiClient> jack = JackMidiClient::open())
        addToStudio(*studio, new PJackMidiDevice(std::move(jack)));
    if (PAlsaMidiDevice* alsa = PAlsaMidiDevice::create()) addToStudio(*studio, alsa);
    return true;
}

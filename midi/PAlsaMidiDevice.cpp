#include "midi/PAlsaMidiDevice.h"

#include "collect/FClass.h"
#include "devices/PStudio.h"
#include "midi/PAlsaMidiInSocket.h"
#include "midi/PAlsaMidiOutSocket.h"
#include "midi/PJackMidiDevice.h"
#include "platform/midi/AlsaMidiInput.h"
#include "platform/midi/AlsaMidiOutput.h"
#include "platform/midi/AlsaMidiSystem.h"

TARVEX_DEFINE_CLASS(PAlsaMidiDevice, PDriverMidiInterface, 0)

PAlsaMidiDevice::PAlsaMidiDevice(const std::vector<std::string>& outputs, const std::vector<std::string>& inputs)
    : PDriverMidiInterface(interfaceName, 0.0) {
    for (const std::string& name : outputs) {
        if (offeredByJack(name, true)) continue;
        addOutSocket(new PAlsaMidiOutSocket(this, name.c_str(), std::make_unique<AlsaMidiOutput>(name)));
    }
    for (const std::string& name : inputs) {
        if (offeredByJack(name, false)) continue;
        addOutput(new PAlsaMidiInSocket(this, name.c_str(), std::make_unique<AlsaMidiInput>(name)), true);
    }
}

PAlsaMidiDevice* PAlsaMidiDevice::create() {
    std::vector<std::string> outputs;
    std::vector<std::string> inputs;
    if (!AlsaMidiSystem::listPorts(outputs, inputs)) return nullptr;
    return new PAlsaMidiDevice(outputs, inputs);
}

// Output sockets of this interface match input ports of the JACK one, and the
// other way round.
bool PAlsaMidiDevice::offeredByJack(const std::string& name, bool output) {
    PStudio* studio = PStudio::get();
    PDevice* jack = studio ? studio->findDeviceByName(PJackMidiDevice::interfaceName) : nullptr;
    if (!jack) return false;
    const int count = output ? jack->getNumInputs() : jack->getNumOutputs();
    for (int index = 0; index < count; ++index) {
        const PPort* port = output ? jack->getInput(index) : jack->getOutput(index);
        if (name == port->getNameText().getChars() || name == port->getDisplayName().getChars()) return true;
    }
    return false;
}

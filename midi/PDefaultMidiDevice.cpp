#include "midi/PDefaultMidiDevice.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "devices/PInput.h"
#include "devices/POutput.h"
#include "devices/PStudio.h"

TARVEX_DEFINE_CLASS(PDefaultMidiDevice, PMidiDevice, 0)

namespace {

// The device the studio keeps by itself.
constexpr std::uint32_t fixedDeviceFlag { 1 };

const FInitializer defaultMidiDeviceHook(&PDefaultMidiDevice::startUp, PDefaultMidiDevice::startUpHookName);

}  // namespace

PDefaultMidiDevice::PDefaultMidiDevice() : PMidiDevice(deviceName) {
    addInput(new PInput(this, inputName), false);
    addOutput(new POutput(this, outputName), false);
}

bool PDefaultMidiDevice::activate() {
    PStudio* studio = PStudio::get();
    if (!studio) return true;
    const CmText& section = getNameText();
    if (PPort* source = findStoredPort(section.getChars(), inputDeviceKey, inputPortKey, true))
        studio->setDefaultInputSource(source);
    if (PPort* target = findStoredPort(section.getChars(), outputDeviceKey, outputPortKey, false))
        studio->setDefaultOutputTarget(target);
    return true;
}

CmObject* PDefaultMidiDevice::openWindow(int kind) {
    if (kind == setupViewKind) storeCurrentDefaults();
    return PMidiDevice::openWindow(kind);
}

void PDefaultMidiDevice::storeCurrentDefaults() {
    PStudio* studio = PStudio::get();
    if (!studio) return;
    const CmText& section = getNameText();
    if (PPort* target = studio->getDefaultOutputTarget())
        storePort(section.getChars(), outputDeviceKey, outputPortKey, target);
    if (PPort* source = studio->getDefaultInputSource())
        storePort(section.getChars(), inputDeviceKey, inputPortKey, source);
}

CmObject* PDefaultMidiDevice::createForStudio(CmObject* /*studio*/) {
    return new PDefaultMidiDevice();
}

bool PDefaultMidiDevice::startUp() {
    PStudio::registerDeviceKind(deviceName, 1, &createForStudio);
    PStudio* studio = PStudio::get();
    if (!studio) return true;
    auto* device = new PDefaultMidiDevice();
    studio->addDevice(device, fixedDeviceFlag);
    device->release();
    return true;
}

#include "midi/PMidiDevice.h"

#include "collect/CmString.h"
#include "collect/CmText.h"
#include "collect/FClass.h"
#include "devices/PPort.h"
#include "devices/PStudio.h"
#include "midi/PMidiDeviceWindow.h"
#include "midi/PMidiSetupView.h"

TARVEX_DEFINE_CLASS(PMidiDevice, PDevice, 0)

namespace {

void reconnect(PPort* own, PPort* other) {
    if (!own || !other) return;
    own->disconnectAll();
    own->connect(other);
}

}  // namespace

bool PMidiDevice::activate() {
    PDevice::activate();
    const CmText& section = getNameText();
    if (getNumInputs() > 0)
        reconnect(getInput(0), findStoredPort(section.getChars(), inputDeviceKey, inputPortKey, true));
    if (getNumOutputs() > 0)
        reconnect(getOutput(0), findStoredPort(section.getChars(), outputDeviceKey, outputPortKey, false));
    return true;
}

bool PMidiDevice::deactivate() {
    PDevice::deactivate();
    if (getNumInputs() > 0) getInput(0)->disconnectAll();
    if (getNumOutputs() > 0) getOutput(0)->disconnectAll();
    return true;
}

CmObject* PMidiDevice::openWindow(int kind) {
    if (kind == deviceWindowKind) return new PMidiDeviceWindow();
    if (kind == setupViewKind) return new PMidiSetupView(this);
    return nullptr;
}

CmText PMidiDevice::readTextSetting(const char* section, const char* key) {
    PStudio* studio = PStudio::get();
    CmObject* stored = studio ? studio->readObjectSetting(section, key) : nullptr;
    if (!stored || !stored->isKindOf("CmString")) return CmText();
    return CmText(static_cast<CmString*>(stored)->getChars());
}

PPort* PMidiDevice::findStoredPort(const char* section, const char* deviceKey, const char* portKey, bool outputPort) {
    PStudio* studio = PStudio::get();
    if (!studio) return nullptr;
    const CmText deviceName = readTextSetting(section, deviceKey);
    const CmText portName = readTextSetting(section, portKey);
    if (deviceName.isEmpty() || portName.isEmpty()) return nullptr;
    PDevice* device = studio->findDeviceByName(deviceName.getChars());
    if (!device) return nullptr;
    return outputPort ? device->findOutput(portName.getChars()) : device->findInput(portName.getChars());
}

void PMidiDevice::storePort(const char* section, const char* deviceKey, const char* portKey, const PPort* port) {
    PStudio* studio = PStudio::get();
    if (!studio) return;
    const PDevice* owner = port ? port->getDevice() : nullptr;
    const CmText deviceName = owner ? owner->getNameText() : CmText();
    const CmText portName = port ? port->getNameText() : CmText();
    studio->writeObjectSetting(section, deviceKey, new CmString(deviceName.getChars()));
    studio->writeObjectSetting(section, portKey, new CmString(portName.getChars()));
}

#include "devices/PDevice.h"

#include "collect/CmString.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "devices/PChannel.h"
#include "devices/PPort.h"
#include "devices/PStudio.h"

TARVEX_DEFINE_CLASS(PDevice, PController, 0)

namespace {

void unregisterFromStudio(PPort* port) {
    if (PStudio* studio = PStudio::get()) studio->unregisterPort(port);
}

}  // namespace

PDevice::PDevice(const char* name) : PController(name), typeName(name ? name : "") {
    channels.setOwnership(CmContainer::Ownership::owns);
    inputs.setOwnership(CmContainer::Ownership::owns);
    outputs.setOwnership(CmContainer::Ownership::owns);
}

PDevice::~PDevice() {
    for (const CmArray* ports : { &inputs, &outputs }) {
        for (int i = 0; i < ports->getCount(); ++i) {
            auto* port = static_cast<PPort*>(ports->at(i));
            port->disconnectAll();
            unregisterFromStudio(port);
        }
    }
    channels.removeAll();
}

bool PDevice::isModified() const {
    if (PController::isModified()) return true;
    for (int i = 0; i < getNumChannels(); ++i) {
        if (getChannel(i)->isModified()) return true;
    }
    return false;
}

void PDevice::clearModified() {
    PController::clearModified();
    for (int i = 0; i < getNumChannels(); ++i) getChannel(i)->clearModified();
}

int PDevice::handleMessage(FMessage* message) {
    if (!message || !message->isNamed(broadcastMessage)) return 0;
    CmObject* text = message->getObjectAttribute(broadcastTextAttribute);
    if (!text || !text->isKindOf("CmString")) return 1;
    FSharedHolder<FMessage> spread(new FMessage(static_cast<CmString*>(text)->getChars()));
    for (const CmArray* ports : { &inputs, &outputs }) {
        for (int i = 0; i < ports->getCount(); ++i) static_cast<PPort*>(ports->at(i))->handleMessage(spread.get());
    }
    return 1;
}

bool PDevice::activate() {
    for (int i = 0; i < getNumOutputs(); ++i) getOutput(i)->activate();
    for (int i = 0; i < getNumInputs(); ++i) getInput(i)->activate();
    return true;
}

bool PDevice::deactivate() {
    for (int i = 0; i < getNumOutputs(); ++i) getOutput(i)->deactivate();
    for (int i = 0; i < getNumInputs(); ++i) getInput(i)->deactivate();
    return true;
}

bool PDevice::reactivate(std::intptr_t) {
    deactivate();
    activate();
    refreshParameters();
    return true;
}

PChannel* PDevice::getChannel(int index) const {
    return static_cast<PChannel*>(channels.at(index));
}

// The device takes over the caller's reference.
bool PDevice::insertChannel(PChannel* channel, int index) {
    if (!channels.insertAt(index, channel)) return false;
    renumberChannels(index);
    return true;
}

// Releases the device's reference.
bool PDevice::removeChannel(int index) {
    if (!channels.removeAtIndex(index)) return false;
    renumberChannels(index);
    return true;
}

void PDevice::renumberChannels(int from) {
    for (int i = from; i < getNumChannels(); ++i) getChannel(i)->setIndex(i);
}

PChannel* PDevice::findChannelByName(const char* name) const {
    for (int i = 0; i < getNumChannels(); ++i) {
        if (getChannel(i)->getNameText() == CmText(name)) return getChannel(i);
    }
    return nullptr;
}

PChannel* PDevice::findChannelByKind(std::int32_t kind) const {
    for (int i = 0; i < getNumChannels(); ++i) {
        if (getChannel(i)->getChannelKind() == kind) return getChannel(i);
    }
    return nullptr;
}

// Most kinds number channels by position: that one is tried first.
PChannel* PDevice::findChannelById(std::int32_t id) const {
    PChannel* atPosition = id >= 0 && id < getNumChannels() ? getChannel(id) : nullptr;
    if (atPosition != nullptr && atPosition->getChannelId() == id) return atPosition;
    for (int i = 0; i < getNumChannels(); ++i) {
        if (getChannel(i)->getChannelId() == id) return getChannel(i);
    }
    return nullptr;
}

PPort* PDevice::getInput(int index) const {
    return static_cast<PPort*>(inputs.at(index));
}

PPort* PDevice::getOutput(int index) const {
    return static_cast<PPort*>(outputs.at(index));
}

bool PDevice::addInput(PPort* port, bool registerInStudio) {
    if (!port || !inputs.add(port)) return false;
    if (registerInStudio && PStudio::get()) PStudio::get()->registerPort(port);
    return true;
}

bool PDevice::addOutput(PPort* port, bool registerInStudio) {
    if (!port || !outputs.add(port)) return false;
    if (registerInStudio && PStudio::get()) PStudio::get()->registerPort(port);
    return true;
}

bool PDevice::removeInput(PPort* port) {
    return removePort(inputs, port);
}

bool PDevice::removeOutput(PPort* port) {
    return removePort(outputs, port);
}

// The port is disconnected before it is freed, so that no port keeps pointing at it.
bool PDevice::removePort(CmArray& ports, PPort* port) {
    if (!port || !ports.includes(port)) return false;
    port->disconnectAll();
    unregisterFromStudio(port);
    return ports.removeAtIndex(ports.indexOfIdentical(port));
}

PPort* PDevice::findInput(const char* name) const {
    return findPort(inputs, name);
}

PPort* PDevice::findOutput(const char* name) const {
    return findPort(outputs, name);
}

PPort* PDevice::findPort(const CmArray& ports, const char* name) {
    const CmText wanted(name);
    for (int i = 0; i < ports.getCount(); ++i) {
        auto* port = static_cast<PPort*>(ports.at(i));
        if (port->getNameText() == wanted) return port;
    }
    for (int i = 0; i < ports.getCount(); ++i) {
        auto* port = static_cast<PPort*>(ports.at(i));
        if (port->getDisplayName() == wanted) return port;
    }
    return nullptr;
}

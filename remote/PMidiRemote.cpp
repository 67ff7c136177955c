#include "remote/PMidiRemote.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "gui/application/UController.h"
#include "midi/PMidiDevice.h"
#include "midi/PMidiEvent.h"
#include "midi/PMidiInput.h"
#include "midi/PMidiOutput.h"
#include "midi/PMidiSetupView.h"
#include "midi/PSysexEvent.h"
#include "remote/PRemoteContainerView.h"
#include "transport/TGTransport.h"

#include <vector>

TARVEX_DEFINE_CLASS_NO_FACTORY(PMidiRemote, PRemote, 0)

PMidiRemote::PMidiRemote(const char* name) : PRemote(name) {
    const CmText base(name ? name : "");
    addInput(new PMidiInput(this, (base + inputSuffix).getChars(), this, 0), false);
    addOutput(new PMidiOutput(this, (base + outputSuffix).getChars()), false);
    addDependent(this);
}

// A remote destroyed while active leaves no idle task or listener behind.
PMidiRemote::~PMidiRemote() {
    if (UController* controller = UController::get()) controller->removeIdleTask(this);
    if (TGTransport* transport = TGTransport::get()) transport->removeListener(this);
    removeDependent(this);
    while (PMidiEvent* event = inputQueue.get()) event->release();
}

PMidiInput* PMidiRemote::getMidiInput() const {
    return static_cast<PMidiInput*>(getInput(0));
}

PMidiOutput* PMidiRemote::getMidiOutput() const {
    return static_cast<PMidiOutput*>(getOutput(0));
}

void PMidiRemote::receiveMidi(std::intptr_t, PMidiEvent* event) {
    event->retain();
    if (!inputQueue.put(event)) event->release();
}

bool PMidiRemote::stop() {
    touchReleasePending.store(true, std::memory_order_release);
    return true;
}

int PMidiRemote::handleMessage(FMessage* message) {
    if (!message->isId(UController::idleTickMessage)) return PRemote::handleMessage(message);
    if (touchReleasePending.exchange(false, std::memory_order_acq_rel)) releaseTouches();
    drainInput();
    return 1;
}

// Taken out one at a time under the queue's lock; handled without it.
void PMidiRemote::drainInput() {
    std::vector<PMidiEvent*> batch;
    while (PMidiEvent* event = inputQueue.get()) batch.push_back(event);
    for (PMidiEvent* event : batch) {
        handleMidiInput(event);
        event->release();
    }
}

bool PMidiRemote::activate() {
    if (isActive()) return true;
    PRemote::activate();
    if (UController* controller = UController::get()) controller->addIdleTask(this);
    connectStoredPorts();
    if (TGTransport* transport = TGTransport::get()) transport->addListener(this);
    return true;
}

// A missing setting, device or port leaves the port unconnected.
void PMidiRemote::connectStoredPorts() {
    const char* section = getNameText().getChars();
    if (PPort* source =
            PMidiDevice::findStoredPort(section, PMidiDevice::inputDeviceKey, PMidiDevice::inputPortKey, true))
        connectInput(source);
    if (PPort* target =
            PMidiDevice::findStoredPort(section, PMidiDevice::outputDeviceKey, PMidiDevice::outputPortKey, false))
        connectOutput(target);
}

bool PMidiRemote::deactivate() {
    if (!isActive()) return true;
    PRemote::deactivate();
    if (UController* controller = UController::get()) controller->removeIdleTask(this);
    if (TGTransport* transport = TGTransport::get()) transport->removeListener(this);
    getInput(0)->disconnectAll();
    getOutput(0)->disconnectAll();
    return true;
}

void PMidiRemote::connectInput(PPort* source) {
    PPort* input = getInput(0);
    input->disconnectAll();
    if (source) input->connect(source);
}

void PMidiRemote::connectOutput(PPort* target) {
    PPort* output = getOutput(0);
    output->disconnectAll();
    if (target) output->connect(target);
}

void PMidiRemote::sendMessage(int status, int data1, int data2) {
    PPort* output = getOutput(0);
    if (!output) return;
    FSharedHolder<PMidiEvent> event(new PMidiEvent(static_cast<std::uint8_t>(status),
                                                   static_cast<std::uint8_t>(data1 & dataMask),
                                                   static_cast<std::uint8_t>(data2 & dataMask)));
    event->setSource(this);
    output->deliver(event.get());
}

void PMidiRemote::sendController(int channel, int controller, int value) {
    sendMessage(controllerStatus | (channel & 0x0F), controller, value);
}

void PMidiRemote::sendSysex(const std::uint8_t* bytes) {
    PPort* output = getOutput(0);
    if (!output || !bytes) return;
    int count = 0;
    while (count < sysexLimit && bytes[count] != sysexEnd) ++count;
    if (count == sysexLimit) return;
    FSharedHolder<PMidiEvent> event(new PSysexEvent(bytes, count + 1));
    event->setSource(this);
    output->deliver(event.get());
}

CmObject* PMidiRemote::openWindow(int kind) {
    if (kind != setupPanelKind) return nullptr;
    auto* ports = new PMidiSetupView(this);
    CmObject* commands = PRemote::openWindow(kind);
    if (!commands) return ports;
    auto* container = new PRemoteContainerView;
    container->addSubview(ports);
    container->addSubview(static_cast<UView*>(commands));
    return container;
}

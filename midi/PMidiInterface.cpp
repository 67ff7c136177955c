#include "midi/PMidiInterface.h"

#include "collect/FClass.h"
#include "collect/FLock.h"
#include "collect/FMessage.h"
#include "midi/PMidiInSocket.h"
#include "midi/PMidiInterfaceSetupView.h"
#include "midi/PMidiOutSocket.h"
#include "storage/FDefaultPool.h"
#include "transport/TGTransport.h"
#include "transport/TTransportCallback.h"

#include <string>

TARVEX_DEFINE_CLASS(PMidiInterface, PDevice, 0)

namespace {

std::string displayNameKey(const char* prefix, const PPort* port) {
    return std::string(prefix) + port->getNameText().getChars();
}

}  // namespace

// Only stop does work; the play mode is kept for the tick, which the
// transport's periodic callback calls.
class PMidiInterface::TransportLink : public TTransportListener, public TTransportCallback {
public:
    explicit TransportLink(PMidiInterface& owner) : owner(owner) { }
    bool start() override { return true; }
    bool stop() override {
        owner.flushAllNoteOffs();
        return true;
    }
    bool locate(const TTime&) override { return true; }
    bool prepareLocate(const TTime&) override { return true; }
    bool locateDone() override { return true; }
    bool cycleJump() override { return true; }
    double getStartDelay() override { return 0.0; }
    bool setPlayMode(std::int32_t mode) override {
        owner.playMode.store(mode, std::memory_order_release);
        return true;
    }
    void onTransportTime(std::int32_t id, double time) override { owner.tick(id, time); }

private:
    PMidiInterface& owner;
};

PMidiInterface::PMidiInterface(const char* name)
    : PDevice(name), listener(std::make_unique<TransportLink>(*this)), tickLock(std::make_unique<FLock>()) {
}

PMidiInterface::~PMidiInterface() {
    leaveTransport();
}

TTransportListener* PMidiInterface::getTransportListener() const {
    return listener.get();
}

bool PMidiInterface::activate() {
    if (!joinedTransport && (joinedTransport = TGTransport::get())) {
        joinedTransport->addListener(listener.get());
        scheduledTick = joinedTransport->addScheduledCallback(listener.get(), tickCallbackId, tickPeriod, 1, true,
                                                              !sendsWhileStopped());
    }
    PDevice::activate();
    restoreDisplayNames();
    return true;
}

void PMidiInterface::leaveTransport() {
    if (!joinedTransport) return;
    if (scheduledTick) joinedTransport->removeScheduledCallback(scheduledTick);
    joinedTransport->removeListener(listener.get());
    scheduledTick = nullptr;
    joinedTransport = nullptr;
}

bool PMidiInterface::deactivate() {
    leaveTransport();
    storeDisplayNames();
    PDevice::deactivate();
    return true;
}

void PMidiInterface::restoreDisplayNames() {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    if (!defaults) return;
    const char* section = getNameText().getChars();
    const auto restore = [&](PPort* port, const char* prefix) {
        const char* stored = defaults->findString(section, displayNameKey(prefix, port).c_str());
        if (stored && *stored) port->setDisplayName(stored);
    };
    for (int index = 0; index < getNumInputs(); ++index) restore(getInput(index), inputNamePrefix);
    for (int index = 0; index < getNumOutputs(); ++index) restore(getOutput(index), outputNamePrefix);
}

void PMidiInterface::storeDisplayNames() {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    if (!defaults) return;
    const char* section = getNameText().getChars();
    const auto store = [&](PPort* port, const char* prefix) {
        defaults->setString(section, displayNameKey(prefix, port).c_str(), port->getDisplayName().getChars());
    };
    for (int index = 0; index < getNumInputs(); ++index) store(getInput(index), inputNamePrefix);
    for (int index = 0; index < getNumOutputs(); ++index) store(getOutput(index), outputNamePrefix);
}

int PMidiInterface::handleMessage(FMessage* message) {
    if (message->isNamed(connectThruMessage)) return handleThru(message, true);
    if (message->isNamed(disconnectThruMessage)) return handleThru(message, false);
    return PDevice::handleMessage(message);
}

int PMidiInterface::handleThru(FMessage* message, bool connecting) {
    CmObject* input = message->getObjectAttribute(thruInputAttribute);
    CmObject* output = message->getObjectAttribute(thruOutputAttribute);
    if (!input || !output || !input->isKindOf("PMidiOutSocket") || !output->isKindOf("PMidiInSocket")) return 0;
    auto* target = static_cast<PMidiOutSocket*>(input);
    auto* source = static_cast<PMidiInSocket*>(output);
    const int from = message->getIntAttribute(sourceChannelAttribute);
    const int to = message->getIntAttribute(destinationChannelAttribute);
    const bool done = connecting ? source->connectThru(target, from, to) : source->disconnectThru(target, from, to);
    return done ? 1 : 0;
}

CmObject* PMidiInterface::openWindow(int kind) {
    return kind == setupViewKind ? new PMidiInterfaceSetupView(this) : nullptr;
}

void PMidiInterface::tick(int, double time) {
    if (getPlayMode() == idlePlayMode) return;
    FLockHolder hold(*tickLock);
    const double horizon = time + lookAhead;
    for (int index = 0; index < getNumInputs(); ++index) {
        PPort* port = getInput(index);
        if (!port->isKindOf("PMidiOutSocket")) continue;
        auto* socket = static_cast<PMidiOutSocket*>(port);
        if (socket->isOpen()) socket->processDue(horizon);
    }
}

void PMidiInterface::flushAllNoteOffs() {
    for (int index = 0; index < getNumInputs(); ++index) {
        PPort* port = getInput(index);
        if (port->isKindOf("PMidiOutSocket")) static_cast<PMidiOutSocket*>(port)->flushNoteOffs();
    }
}

#include "remote/tovrane/PTovraneOutputHold.h"

#include "collect/FMessage.h"
#include "gui/application/UController.h"
#include "midi/PMidiOutput.h"

#include <algorithm>

PTovraneOutputHold::PTovraneOutputHold() : port(std::make_unique<PMidiOutput>(nullptr, "Tovrane Hold")) {
}

PTovraneOutputHold::~PTovraneOutputHold() {
    letGo();
}

void PTovraneOutputHold::hold(const PPort& output, Clock::time_point until) {
    for (int index = 0; index < output.getConnectionCount(); ++index)
        if (PPort* socket = output.getConnection(index); socket && !port->isConnectedTo(socket)) port->connect(socket);
    end = std::max(end, until);
    if (!isHolding() || idleTask) return;
    if (UController* controller = UController::get()) {
        controller->addIdleTask(this);
        idleTask = true;
    } else {
        letGo();
    }
}

void PTovraneOutputHold::letGo() {
    port->disconnectAll();
    if (!idleTask) return;
    idleTask = false;
    if (UController* controller = UController::get()) controller->removeIdleTask(this);
}

bool PTovraneOutputHold::isHolding() const {
    return port->getConnectionCount() > 0;
}

int PTovraneOutputHold::handleMessage(FMessage* message) {
    if (!message->isId(UController::idleTickMessage)) return 0;
    if (Clock::now() >= end) letGo();
    return 1;
}

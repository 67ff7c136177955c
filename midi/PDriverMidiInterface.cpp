#include "midi/PDriverMidiInterface.h"

#include "collect/FClass.h"
#include "midi/PMidiDriverOutSocket.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(PDriverMidiInterface, PMidiInterface, 0)

PDriverMidiInterface::PDriverMidiInterface(const char* name, double lead)
    : PMidiInterface(name),
      lead(lead),
      outputThread(std::make_unique<PMidiOutputThread>(static_cast<PMidiOutputThread::Outputs&>(*this))) {
}

PDriverMidiInterface::~PDriverMidiInterface() {
    outputThread->end();
}

void PDriverMidiInterface::addOutSocket(PMidiDriverOutSocket* socket) {
    socket->setOutputThread(outputThread.get(), lead);
    addInput(socket, true);
}

bool PDriverMidiInterface::activate() {
    PMidiInterface::activate();
    if (getNumInputs() > 0) outputThread->begin();
    return true;
}

bool PDriverMidiInterface::deactivate() {
    outputThread->end();
    return PMidiInterface::deactivate();
}

double PDriverMidiInterface::processOutputs(double time) {
    double earliest = PMidiOutputQueue::nothingPending;
    for (int index = 0; index < getNumInputs(); ++index) {
        auto* socket = static_cast<PMidiOutSocket*>(getInput(index));
        if (socket->isOpen()) earliest = std::min(earliest, socket->processDue(time + lead));
    }
    return earliest - lead;
}

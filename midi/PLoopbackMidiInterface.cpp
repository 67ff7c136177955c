#include "midi/PLoopbackMidiInterface.h"

#include "collect/FClass.h"
#include "midi/PMidiDriverInSocket.h"
#include "midi/PMidiDriverOutSocket.h"
#include "platform/midi/MidiLoopbackInput.h"
#include "platform/midi/MidiLoopbackOutput.h"

#include <algorithm>
#include <string>

TARVEX_DEFINE_CLASS(PLoopbackMidiInterface, PMidiInterface, 0)

PLoopbackMidiInterface::PLoopbackMidiInterface(int outputCount, int inputCount)
    : PMidiInterface(interfaceName),
      outputThread(std::make_unique<PMidiOutputThread>(static_cast<PMidiOutputThread::Outputs&>(*this))) {
    for (int index = 1; index <= outputCount; ++index) {
        const std::string name = outputPrefix + std::to_string(index);
        auto* socket = new PMidiDriverOutSocket(this, name.c_str(), std::make_unique<MidiLoopbackOutput>(name));
        socket->setOutputThread(outputThread.get());
        addInput(socket, true);
    }
    for (int index = 1; index <= inputCount; ++index) {
        const std::string name = inputPrefix + std::to_string(index);
        addOutput(new PMidiDriverInSocket(this, name.c_str(), std::make_unique<MidiLoopbackInput>(name)), true);
    }
}

PLoopbackMidiInterface::~PLoopbackMidiInterface() {
    outputThread->end();
}

bool PLoopbackMidiInterface::activate() {
    PMidiInterface::activate();
    if (getNumInputs() > 0) outputThread->begin();
    return true;
}

bool PLoopbackMidiInterface::deactivate() {
    outputThread->end();
    return PMidiInterface::deactivate();
}

PMidiDriverOutSocket* PLoopbackMidiInterface::getOutSocket(int index) const {
    return static_cast<PMidiDriverOutSocket*>(getInput(index));
}

PMidiDriverInSocket* PLoopbackMidiInterface::getInSocket(int index) const {
    return static_cast<PMidiDriverInSocket*>(getOutput(index));
}

MidiLoopbackOutput* PLoopbackMidiInterface::getLoopbackOutput(int index) const {
    return static_cast<MidiLoopbackOutput*>(getOutSocket(index)->getDriver());
}

MidiLoopbackInput* PLoopbackMidiInterface::getLoopbackInput(int index) const {
    return static_cast<MidiLoopbackInput*>(getInSocket(index)->getDriver());
}

double PLoopbackMidiInterface::processOutputs(double time) {
    double earliest = PMidiOutputQueue::nothingPending;
    for (int index = 0; index < getNumInputs(); ++index)
        earliest = std::min(earliest, getOutSocket(index)->processDue(time));
    return earliest;
}

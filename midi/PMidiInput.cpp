#include "midi/PMidiInput.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "devices/PDevice.h"
#include "midi/PMidiEvent.h"
#include "midi/PMidiReceiver.h"

#include <cstring>

TARVEX_DEFINE_CLASS(PMidiInput, PMultiInput, 0)

namespace {

struct ResetRow {
    std::uint8_t type;
    std::uint8_t data1;
    std::uint8_t data2;
};

// Modulation, breath, sustain, reset all controllers, all notes off, channel
// pressure 0 (its data 2 is not sent), pitch bend to the centre.
constexpr ResetRow resetRows[] {
    { PMidiEvent::controllerType, 1, 0 },
    { PMidiEvent::controllerType, 2, 0 },
    { PMidiEvent::controllerType, 64, 0 },
    { PMidiEvent::controllerType, 121, 0 },
    { PMidiEvent::controllerType, PMidiEvent::allNotesOffController, 0 },
    { PMidiEvent::channelPressureType, 0, 127 },
    { PMidiEvent::pitchBendType, 0, 64 },
};

}  // namespace

PMidiInput::PMidiInput(PDevice* device, const char* name, PMidiReceiver* receiver, std::intptr_t receiverData)
    : PMultiInput(device, name), receiver(receiver), receiverData(receiverData) {
}

void PMidiInput::setReceiver(PMidiReceiver* newReceiver, std::intptr_t newData) {
    receiver = newReceiver;
    receiverData = newData;
}

bool PMidiInput::acceptsData(const char* name) const {
    return name && std::strcmp(name, dataClassName) == 0;
}

bool PMidiInput::pushData(CmObject* item) {
    if (receiver && item) receiver->receiveMidi(receiverData, static_cast<PMidiEvent*>(item));
    return true;
}

int PMidiInput::handleMessage(FMessage* message) {
    if (message->isNamed(resetMessage)) return sendReset(message->getIntAttribute(channelAttribute)) ? 1 : 0;
    return getDevice() ? getDevice()->handleMessage(message) : 0;
}

bool PMidiInput::sendReset(int channelValue) {
    if (channelValue < 0 || channelValue > channelCount) return false;
    const int first = channelValue == 0 ? 0 : channelValue - 1;
    const int last = channelValue == 0 ? channelCount - 1 : channelValue - 1;
    for (int channel = first; channel <= last; ++channel) {
        for (const ResetRow& row : resetRows) pushReset(row.type, channel, row.data1, row.data2);
    }
    pushReset(PMidiEvent::systemResetType, 0, 0, 0);
    return true;
}

void PMidiInput::pushReset(std::uint8_t type, int channel, std::uint8_t data1, std::uint8_t data2) {
    FSharedHolder<PMidiEvent> item(new PMidiEvent(type, data1, data2));
    item->setChannel(static_cast<std::uint8_t>(channel));
    item->setStart(-1.0);
    pushData(item.get());
}

#include "midi/editors/PMidiKeySender.h"

#include "collect/FSharedHolder.h"
#include "devices/PPort.h"
#include "midi/MMidiTrack.h"
#include "midi/PMidiEvent.h"

bool PMidiKeySender::send(MMidiTrack* track, std::uint8_t type, int data1, int data2) {
    PPort* output = track ? track->getOutputPort() : nullptr;
    if (!output) return false;
    FSharedHolder<PMidiEvent> message(new PMidiEvent(type, static_cast<std::uint8_t>(data1 & PMidiEvent::dataMask),
                                                     static_cast<std::uint8_t>(data2 & PMidiEvent::dataMask)));
    const int channel = track->getMidiChannel();
    if (channel >= 0) message->setChannel(static_cast<std::uint8_t>(channel));
    message->setStart(-1.0);
    message->setSource(track);
    output->deliver(message.get());
    return true;
}

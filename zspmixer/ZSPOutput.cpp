#include "zspmixer/ZSPOutput.h"

#include "collect/FClass.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPDeck.h"
#include "zspmixer/ZSPInput.h"

#include <cstring>

TARVEX_DEFINE_CLASS(ZSPOutput, POutput, 0)

ZSPOutput::ZSPOutput(PDevice* device, int number)
    : POutput(device, ZSPInput::channelName(number).c_str()), number(number) {
}

bool ZSPOutput::acceptsData(const char* name) const {
    return name && std::strcmp(name, ZSPInput::segmentClass) == 0;
}

PPort* ZSPOutput::channelOutput() const {
    const ZSPDeck* deck = ZSPDeck::global();
    const ZSPChannel* channel = deck ? deck->channelOnNumber(number) : nullptr;
    return channel ? channel->getOutputPort() : nullptr;
}

void ZSPOutput::forwardMessage(FMessage* message) {
    if (PPort* port = channelOutput()) port->forwardMessage(message);
}

void ZSPOutput::deliver(CmObject* item) {
    if (PPort* port = channelOutput()) port->deliver(item);
}

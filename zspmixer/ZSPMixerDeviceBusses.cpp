// The mixer's routing values taken back from the plug-in host's output bus table, which
// is where routes live once the engine has opened: every channel's output, input and
// send busses, and where each send effect's output goes.

#include "zspmixer/ZSPBusValue.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPFxOutputBusValue.h"
#include "zspmixer/ZSPHostLink.h"
#include "zspmixer/ZSPInputPorts.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPMonitorState.h"

namespace {

// Output choices and send effect outputs come in pairs of ports; the values count pairs.
constexpr int portsPerChoice { 2 };

void takeChoice(UValue& value, int choice, int perStep) {
    if (choice >= 0) value.setValue(choice / perStep);
}

}  // namespace

// Not while a stored record is applied: the routes it restores would be taken back.
void ZSPMixerDevice::refreshChannelBusses() {
    if (loadingState) return;
    const ZSPHostLink& link = ZSPHostLink::current();
    const ZSPInputPorts* ports = ZSPMonitorState::instance().getPorts();
    for (int i = 0; i < getNumChannels(); ++i) {
        ZSPChannel& channel = *channelAt(i);
        const int number = channel.getChannelNumber();
        takeChoice(*channel.getParameter(ZSPChannel::outputId), link.channelOutputChoice(number), portsPerChoice);
        if (ports != nullptr && !channel.isSubmixer())
            takeChoice(*channel.getParameter(ZSPChannel::inputId), ports->inputOf(number), channel.isStereo() ? 2 : 1);
        for (int send = 0; send < ZSPChannel::sendCount; ++send)
            takeChoice(*channel.getParameter(ZSPChannel::sendBusFirstId + send), link.channelSendChoice(number, send),
                       1);
    }
    for (int slot = 0; slot < effectSlots; ++slot)
        takeChoice(*sendEffectOutputBus[slot], link.effectBusOutputChoice(slot), portsPerChoice);
}

// A renamed output pair: the bus values that show its name are told, so their texts follow.
void ZSPMixerDevice::announceChannelBusses() {
    for (int i = 0; i < getNumChannels(); ++i) {
        ZSPChannel& channel = *channelAt(i);
        channel.getParameter(ZSPChannel::outputId)->changed(UValue::valueChanged);
        channel.getParameter(ZSPChannel::inputId)->changed(UValue::valueChanged);
        for (int send = 0; send < ZSPChannel::sendCount; ++send)
            channel.getParameter(ZSPChannel::sendBusFirstId + send)->changed(UValue::valueChanged);
    }
    for (const auto& bus : sendEffectOutputBus) bus->changed(UValue::valueChanged);
}

// Where an engine mixer channel's sound goes: its output to a port, a bus or its own
// instance of a listed surround panner, and its sends to their busses, through the host
// busses of the plug-in host.

#include "zspmixer/ZSPChannel.h"

#include "aoperator/AOpXYZ.h"
#include "devices/PMixerGroup.h"
#include "gui/values/UIntValue.h"
#include "zspmixer/ZSPBusValue.h"
#include "zspmixer/ZSPGainTable.h"
#include "zspmixer/ZSPHostLink.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPPanValue.h"

#include <utility>

namespace {

// A bus (or panner) that pans for itself gets the channel centred: both sides for a pair.
constexpr int stereoCentre { 16383 };
constexpr int monoCentre { 0 };
constexpr int pannerKindNone { 0 };
constexpr int pannerKindBus { 2 };
constexpr int plainPanMode { 0 };
constexpr std::uint32_t routingNumberMask { 0xFFFFFF };

}  // namespace

// A channel already in a surround panner keeps it: the panner's instance holds the route.
void ZSPChannel::routeAll() {
    if (AOpXYZ::instance().indexOfChannel(this) < 0) routeOutput();
    for (int send = 0; send < sendCount; ++send) routeSend(send);
}

void ZSPChannel::routeOutput() {
    ZSPHostLink& link = ZSPHostLink::current();
    leaveGroupFed();
    const int target = link.outputIndexFromId(output->getRoutingId());
    const int panner = link.surroundBusOf(target);
    AOpXYZ& panners = AOpXYZ::instance();
    const int current = panners.indexOfChannel(this);
    if (panner < 0 && current >= 0) panners.detachChannel(this);
    if (panner >= 0 && panner == current) return;
    pannerKind->setValue(pannerKindNone);
    if (panner < 0)
        routeToOutput(target);
    else
        routeToPanner(panner);
}

// An output the host refuses for this channel falls back to the first choice.
void ZSPChannel::routeToOutput(int target) {
    ZSPHostLink& link = ZSPHostLink::current();
    pan->setPanMode(ZSPPanValue::levelsMode);
    if (!link.isOutputChoiceAllowed(channelNumber, target)) {
        output->setValue(0);
        target = link.outputIndexFromId(output->getRoutingId());
    }
    if (target >= 0) {
        link.routeChannel(channelNumber, target);
        if (isStereo()) link.routeChannel(channelNumber ^ 1, target);
    }
    const int type = output->getRoutingType();
    if (type == ZSPBusValue::groupRoutingType) {
        joinGroupFed(static_cast<int>(static_cast<std::uint32_t>(output->getRoutingId()) & routingNumberMask));
    } else if (type == ZSPBusValue::graphRoutingType) {
        pannerKind->setValue(pannerKindBus);
        centrePanForBus();
    } else {
        ZSPGainTable::instance().setPan(now, channelNumber, pan->getValue());
    }
}

void ZSPChannel::routeToPanner(int panner) {
    pan->setPanMode(plainPanMode);
    AOpXYZ& panners = AOpXYZ::instance();
    const int attached = panners.attachChannel(this, channelNumber, isStereo(), panner);
    pannerKind->setValue(attached > 0 ? attached : pannerKindNone);
    centrePanForBus();
    // The new panner starts where the channel's pans stand.
    sendPanToPanner();
}

void ZSPChannel::centrePanForBus() {
    ZSPGainTable::instance().setPan(now, channelNumber, isStereo() ? stereoCentre : monoCentre);
}

// Feeding a group channel links the channel with the group's link group, when it has one.
void ZSPChannel::joinGroupFed(int submixer) {
    auto* mixer = dynamic_cast<ZSPMixerDevice*>(getDevice());
    ZSPChannel* fed = mixer != nullptr ? mixer->channelNumbered(firstSubmixer + submixer) : nullptr;
    if (fed == nullptr || fed == this) return;
    PMixerGroup* group = fed->getMixerGroup();
    if (group == nullptr) return;
    if (getMixerGroup() != group) group->addChannel(this);
    groupFed = fed;
}

void ZSPChannel::leaveGroupFed() {
    ZSPChannel* fed = std::exchange(groupFed, nullptr);
    if (fed == nullptr) return;
    PMixerGroup* group = fed->getMixerGroup();
    if (group != nullptr && getMixerGroup() == group) group->removeChannel(this);
}

// A stereo channel's right side takes the same effect bus, or the right side of a port pair
// or group the left side takes.
void ZSPChannel::routeSend(int send) {
    ZSPBusValue& bus = *sendBus[send];
    bus.setKindAndChannel(isStereo() ? ZSPBusValue::stereoSendKind : ZSPBusValue::monoSendKind, channelNumber);
    ZSPHostLink& link = ZSPHostLink::current();
    const int target = link.sendIndexFromId(bus.getRoutingId());
    if (target < 0) return;
    link.routeSend(channelNumber, send, target);
    if (isStereo()) link.routeSend(channelNumber ^ 1, send, link.sendPartnerOf(target));
}

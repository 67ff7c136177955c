#include "ds2416/DS2416Routing.h"

#include "collect/FClass.h"
#include "ds2416/DS2416OutPatchValue.h"
#include "ds2416/windows/DS2416RoutingView.h"
#include "platform/dspcard/Ds2416Card.h"

#include <cstdio>

TARVEX_DEFINE_CLASS(DS2416Routing, DS2416BaseChannel, 0)

namespace {

struct RoutingOutput {
    const char* name;
    int source;
};

constexpr RoutingOutput routingOutputs[DS2416Routing::outputCount] {
    { "DS2416 #1", 0 }, { "DS2416 #2", 1 }, { "DS2416 #3", 2 }, { "DS2416 #4", 3 }, { "IOA 1/2", 4 },
    { "IOA 3/4", 5 },   { "IOB 1/2", 4 },   { "IOB 3/4", 5 },   { "Analog", 7 },    { "S/PDIF", 7 },
    { "IOA 5/6", 4 },   { "IOA 7/8", 5 },   { "IOB 5/6", 4 },   { "IOB 7/8", 5 },
};

bool routingIsOutput(std::int32_t id) {
    return id >= 0 && id < DS2416Routing::outputCount;
}

}  // namespace

int DS2416Routing::defaultSource(int output) {
    return routingIsOutput(output) ? routingOutputs[output].source : DS2416OutPatchValue::stereoSource;
}

DS2416Routing::DS2416Routing(const char* name, DS2416Device* device, int channelId)
    : DS2416BaseChannel(name, device, channelId) {
    char channelName[32];
    std::snprintf(channelName, sizeof channelName, "Output Patch %d", getBoard() + 1);
    setChannelName(channelName);
    for (int output = 0; output < outputCount; ++output) {
        if (card != nullptr) card->setOutpatch(getBoard(), output, DS2416OutPatchValue::stereoSource);
        makeValue<DS2416OutPatchValue>(output);
    }
    if (isShell()) return;
    for (int output = 0; output < outputCount; ++output) slot(output)->userSetValue(defaultSource(output));
}

CmObject* DS2416Routing::openWindow(int) {
    return new DS2416RoutingView(getDS2416Device(), this);
}

UValue* DS2416Routing::getParameter(std::int32_t id) const {
    return routingIsOutput(id) ? slot(id) : DS2416BaseChannel::getParameter(id);
}

const char* DS2416Routing::nameOfTag(std::int32_t id) const {
    return routingIsOutput(id) ? routingOutputs[id].name : "";
}

void DS2416Routing::getTagRange(int& first, int& last) const {
    first = 0;
    last = outputCount - 1;
}

int DS2416Routing::sendToCard(std::int32_t id, int value) {
    if (!isShell() && routingIsOutput(id)) card->setOutpatch(getBoard(), id, value);
    return 0;
}

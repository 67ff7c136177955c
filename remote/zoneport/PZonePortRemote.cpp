#include "remote/zoneport/PZonePortRemote.h"

#include "collect/FMessage.h"
#include "devices/PChannel.h"
#include "devices/PStudio.h"
#include "gui/application/UController.h"
#include "gui/values/UValue.h"
#include "remote/zoneport/PZonePortFader.h"
#include "transport/TGTransport.h"
#include "transport/TransportDevice.h"

#include <algorithm>

namespace {

constexpr std::int32_t zonePortSelectedChannelId { 4000 };
constexpr std::int32_t zonePortVolumeId { 1025 };
constexpr std::int32_t zonePortPanId { 1026 };
constexpr std::int32_t zonePortIds[PZonePortRemote::kinds] {
    1028,  // solo
    1027,  // mute
    4002,  // record enable
    4009,  // meter
    4011,  // meter right
    1024,  // name
    0,  // knob: by the knob mode
    0,  // send on
    0,  // pre/post
    0,  // read switch
    0,  // write switch
};
constexpr std::int32_t zonePortTransportIds[] {
    TransportDevice::tagStart,       TransportDevice::tagStop,          TransportDevice::tagForward,
    TransportDevice::tagRewind,      TransportDevice::tagRecord,        TransportDevice::tagCycle,
    TransportDevice::tagDisplayTime, TransportDevice::tagDisplayFormat,
};
// Four-character parameter ids of the engine mixer's sends and EQ bands.
constexpr std::int32_t sendLevelFirst { 0x46584730 };  // FXG0
constexpr std::int32_t sendOnFirst { 0x46584F30 };  // FXO0
constexpr std::int32_t sendPreFirst { 0x46585030 };  // FXP0
constexpr std::int32_t eqGainFirst { 0x45514730 };  // EQG0
constexpr std::int32_t eqFreqFirst { 0x45514630 };  // EQF0
constexpr std::int32_t eqQualityFirst { 0x45515130 };  // EQQ0
constexpr std::int32_t eqEnableFirst { 0x45514F30 };  // EQO0
constexpr int zonePortPingCallbackId { 0 };
constexpr int zonePortPanMode { 2 };
constexpr int zonePortFirstSendMode { 3 };
constexpr int zonePortLastSendMode { 7 };

}  // namespace

PZonePortRemote::PZonePortRemote(const char* name, std::vector<PZonePortRemote*>& consoles, const ZoneNineKey* keys,
                                 int keyCount)
    : PMidiRemote(name), consoles(consoles), zoneNineKeys(keys), zoneNineKeyCount(keyCount) {
    consoles.push_back(this);
}

PZonePortRemote::~PZonePortRemote() {
    if (pingCallback)
        if (TGTransport* transport = TGTransport::get()) transport->removeScheduledCallback(pingCallback);
    letGoOfEverything();
    consoles.erase(std::remove(consoles.begin(), consoles.end(), this), consoles.end());
}

void PZonePortRemote::installFader(int strip, PZonePortFader* fader) {
    faders[strip].reset(fader);
}

double PZonePortRemote::clockNow() const {
    const TGTransport* transport = TGTransport::get();
    return transport ? transport->getClockNow() : 0.0;
}

int PZonePortRemote::listPosition() const {
    const auto found = std::find(consoles.begin(), consoles.end(), this);
    return static_cast<int>(found - consoles.begin());
}

bool PZonePortRemote::isFirstConsole() const {
    return !consoles.empty() && consoles.front() == this;
}

PChannel* PZonePortRemote::stripChannel(int strip) const {
    if (!mixer) return nullptr;
    const int index = channelOffset + strip;
    return index >= 0 && index < mixer->getNumChannels() ? mixer->getChannel(index) : nullptr;
}

bool PZonePortRemote::activate() {
    if (isActive()) return true;
    channelOffset = stripsPerChannel * listPosition();
    PMidiRemote::activate();
    takeTransportAndMixer();
    if (TGTransport* transport = TGTransport::get())
        pingCallback = transport->addScheduledCallback(&pingTarget, zonePortPingCallbackId, pingPeriod, 1, true);
    needsInit.store(true, std::memory_order_release);
    lastPingReply.store(clockNow(), std::memory_order_release);
    return true;
}

void PZonePortRemote::takeTransportAndMixer() {
    PStudio* studio = PStudio::get();
    if (!studio) return;
    if (PDevice* transport = studio->findDeviceByName(transportName))
        for (std::size_t i = 0; i < transportValues.size(); ++i)
            watch(transportValues[i], transport->getParameter(zonePortTransportIds[i]));
    if (PDevice* found = studio->findDeviceByName(mixerName)) {
        found->retain();
        mixer.reset(found);
        mixer->addDependent(this);
        watch(selectValue, mixer->getParameter(zonePortSelectedChannelId));
        if (selectValue) selectedChannel = selectValue->getValue();
    }
}

bool PZonePortRemote::deactivate() {
    if (!isActive()) return true;
    if (pingCallback)
        if (TGTransport* transport = TGTransport::get()) transport->removeScheduledCallback(pingCallback);
    pingCallback = nullptr;
    pingDue.store(false, std::memory_order_release);
    letGoOfEverything();
    return PMidiRemote::deactivate();
}

int PZonePortRemote::handleMessage(FMessage* message) {
    if (!message->isId(UController::idleTickMessage)) return PMidiRemote::handleMessage(message);
    PMidiRemote::handleMessage(message);
    // Sent here, between whole messages of the tick, so a ping never splits a lamp or fader pair.
    if (pingDue.exchange(false, std::memory_order_acq_rel)) sendMessage(pingStatus, 0, 0);
    return 1;
}

// The timer thread: only the two marks, read and cleared at the idle tick.
void PZonePortRemote::PingTarget::onTransportTime(std::int32_t, double) {
    if (owner->clockNow() - owner->lastPingReply.load(std::memory_order_acquire) > silenceLimit)
        owner->needsInit.store(true, std::memory_order_release);
    owner->pingDue.store(true, std::memory_order_release);
}

void PZonePortRemote::handlePingReply() {
    if (needsInit.exchange(false, std::memory_order_acq_rel)) greet();
    lastPingReply.store(clockNow(), std::memory_order_release);
}

void PZonePortRemote::watch(FSharedHolder<UValue>& slot, UValue* value) {
    unwatch(slot);
    if (!value) return;
    value->retain();
    slot.reset(value);
    value->addDependent(this);
}

void PZonePortRemote::unwatch(FSharedHolder<UValue>& slot) {
    if (slot) slot->removeDependent(this);
    slot.reset();
}

void PZonePortRemote::letGoOfStrips() {
    for (auto& kind : stripValues)
        for (auto& slot : kind) unwatch(slot);
    for (auto& slot : eqValues) unwatch(slot);
    for (auto& fader : faders)
        if (fader) fader->setValueObject(nullptr);
}

void PZonePortRemote::letGoOfEverything() {
    letGoOfStrips();
    for (auto& slot : transportValues) unwatch(slot);
    unwatch(selectValue);
    if (mixer) mixer->removeDependent(this);
    mixer.reset();
}

void PZonePortRemote::bindStrip(int strip, PChannel* channel) {
    faders[strip]->setValueObject(channel->getParameter(zonePortVolumeId));
    for (int kind = solo; kind <= name; ++kind)
        watch(stripValues[kind][strip], channel->getParameter(zonePortIds[kind]));
    watch(stripValues[read][strip], channel->getReadValue());
    watch(stripValues[write][strip], channel->getWriteValue());
    bindKnob(strip, channel);
}

// Mode 2 is the pan; modes 3-7 are sends 5 down to 1 with their on and pre/post values.
void PZonePortRemote::bindKnob(int strip, PChannel* channel) {
    if (knobMode == zonePortPanMode) {
        watch(stripValues[knob][strip], channel->getParameter(zonePortPanId));
        unwatch(stripValues[sendOn][strip]);
        unwatch(stripValues[prePost][strip]);
        return;
    }
    const int send = zonePortLastSendMode - knobMode;
    watch(stripValues[knob][strip], channel->getParameter(sendLevelFirst + send));
    watch(stripValues[sendOn][strip], channel->getParameter(sendOnFirst + send));
    watch(stripValues[prePost][strip], channel->getParameter(sendPreFirst + send));
}

// Only the first console of the list shows the EQ of the selected channel.
void PZonePortRemote::rebindEq() {
    if (!isFirstConsole()) return;
    for (auto& slot : eqValues) unwatch(slot);
    PChannel* channel = nullptr;
    if (mixer && selectedChannel >= 0 && selectedChannel < mixer->getNumChannels())
        channel = mixer->getChannel(selectedChannel);
    if (!channel) return;
    watch(eqValues[1], channel->getParameter(eqGainFirst + eqBand));
    watch(eqValues[2], channel->getParameter(eqFreqFirst + eqBand));
    watch(eqValues[3], channel->getParameter(eqQualityFirst + eqBand));
    watch(eqValues[4], channel->getParameter(eqEnableFirst + eqBand));
}

void PZonePortRemote::greet() {
    showLine(welcomeText, 0, true);
    showLine(subtitleText, 1, true);
    sendLamp(0, 11, knobMode, true);
    letGoOfStrips();
    refreshStrips();
}

void PZonePortRemote::refreshStrips() {
    letGoOfStrips();
    for (int strip = 0; strip < stripCount; ++strip)
        if (PChannel* channel = stripChannel(strip)) bindStrip(strip, channel);
    rebindEq();
    sendMeters();
    for (int port : { 3, 2, 4 }) sendStripLamps(port);
    sendRings();
    for (int port : { 5, 7, 1 }) sendStripLamps(port);
    showEqDisplay();
    sendNames();
    sendTimeDisplay();
    sendTimeFormatLamps();
}

void PZonePortRemote::shiftConsoles(int delta) {
    for (PZonePortRemote* console : consoles) {
        const int lowest = stripsPerChannel * console->listPosition();
        console->channelOffset = std::max(lowest, console->channelOffset + delta);
        console->refreshStrips();
    }
}

void PZonePortRemote::setKnobMode(int mode) {
    sendLamp(0, 11, knobMode, false);
    knobMode = mode;
    sendLamp(0, 11, knobMode, true);
    refreshStrips();
}

void PZonePortRemote::update(CmObject* sender, FChangeMessage message) {
    if (sender == this) {
        if (!jogPending) return;
        jogPending = false;
        jogFromTransport = true;
        if (TransportDevice* transport = TransportDevice::get()) transport->showPosition(jogPosition);
        return;
    }
    if (!isActive()) return;
    if (sender == mixer.get()) return refreshStrips();
    if (message != UValue::valueChanged) return;
    if (reactToTransportValue(sender) || reactToStripValue(sender)) return;
    // EQ values 1-3 show in fields 1-3, the band's enable (value 4) in field 0.
    for (int j = 1; j <= 4; ++j)
        if (sender == eqValues[j].get()) return showEqField(j % 4);
    if (sender == selectValue.get()) {
        selectedChannel = selectValue->getValue();
        rebindEq();
        sendStripLamps(1);
        showEqDisplay();
    }
}

// Start, Stop, Forward, Rewind, Record and Cycle light their lamps; Time and its format their displays.
bool PZonePortRemote::reactToTransportValue(CmObject* sender) {
    for (int i = 0; i < static_cast<int>(transportValues.size()); ++i) {
        if (sender != transportValues[i].get()) continue;
        if (i == 6) {
            if (!keypadActive) sendTimeDisplay();
        } else if (i == 7) {
            sendTimeFormatLamps();
        } else {
            sendTransportLamp(i);
        }
        return true;
    }
    return false;
}

bool PZonePortRemote::reactToStripValue(CmObject* sender) {
    for (int kind = 0; kind < kinds; ++kind) {
        for (int strip = 0; strip < stripCount; ++strip) {
            if (sender != stripValues[kind][strip].get()) continue;
            switch (kind) {
            case solo: sendStripLamp(strip, 3); break;
            case mute: sendStripLamp(strip, 2); break;
            case record: sendStripLamp(strip, 7); break;
            case meter: sendMeter(strip, false); break;
            case meterRight: sendMeter(strip, true); break;
            case name: sendName(strip); break;
            case knob:
            case prePost: sendRing(strip); break;
            case sendOn: sendStripLamp(strip, 5); break;
            default: sendStripLamp(strip, 4); break;
            }
            return true;
        }
    }
    return false;
}

#include "zspmixer/ZSPMasterOutputs.h"

#include "aoperator/AGainOp.h"
#include "aoperator/AOperatorContainer.h"
#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "devices/PController.h"
#include "gui/application/UController.h"
#include "gui/application/UKeyCode.h"
#include "gui/values/UStringValue.h"
#include "gui/values/UValue.h"
#include "gui/windows/UAlert.h"
#include "transport/TGTransport.h"
#include "zspdll/VE.h"
#include "zspmixer/ZSPHostLink.h"
#include "zspmixer/ZSPMasterBusValue.h"
#include "zspmixer/ZSPMeterFloatValue.h"
#include "zspmixer/ZSPMeterReader.h"
#include "zspmixer/ZSPMeterValue.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPSpeakerArrangement.h"
#include "zspmixer/ZSPVolumeScale.h"
#include "zspmixer/ZSPVolumeValue.h"

#include <algorithm>

TARVEX_DEFINE_CLASS_NO_FACTORY(ZSPMasterOutputs, CmObject, 0)

UTranslationRecord ZSPMasterOutputs::recordingRefusal { "Not possible while recording!" };

ZSPMasterOutputs::ZSPMasterOutputs(PController* owner) : owner(owner), arrangement(new ZSPSpeakerArrangement) {
    for (int port = 0; port < ports; ++port) {
        volumes[port].reset(new ZSPVolumeValue);
        volumes[port]->setValue(unityLevel);
        volumes[port]->setClient(this, outputVolumeFirstTag + port);
        meters[port].reset(new ZSPMeterValue);
        peakHolds[port].reset(new ZSPMeterValue);
        maxPeaks[port].reset(new ZSPMeterFloatValue);
        clips[port].reset(new UValue);
        clips[port]->setClient(this, outputClipFirstTag + port);
    }
    for (int pair = 0; pair < pairs; ++pair) {
        linked[pair].reset(new UValue);
        linked[pair]->setClient(this, pairLinkedFirstTag + pair);
        active[pair].reset(new UValue);
        active[pair]->setClient(this, pairActiveFirstTag + pair);
        names[pair].reset(new UStringValue);
        names[pair]->setClient(this, pairNameFirstTag + pair);
        routes[pair].reset(new ZSPMasterBusValue);
        routes[pair]->setClient(this, pairRouteFirstTag + pair);
    }
}

ZSPMasterOutputs::~ZSPMasterOutputs() {
    for (auto& value : volumes) value->setClient(nullptr, 0);
    for (auto& value : clips) value->setClient(nullptr, 0);
    for (auto& value : linked) value->setClient(nullptr, 0);
    for (auto& value : active) value->setClient(nullptr, 0);
    for (auto& value : names) value->setClient(nullptr, 0);
    for (auto& value : routes) value->setClient(nullptr, 0);
}

ZSPVolumeValue* ZSPMasterOutputs::getOutputVolume(int port) const {
    return port >= 0 && port < ports ? volumes[port].get() : nullptr;
}

UValue* ZSPMasterOutputs::getPairLinked(int pair) const {
    return pair >= 0 && pair < pairs ? linked[pair].get() : nullptr;
}

UValue* ZSPMasterOutputs::getPairActive(int pair) const {
    return pair >= 0 && pair < pairs ? active[pair].get() : nullptr;
}

UStringValue* ZSPMasterOutputs::getPairName(int pair) const {
    return pair >= 0 && pair < pairs ? names[pair].get() : nullptr;
}

ZSPMasterBusValue* ZSPMasterOutputs::getPairRoute(int pair) const {
    return pair >= 0 && pair < pairs ? routes[pair].get() : nullptr;
}

ZSPMeterValue* ZSPMasterOutputs::getOutputMeter(int port) const {
    return port >= 0 && port < ports ? meters[port].get() : nullptr;
}

ZSPMeterValue* ZSPMasterOutputs::getOutputPeakHold(int port) const {
    return port >= 0 && port < ports ? peakHolds[port].get() : nullptr;
}

ZSPMeterFloatValue* ZSPMasterOutputs::getOutputMaxPeak(int port) const {
    return port >= 0 && port < ports ? maxPeaks[port].get() : nullptr;
}

UValue* ZSPMasterOutputs::getOutputClip(int port) const {
    return port >= 0 && port < ports ? clips[port].get() : nullptr;
}

void ZSPMasterOutputs::clearPeaks(int port) {
    maxPeaks[port]->setFloat(0.0f);
    clips[port]->setValue(0);
    peakHolds[port]->setValue(0);
}

void ZSPMasterOutputs::showOutputMeters(bool meterHold, const ZSPMeterReader* levels) {
    const int count = std::min(ZSPHostLink::current().countOutputPorts(), ports);
    for (int port = 0; port < count; ++port) {
        const float raw = levels != nullptr ? levels->busLevel(port) : readPortLevel(port);
        const int level = static_cast<int>(std::min(raw * static_cast<float>(maxLevel), static_cast<float>(maxLevel)));
        if (level == meters[port]->getValue()) continue;
        if (!meterHold)
            peakHolds[port]->setValue(0);
        else if (peakHolds[port]->getValue() < level)
            peakHolds[port]->setValue(level);
        meters[port]->setValue(level);
        if (raw > maxPeaks[port]->getFloat()) maxPeaks[port]->setFloat(raw);
        if (raw >= 1.0f) clips[port]->setValue(1);
    }
}

float ZSPMasterOutputs::readPortLevel(int port) const {
    return ZSPHostLink::current().getBusLevel(port);
}

double ZSPMasterOutputs::speakerFactor(int volume, int gain) {
    const std::int64_t level = static_cast<std::int64_t>(volume) * gain / unityLevel;
    return ZSPVolumeScale::faderToGain(static_cast<int>(std::min<std::int64_t>(level, maxLevel)));
}

int ZSPMasterOutputs::speakerOfPort(int port) const {
    const ZSPHostLink& link = ZSPHostLink::current();
    if (port < 0 || port >= link.countOutputPorts() || !link.isOutputPortActive(port)) return -1;
    int below = 0;
    for (int other = 0; other < port; ++other)
        if (link.isOutputPortActive(other)) ++below;
    return below < speakerCount ? below : -1;
}

// A timed level (the feeder's, on the streaming thread) goes to the engine for its sample and
// leaves the table's own state alone; the speakers' gains are atomics the operator ramps to.
void ZSPMasterOutputs::setOutputLevel(double time, int port, int level) {
    ZSPHostLink& link = ZSPHostLink::current();
    const int speaker = speakerOfPort(port);
    const bool timed = time >= 0.0;
    if (speaker < 0) {
        if (timed)
            link.scheduleOutputPortLevel(static_cast<std::int64_t>(time), port, level);
        else
            link.setOutputPortLevel(port, level);
        return;
    }
    if (!timed) link.setOutputPortLevel(port, unityLevel);
    if (AGainOp* gain = gainOperator()) gain->setGain(speaker, static_cast<float>(speakerFactor(level, masterGain)));
}

// The operator applies a speaker's factor at once, so the time is not used.
void ZSPMasterOutputs::setMasterLevels(double, int gain) {
    AGainOp* op = gainOperator();
    if (op == nullptr) return;
    for (int speaker = 0; speaker < speakerCount; ++speaker)
        op->setGain(speaker, static_cast<float>(speakerFactor(volumes[speaker]->getValue(), gain)));
}

void ZSPMasterOutputs::masterGainChanged(int gain, bool locked) {
    masterGain = gain;
    setMasterLevels(-1, gain);
    if (locked) return;
    for (int port = 0; port < ports; ++port) clearPeaks(port);
}

void ZSPMasterOutputs::masterFlagChanged(bool on) {
    VE_setParam(-1, masterOnParameter, on ? 1 : 0, 0, 0);
}

void ZSPMasterOutputs::sendAllPorts() {
    const int count = std::min(ZSPHostLink::current().countOutputPorts(), ports);
    for (int port = 1; port < count; port += 2) {
        setOutputLevel(-1, port - 1, volumes[port - 1]->getValue() & maxLevel);
        setOutputLevel(-1, port, volumes[port]->getValue() & maxLevel);
    }
}

bool ZSPMasterOutputs::setSpeakerArrangement(const ZSPSpeakerArrangement& chosen, UValue* masterFlag) {
    arrangement->assign(chosen);
    speakerCount = chosen.getSpeakerCount();
    sendAllPorts();
    if (speakerCount > 2 && masterFlag != nullptr) masterFlag->userSetValue(0);
    return true;
}

void ZSPMasterOutputs::update(CmObject* sender, FChangeMessage) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (value == nullptr) return;
    const std::int32_t tag = value->getTag();
    if (tag >= outputVolumeFirstTag && tag < outputVolumeFirstTag + ports)
        volumeChanged(tag - outputVolumeFirstTag, value->isUserEditLocked());
    else if (tag >= outputClipFirstTag && tag < outputClipFirstTag + ports)
        clipClicked(tag - outputClipFirstTag);
    else if (tag >= pairActiveFirstTag && tag < pairActiveFirstTag + pairs)
        pairActiveChanged(tag - pairActiveFirstTag, *value);
    else if (tag >= pairNameFirstTag && tag < pairNameFirstTag + pairs)
        pairNameChanged(tag - pairNameFirstTag);
    else if (tag >= pairRouteFirstTag && tag < pairRouteFirstTag + pairs)
        pairRouteChanged(tag - pairRouteFirstTag);
}

// A linked pair moves together unless Alt is held; a value the user holds keeps its peaks.
void ZSPMasterOutputs::volumeChanged(int port, bool locked) {
    const int volume = volumes[port]->getValue();
    const int partner = port ^ 1;
    const bool together = linked[port / 2]->getValue() != 0 && !altHeld();
    if (together && volumes[partner]->getValue() != volume) volumes[partner]->setValue(volume);
    setOutputLevel(-1, port, volume);
    recordVolume(port);
    if (together) {
        setOutputLevel(-1, partner, volume);
        recordVolume(partner);
    }
    if (locked) return;
    clearPeaks(port);
    if (together) clearPeaks(partner);
}

void ZSPMasterOutputs::takePairSwitches() {
    const ZSPHostLink& link = ZSPHostLink::current();
    for (int pair = 0; pair < pairs; ++pair) active[pair]->setValue(link.isOutputPortActive(2 * pair) ? 1 : 0);
}

void ZSPMasterOutputs::recordVolume(int port) {
    if (owner == nullptr) return;
    const ZSPVolumeValue& volume = *volumes[port];
    owner->recordParameter(clockSeconds(), outputVolumeFirstTag + port, volume.getNormalized(),
                           volume.isUserEditLocked());
}

void ZSPMasterOutputs::scheduleVolume(double time, int port, int level) {
    if (port < 0 || port >= ports || volumes[port]->isUserEditLocked()) return;
    if (linked[port / 2]->getValue() == 0) return setOutputLevel(time, port, level);
    if (port % 2 != 0) return;
    setOutputLevel(time, port, level);
    setOutputLevel(time, port + 1, level);
}

bool ZSPMasterOutputs::applyVolume(int port, float normalized) {
    if (port < 0 || port >= ports) return false;
    if (linked[port / 2]->getValue() == 0) {
        if (volumes[port]->isUserEditLocked()) return false;
        volumes[port]->setNormalized(normalized);
        return true;
    }
    if (port % 2 != 0 || volumes[port]->isUserEditLocked() || volumes[port + 1]->isUserEditLocked()) return false;
    volumes[port]->setNormalized(normalized);
    volumes[port + 1]->setNormalized(normalized);
    return true;
}

// Clicking a clip lamp clears the port, and without Alt its partner too.
void ZSPMasterOutputs::clipClicked(int port) {
    clearPeaks(port);
    if (!altHeld()) clearPeaks(port ^ 1);
}

void ZSPMasterOutputs::pairActiveChanged(int pair, UValue& value) {
    ZSPHostLink& link = ZSPHostLink::current();
    if (engineRecording()) {
        showAlert(getTranslatedString(&recordingRefusal));
        value.setValue(link.isOutputPortActive(2 * pair) ? 1 : 0);
        return;
    }
    link.setOutputPairActive(pair, value.getValue() != 0);
    value.setValue(link.isOutputPortActive(2 * pair) ? 1 : 0);
    sendAllPorts();
}

void ZSPMasterOutputs::pairNameChanged(int pair) {
    ZSPHostLink::current().setOutputPairName(pair, names[pair]->getText().getChars());
    if (auto* mixer = dynamic_cast<ZSPMixerDevice*>(owner)) mixer->announceChannelBusses();
}

// Routing is refused while recording; either way the routes show their pairs again.
void ZSPMasterOutputs::pairRouteChanged(int pair) {
    if (engineRecording())
        showAlert(getTranslatedString(&recordingRefusal));
    else
        ZSPHostLink::current().routeOutputPair(pair, routes[pair]->getValue());
    refreshOutputRoutes();
}

void ZSPMasterOutputs::refreshOutputRoutes() {
    const int last = std::max(std::min(ZSPHostLink::current().countOutputPorts(), ports) / 2 - 1, 0);
    for (int pair = 0; pair < pairs; ++pair) {
        routes[pair]->setMin(0);
        routes[pair]->setMax(last);
        routes[pair]->setValue(pair);
        routes[pair]->changed(UValue::valueChanged);
    }
}

void ZSPMasterOutputs::takePairNames() {
    const ZSPHostLink& link = ZSPHostLink::current();
    const int count = std::min(link.countOutputPorts(), ports) / 2;
    for (int pair = 0; pair < count; ++pair) names[pair]->setText(link.getOutputPairName(2 * pair, true).c_str());
}

double ZSPMasterOutputs::clockSeconds() const {
    const TGTransport* transport = TGTransport::get();
    return transport != nullptr ? transport->getPositionSeconds() : -1.0;
}

AGainOp* ZSPMasterOutputs::gainOperator() const {
    AOperatorContainer* graph = AOperatorContainer::instance();
    return graph != nullptr ? dynamic_cast<AGainOp*>(graph->findOperator(AGainOp::gainName)) : nullptr;
}

bool ZSPMasterOutputs::altHeld() const {
    const UController* controller = UController::get();
    return controller != nullptr && (controller->getModifiers() & UKeyCode::altModifier) != 0;
}

bool ZSPMasterOutputs::engineRecording() const {
    return VE_isRecording() != 0;
}

void ZSPMasterOutputs::showAlert(const char* text) {
    UAlert::show(text);
}

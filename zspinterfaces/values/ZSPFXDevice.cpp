#include "zspinterfaces/values/ZSPFXDevice.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "devices/PAutomation.h"
#include "devices/PParamEvent.h"
#include "gui/application/UController.h"
#include "gui/values/UValue.h"
#include "transport/TGTransport.h"
#include "zspdll/VE.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/ANEffect.h"
#include "zspinterfaces/values/ZSPContainerValue.h"
#include "zspinterfaces/values/ZSPParamValue.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPDeck.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPPanVolumeValue.h"
#include "zspmixer/ZSPRampSteps.h"

#include <algorithm>
#include <atomic>

TARVEX_DEFINE_CLASS(ZSPFXDevice, PDevice, 0)

namespace {

std::atomic<ZSPFXDevice*> programDevice { nullptr };

constexpr int insertCodes = 4;
constexpr std::int32_t applyAtOnceKind = 1;

std::int32_t deviceId(int code, int slot, int index) {
    return AFxManager::makeAutomationCode(slot, code, index);
}

bool isInsertCode(int code) {
    return code >= ANEffect::codeFirstInsert && code < ANEffect::codeFirstInsert + insertCodes;
}

ZSPChannel* channelOfEngine(int number) {
    ZSPMixerDevice* mixer = ZSPMixerDevice::global();
    return mixer != nullptr ? mixer->channelNumbered(number) : nullptr;
}

}  // namespace

ZSPFXDevice::ZSPFXDevice() : PDevice(deviceName) {
    ZSPFXDevice* none = nullptr;
    programDevice.compare_exchange_strong(none, this);
    if (AFxManager* manager = AFxManager::global(); manager != nullptr && global() == this) manager->setMixer(this);
    if (UController* controller = UController::get()) {
        controller->addIdleTask(this);
        idleRegistered = true;
    }
}

ZSPFXDevice::~ZSPFXDevice() {
    if (UController* controller = UController::get(); controller != nullptr && idleRegistered)
        controller->removeIdleTask(this);
    if (AFxManager* manager = AFxManager::global(); manager != nullptr && manager->getMixer() == this)
        manager->setMixer(nullptr);
    if (TGTransport* transport = TGTransport::get(); transport != nullptr && scheduled != nullptr)
        transport->removeScheduledCallback(scheduled);
    ZSPFXDevice* self = this;
    programDevice.compare_exchange_strong(self, nullptr);
}

ZSPFXDevice* ZSPFXDevice::global() {
    return programDevice.load();
}

// ---------------------------------------------------------------------------------------
// Device parameters

int ZSPFXDevice::getNumParameters() const {
    const AFxManager* manager = AFxManager::global();
    return manager != nullptr ? manager->countAutomatable() : 0;
}

std::int32_t ZSPFXDevice::getParameterId(int index) const {
    const AFxManager* manager = AFxManager::global();
    return manager != nullptr ? manager->getAutomationCode(index) : -1;
}

bool ZSPFXDevice::getParameterName(std::int32_t id, CmText& name) const {
    const AFxManager* manager = AFxManager::global();
    std::string text;
    const bool found = manager != nullptr && manager->getAutomationName(id, text, -1);
    name.assign(text.c_str());
    return found;
}

bool ZSPFXDevice::getParameterText(std::int32_t id, CmText& text, std::int32_t value) const {
    const AFxManager* manager = AFxManager::global();
    std::string shown;
    const bool found = id != -1 && manager != nullptr && manager->getAutomationName(id, shown, value);
    text.assign(id == -1 ? "" : shown.c_str());
    return found;
}

UValue* ZSPFXDevice::getParameter(std::int32_t id) const {
    const AFxManager* manager = AFxManager::global();
    int kind = 0;
    int parameter = 0;
    ANEffect* effect = manager != nullptr ? manager->decodeAutomationCode(id, kind, parameter) : nullptr;
    if (effect == nullptr || kind == ANEffect::codeSendProgram || kind == ANEffect::codeMasterProgram ||
        kind == ANEffect::codeInstrumentProgram)
        return nullptr;
    ZSPContainerValue* values = effect->getParameterValues();
    return values != nullptr ? values->getValue(ZSPContainerValue::firstParameterTag + parameter) : nullptr;
}

bool ZSPFXDevice::getInsertParameterName(int channel, std::int32_t id, std::string& text, int format) const {
    const AFxManager* manager = AFxManager::global();
    if (manager == nullptr) {
        text = unknownInsertText;
        return false;
    }
    return manager->getInsertAutomationName(channel, id, text, format);
}

// ---------------------------------------------------------------------------------------
// Life in the studio

bool ZSPFXDevice::activate() {
    if (TGTransport* transport = TGTransport::get(); transport != nullptr && scheduled == nullptr)
        scheduled = transport->addScheduledCallback(this, tickList, tickPeriod, 0, false);
    return true;
}

void ZSPFXDevice::automationStopped() {
    clear();
}

bool ZSPFXDevice::deactivate() {
    clear();
    if (TGTransport* transport = TGTransport::get(); transport != nullptr && scheduled != nullptr)
        transport->removeScheduledCallback(scheduled);
    scheduled = nullptr;
    return true;
}

int ZSPFXDevice::handleMessage(FMessage* message) {
    if (message == nullptr || message->getId() != UController::idleTickMessage) return PDevice::handleMessage(message);
    takeReportedChanges();
    // Changes marked off the GUI thread (automation read, the plug-in) reach the open editors.
    if (AFxManager* manager = AFxManager::global()) manager->deliverEditorNotices();
    return 1;
}

double ZSPFXDevice::songSeconds() const {
    const TGTransport* transport = TGTransport::get();
    return transport != nullptr ? transport->getClockPositionSeconds() : 0.0;
}

double ZSPFXDevice::startDelay() const {
    ZSPDeck* deck = ZSPDeck::global();
    return deck != nullptr ? deck->getStartDelay() : 0.0;
}

// ---------------------------------------------------------------------------------------
// Recording

bool ZSPFXDevice::recordAutomation(int code, float value, int slotOrChannel, int argument) {
    automate(code, value, slotOrChannel, argument);
    return true;
}

void ZSPFXDevice::effectChanged(ANEffect* effect) {
    if (effect == nullptr || !isGuiThread()) return;
    if (ZSPContainerValue* values = effect->getParameterValues()) values->refreshParameters();
}

void ZSPFXDevice::automateScaled(int code, int value, int slotOrChannel, int index) {
    automate(code, static_cast<float>(value) / integerScale, slotOrChannel, index);
}

// Values and views belong to the GUI thread: a change reported during processing keeps its
// time and waits there for the next idle tick.
void ZSPFXDevice::automate(int code, float value, int slotOrChannel, int index) {
    const double time = songSeconds();
    if (!isGuiThread()) {
        reported.push({ code, value, slotOrChannel, index, time });
        return;
    }
    apply(code, value, slotOrChannel, index, time);
}

void ZSPFXDevice::takeReportedChanges() {
    ZSPFXChangeRing::Change change;
    while (reported.pop(change)) {
        apply(change.code, change.value, change.slotOrChannel, change.index, change.time);
        int kind = 0;
        int parameter = 0;
        const AFxManager* manager = AFxManager::global();
        if (isInsertCode(change.code) || manager == nullptr) continue;
        ANEffect* effect =
            manager->decodeAutomationCode(deviceId(change.code, change.slotOrChannel, 0), kind, parameter);
        if (effect != nullptr) effectChanged(effect);
    }
}

void ZSPFXDevice::apply(int code, float value, int slotOrChannel, int index, double time) {
    PController* target = this;
    UValue* shown = nullptr;
    std::int32_t id = 0;
    if (isInsertCode(code) || code == ANEffect::codeGraphInsert) {
        ZSPChannel* channel = channelOfEngine(slotOrChannel);
        if (channel == nullptr) return;
        target = channel;
        if (isInsertCode(code)) {
            if (index > insertLastIndex) return;
            id = AFxManager::firstInsertAutomationId +
                 AFxManager::insertAutomationStride * (code - ANEffect::codeFirstInsert) + index;
            shown = channel->getParameter(id);
        } else if (index <= 1) {
            showPanPair(*channel);
            id = index == 1 ? channelPannerId : channelPanId;
            shown = channel->getParameter(id);
        } else if (index <= pannerLastIndex) {
            id = channelPannerFirstRecorded + index;
        } else {
            return;
        }
    } else {
        id = deviceId(code, slotOrChannel, index);
        shown = getParameter(id);
    }
    if (shown != nullptr) {
        if (target->isWriteOn()) touch(shown);
        shown->setNormalized(value);
    }
    target->recordParameter(time, id, value, true);
}

// The channel's pan display shows the pan and the panner's front/rear pan as a pair.
void ZSPFXDevice::showPanPair(ZSPChannel& channel) {
    auto* display = dynamic_cast<ZSPPanVolumeValue*>(channel.getParameter(ZSPChannel::panDisplayId));
    if (display == nullptr) return;
    display->setPrimary(channel.getParameter(channelPanId));
    display->setSecondary(channel.getParameter(channelPannerId));
    display->changed(UValue::valueChanged);
}

void ZSPFXDevice::touch(UValue* value) {
    if ((value->getFlags() & ZSPParamValue::touchedBit) != 0) return;
    value->lockUserEdit();
    const FLockHolder hold(lock);
    value->retain();
    touched.push_back(value);
}

// ---------------------------------------------------------------------------------------
// Playback

void ZSPFXDevice::playEvent(PEvent* event) {
    auto* change = dynamic_cast<PParamEvent*>(event);
    if (change == nullptr) return;
    if (change->getKind() == applyAtOnceKind) {
        scheduleParameter(-1.0, change->getTag(), change->getStartValue());
        return;
    }
    PParamEvent prepared(*change);
    ZSPRampSteps::prepare(prepared);
    Pending entry { prepared.getStart(),
                    prepared.getStart() + prepared.getLength(),
                    prepared.getStartValue(),
                    prepared.getEndValue(),
                    prepared.getTag(),
                    prepared.getStepTime(),
                    prepared.getStart() + prepared.getLength() };
    const FLockHolder hold(lock);
    const auto place = std::upper_bound(pending.begin(), pending.end(), entry.start,
                                        [](double start, const Pending& other) { return start < other.start; });
    pending.insert(place, entry);
}

void ZSPFXDevice::onTransportTime(std::int32_t, double) {
    tick();
}

void ZSPFXDevice::tick() {
    const FLockHolder hold(lock);
    const double now = songSeconds();
    const double until = now + startDelay();
    if (PAutomation* automation = getAutomation()) automation->playRange(now, until);
    sendPendingBefore(until);
}

// Each event's steps before until go out in time order; a ramp keeps the rest of its line.
void ZSPFXDevice::sendPendingBefore(double until) {
    struct Step {
        double time;
        std::int32_t id;
        float value;
    };
    std::vector<Step> due;
    for (auto entry = pending.begin(); entry != pending.end();) {
        if (entry->start >= until) break;
        ZSPRampSteps::Piece piece { entry->start,      std::min(entry->end, until),
                                    entry->startValue, entry->endValue,
                                    entry->id,         entry->lineEnd,
                                    entry->stepTime };
        if (entry->end > until && entry->end > entry->start)
            piece.endValue =
                entry->startValue + (entry->endValue - entry->startValue) *
                                        static_cast<float>((until - entry->start) / (entry->end - entry->start));
        ZSPRampSteps::forEachStep(piece, [&](double time, float value) { due.push_back({ time, entry->id, value }); });
        if (entry->end > until) {
            entry->startValue = piece.endValue;
            entry->start = until;
            ++entry;
        } else {
            entry = pending.erase(entry);
        }
    }
    std::stable_sort(due.begin(), due.end(), [](const Step& a, const Step& b) { return a.time < b.time; });
    for (const Step& step : due) scheduleParameter(step.time, step.id, step.value);
    std::stable_sort(pending.begin(), pending.end(),
                     [](const Pending& a, const Pending& b) { return a.start < b.start; });
}

// The stamp applies to the engine calls that follow on this thread: set, apply and reset
// stay together.
void ZSPFXDevice::scheduleParameter(double time, std::int32_t id, float value) {
    const std::int64_t stamp = time < 0.0 ? -1 : static_cast<std::int64_t>(time * ZSPMixerDevice::engineSampleRate());
    VE_setTimeStamp(stamp);
    playValue(id, value);
    VE_setTimeStamp(-1);
}

void ZSPFXDevice::playValue(std::int32_t id, float value) {
    AFxManager* manager = AFxManager::global();
    if (manager == nullptr) return;
    const int code = AFxManager::automationKindOf(id);
    const int slot = AFxManager::automationSlotOf(id);
    const int index = AFxManager::automationParameterOf(id);
    switch (code) {
    case ANEffect::codeSendParameter: manager->playSendParameter(value, slot, index); break;
    case ANEffect::codeSendProgram: manager->playSendFxProgram(value, slot); break;
    case ANEffect::codeMasterParameter:
        manager->playSendParameter(value, slot + AFxManager::firstMasterSendNumber, index);
        break;
    case ANEffect::codeMasterProgram:
        manager->playSendFxProgram(value, slot + AFxManager::firstMasterSendNumber);
        break;
    case ANEffect::codeInstrumentParameter: manager->playInstrumentParameter(value, slot, index); break;
    case ANEffect::codeInstrumentProgram: manager->playInstrumentProgram(value, slot); break;
    default:
        if (!isInsertCode(code)) break;
        if (index == 0)
            manager->playInsertProgram(code - ANEffect::codeFirstInsert, value, slot);
        else
            manager->playInsertParameter(code - ANEffect::codeFirstInsert, value, slot, index - 1);
        break;
    }
}

void ZSPFXDevice::cancelPending(const ANEffect* effect, std::int32_t parameter) {
    if (effect == nullptr) return;
    std::int32_t id = 0;
    switch (effect->getSlotKind()) {
    case ANEffect::slotSend: id = deviceId(ANEffect::codeSendParameter, effect->getSlot(), parameter); break;
    case ANEffect::slotMasterInsert: id = deviceId(ANEffect::codeMasterParameter, effect->getSlot(), parameter); break;
    case ANEffect::slotInstrument:
        id = deviceId(ANEffect::codeInstrumentParameter, effect->getSlot(), parameter);
        break;
    case ANEffect::slotChannelInsert:
        id = deviceId(ANEffect::codeFirstInsert + effect->getSlot() % insertCodes, effect->getEngineChannel(),
                      parameter + 1);
        break;
    default: return;
    }
    const FLockHolder hold(lock);
    std::erase_if(pending, [id](const Pending& entry) { return entry.id == id; });
}

void ZSPFXDevice::clear() {
    const FLockHolder hold(lock);
    pending.clear();
    for (UValue* value : touched) {
        value->unlockUserEdit();
        value->release();
    }
    touched.clear();
}

int ZSPFXDevice::getPendingCount() const {
    const FLockHolder hold(lock);
    return static_cast<int>(pending.size());
}

int ZSPFXDevice::getTouchedCount() const {
    const FLockHolder hold(lock);
    return static_cast<int>(touched.size());
}

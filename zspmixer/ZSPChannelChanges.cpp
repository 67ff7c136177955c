// What an engine mixer channel does when one of its values changes: the user's edit with
// its modifier keys and link group, and each change applied to the engine, the studio,
// the mixer device and the channel's automation.

#include "zspmixer/ZSPChannel.h"

#include "devices/PStudio.h"
#include "gui/application/UController.h"
#include "gui/values/UIntValue.h"
#include "gui/windows/UAlert.h"
#include "transport/TGTransport.h"
#include "zspdll/VE.h"
#include "zspmixer/ZSPBusValue.h"
#include "zspmixer/ZSPDeck.h"
#include "zspmixer/ZSPGainTable.h"
#include "zspmixer/ZSPInputPorts.h"
#include "zspmixer/ZSPInsertSlot.h"
#include "zspmixer/ZSPMeterFloatValue.h"
#include "zspmixer/ZSPMeterValue.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPMonitorState.h"
#include "zspmixer/ZSPPanValue.h"
#include "zspmixer/ZSPRecordState.h"
#include "zspmixer/ZSPVolumeValue.h"

#include <algorithm>
#include <utility>

namespace {

constexpr const char* stereoLimitText { "Can not switch to stereo. The audio track count is at the limit!" };
// VE_lockAutomation's form whenever the user or the link group touches Volume or Mute.
constexpr int lockOn { 1 };
constexpr int lockGainKind { 1 };

// Stops nested applications program-wide: a change applied while another one runs
// (a link group moving this channel back) is ignored.
int applyingDepth { 0 };
// Set by windows for the duration of changes they make for the user (GUI thread).
int forcedModifiers { 0 };

struct ApplyingScope {
    ApplyingScope() { ++applyingDepth; }
    ~ApplyingScope() { --applyingDepth; }
    ApplyingScope(const ApplyingScope&) = delete;
    ApplyingScope& operator=(const ApplyingScope&) = delete;
};

}  // namespace

int ZSPChannel::heldModifiers() {
    UController* controller = UController::get();
    return (controller != nullptr ? controller->pollModifiers() : 0) | forcedModifiers;
}

int ZSPChannel::forceModifiers(int bits) {
    return std::exchange(forcedModifiers, bits);
}

void ZSPChannel::update(CmObject* sender, FChangeMessage message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (value == nullptr || value->getClient() != this || value == getReadValue() || value == getWriteValue())
        return PMixerChannel::update(sender, message);
    setModified();
    userChanged(value, heldModifiers());
}

void ZSPChannel::userChanged(UValue* value, int modifiers) {
    const std::int32_t id = value->getTag();
    const bool shift = modifiers & UController::shiftBit;
    const bool alt = modifiers & UController::altBit;
    if ((modifiers & UController::controlBit) && isCopiedToAll(id)) return copyToAllChannels(id, shift);
    if (id == soloId && switchedOn(*value) && !value->isUserEditLocked()) select->userSetValue(1);
    if (id == selectId) return userSelected(shift, alt);
    if (id == recordEnableId) {
        const int choice = value->getValue();
        valueChanged(value, -1.0, false);
        value->setValue(choice);
        return groupValueSet(value, -1.0);
    }
    groupValueSet(value, transportSeconds());
    passToLinkGroup(value, shift, alt);
}

bool ZSPChannel::isCopiedToAll(std::int32_t id) {
    return id == outputId || inRange(id, insertEffectFirstId, insertSlotCount) ||
           inRange(id, insertActiveFirstId, insertSlotCount);
}

// Every channel of the mixer (only the selected ones with Shift) takes the value, at once.
void ZSPChannel::copyToAllChannels(std::int32_t id, bool selectedOnly) {
    auto* mixer = dynamic_cast<ZSPMixerDevice*>(getDevice());
    UValue* source = getParameter(id);
    if (mixer == nullptr) return groupValueSet(source, -1.0);
    for (int i = 0; i < mixer->getNumChannels(); ++i) {
        ZSPChannel* channel = mixer->channelAt(i);
        if (selectedOnly && !switchedOn(*channel->select)) continue;
        UValue* target = channel->getParameter(id);
        target->setValue(source->getValue());
        channel->groupValueSet(target, -1.0);
    }
}

void ZSPChannel::userSelected(bool shift, bool alt) {
    auto* mixer = dynamic_cast<ZSPMixerDevice*>(getDevice());
    if (switchedOn(*select)) {
        if (shift) return;
        if (mixer != nullptr) mixer->selectChannel(this);
        if (getMixerGroup() != nullptr) valueChanged(select.get(), -1.0, alt);
        return;
    }
    if (!shift && mixer != nullptr) mixer->selectChannel(this);
}

// Which changes the link group hears, and whether they re-base this channel alone.
void ZSPChannel::passToLinkGroup(UValue* value, bool shift, bool alt) {
    if (getMixerGroup() == nullptr) return;
    const std::int32_t id = value->getTag();
    if (id == volumeId) return valueChanged(value, -1.0, alt);
    const bool aloneByEither = shift || alt;
    static constexpr std::int32_t switchIds[] { muteId, soloId,       sendBypassId,   monitorId,
                                                clipId, meterInputId, insertBypassId, eqBypassId };
    for (std::int32_t single : switchIds)
        if (id == single) return valueChanged(value, -1.0, aloneByEither);
    for (std::int32_t first : { eqTypeFirstId, eqEnableFirstId, eqGainFirstId, eqFreqFirstId, eqQFirstId })
        if (inRange(id, first, bandCount)) return valueChanged(value, -1.0, aloneByEither);
    for (std::int32_t first : { sendEnableFirstId, sendLevelFirstId, sendPreFirstId, sendBusFirstId })
        if (inRange(id, first, sendCount) && !aloneByEither) return valueChanged(value, -1.0, false);
}

void ZSPChannel::groupValueSet(UValue* value, double time) {
    if (applyingDepth > 0) return;
    ApplyingScope scope;
    const std::int32_t id = value->getTag();
    if (!applyOwnChange(id, time)) sendOwnParameter(id, now);
    if (isRecordedChange(id)) recordParameter(time, id, value->getNormalized(), value->isUserEditLocked());
}

// The reactions beyond sending a parameter; false when the id has none of its own.
bool ZSPChannel::applyOwnChange(std::int32_t id, double time) {
    switch (id) {
    case nameId: return applyName(), true;
    case volumeId: return applyVolume(), true;
    case muteId: return requestMute(), true;
    case soloId: return applySoloClick(), true;
    case effectActiveId: return toggleBypassOrSelect(*effectActive, *sendBypass, sendBypassId), true;
    case eqActiveId: return toggleBypassOrSelect(*eqActive, *eqBypass, eqBypassId), true;
    case insertId: return toggleBypassOrSelect(*insert, *insertBypass, insertBypassId), true;
    case recordEnableId: return applyRecordEnable(), true;
    case stereoId: return applyStereo(), true;
    case clipId: return resetMeters(), true;
    case inputId: return applyInput(), true;
    case monitorId: return applyMonitor(), true;
    case outputId: return routeOutput(), true;
    default: break;
    }
    if (inRange(id, sendEnableFirstId, sendCount)) rememberSendEnable(id - sendEnableFirstId);
    if (inRange(id, sendBusFirstId, sendCount)) return routeSend(id - sendBusFirstId), true;
    if (inRange(id, insertEffectFirstId, insertSlotCount) && time > 0) insertSlots[id - insertEffectFirstId]->save();
    return false;
}

bool ZSPChannel::isRecordedChange(std::int32_t id) {
    static constexpr std::int32_t recorded[] { volumeId, panId, panFrontRearId, muteId, sendBypassId, eqBypassId };
    for (std::int32_t single : recorded)
        if (id == single) return true;
    for (std::int32_t first : { eqEnableFirstId, eqGainFirstId, eqFreqFirstId, eqQFirstId })
        if (inRange(id, first, bandCount)) return true;
    return inRange(id, sendLevelFirstId, sendCount) || inRange(id, sendPreFirstId, sendCount);
}

// Where a change made now takes effect: while the engine plays, its position, the clock the
// parameter feeder schedules automation by. The transport's position moves in steps on its
// timer's ticks and runs ahead of the engine, so points timed by it would play back late.
double ZSPChannel::transportSeconds() {
    const ZSPDeck* deck = ZSPDeck::global();
    if (deck != nullptr && deck->isEngineOpen() && deck->isRunning()) return deck->transportSeconds();
    const TGTransport* transport = TGTransport::get();
    return transport != nullptr ? transport->getPositionSeconds() : -1.0;
}

// With Alt, when the channel has a window or none is open, the channel's own window comes
// (a new one only when it has none; to the front without Alt); otherwise the open one turns
// to this channel. Either way the channel is selected.
void ZSPChannel::openSettingsFromClick(bool alt) {
    auto* mixer = dynamic_cast<ZSPMixerDevice*>(getDevice());
    SettingsWindows* windows = getSettingsWindows();
    if (windows != nullptr) {
        CmObject* open = windows->first();
        if (alt || settingsWindow != nullptr || open == nullptr) {
            if (settingsWindow == nullptr)
                windows->open(this);
            else if (!alt)
                windows->show(settingsWindow, this);
        } else {
            windows->show(open, this);
        }
    }
    if (mixer != nullptr) mixer->selectChannel(this);
}

void ZSPChannel::applyName() {
    if (settingsWindow != nullptr && getSettingsWindows() != nullptr) getSettingsWindows()->retitle(settingsWindow);
    nameSubmixerBusses();
    nameRecordings();
    if (auto* mixer = dynamic_cast<ZSPMixerDevice*>(getDevice())) mixer->changed(UValue::valueChanged);
}

// The next take is named after the channel as it is named now, not as it was when the deck
// last numbered the channels. A channel the deck has not numbered yet names nothing.
void ZSPChannel::nameRecordings() const {
    if (kind != audioKind || isSubmixer()) return;
    ZSPDeck* deck = ZSPDeck::global();
    if (deck != nullptr && deck->channelOnNumber(channelNumber) == this)
        deck->setRecordName(channelNumber, name->getText().getChars());
}

void ZSPChannel::lockGainAutomation() const {
    VE_lockAutomation(lockOn, lockGainKind, channelNumber, 0);
    if (isStereo()) VE_lockAutomation(lockOn, lockGainKind, channelNumber ^ 1, 0);
}

void ZSPChannel::applyVolume() {
    lockGainAutomation();
    ZSPGainTable::instance().setVolume(now, channelNumber, volume->getValue());
    if (!volume->isUserEditLocked()) resetMeters();
}

void ZSPChannel::resetMeters() {
    peak->setFloat(0.0f);
    clip->setValue(0);
    meters[1]->setValue(0);
    meters[3]->setValue(0);
}

// Alt toggles the channel's exemption from solo and leaves Solo off; a plain click on an
// exempt channel ends the exemption.
void ZSPChannel::applySoloClick() {
    PStudio* studio = PStudio::get();
    if (heldModifiers() & UController::altBit) {
        const bool exempt = !switchedOn(*soloDefeat);
        if (studio != nullptr) studio->setSoloExempt(getSoloState(), exempt);
        soloDefeat->setValue(exempt);
        solo->setValue(0);
    } else if (switchedOn(*soloDefeat)) {
        if (studio != nullptr) studio->setSoloExempt(getSoloState(), false);
        soloDefeat->setValue(0);
        solo->changed(UValue::valueChanged);
    }
    requestSolo();
}

// The indicator buttons: with Ctrl or the right mouse button their bypass toggles; a plain
// click would open the settings window, which is not built, so it only selects the channel.
void ZSPChannel::toggleBypassOrSelect(UValue& indicator, UValue& bypass, std::int32_t bypassId) {
    UController* controller = UController::get();
    const bool rightClick = controller != nullptr && (controller->getClickButton() & UController::rightButton);
    if ((heldModifiers() & UController::controlBit) || rightClick) {
        bypass.setValue(!switchedOn(bypass));
        sendOwnParameter(bypassId, now);
        if (isRecordedChange(bypassId)) recordParameter(transportSeconds(), bypassId, bypass.getNormalized(), false);
    } else {
        openSettingsFromClick(heldModifiers() & UController::altBit);
    }
    refreshIndicators();
    refreshInsert();
    indicator.changed(UValue::valueChanged);
}

// The deck arms: it makes the record file, arms the engine and tells the track. Its own
// showing of the arming comes back here and finds nothing to do.
void ZSPChannel::applyRecordEnable() {
    if (kind != audioKind) return;
    const bool on = switchedOn(*recordEnable);
    ZSPDeck* deck = ZSPDeck::global();
    if (deck && deck->isRecordEnabled(channelNumber) == on) return;
    if (!deck || !deck->setRecordEnable(channelNumber, on)) recordEnable->setValue(0);
}

void ZSPChannel::applyStereo() {
    const bool on = switchedOn(*stereo);
    if (ZSPRecordState::instance().isRecording()) {
        stereo->setValue(ZSPMonitorState::instance().isStereoLinked(channelNumber));
        return;
    }
    if (on && !isSubmixer() && freeAudioChannels() < 2) {
        UAlert::show(stereoLimitText);
        stereo->setValue(0);
        return;
    }
    // On the deck a pair starts on an even number: a channel the new width moves is sent to
    // the engine once the deck has numbered the channels again.
    ZSPDeck* deck = isSubmixer() ? nullptr : ZSPDeck::global();
    if (deck && deck->renumberForWidth(this)) return;
    setStereoInEngine(on);
    ZSPMonitorState::instance().setStereoLinked(channelNumber, on);
    if (pannerKind->getValue() == 0) ZSPGainTable::instance().setPan(now, channelNumber, pan->getValue());
}

int ZSPChannel::freeAudioChannels() const {
    const auto* mixer = dynamic_cast<const ZSPMixerDevice*>(getDevice());
    if (mixer == nullptr) return ZSPMixerDevice::maxAudioChannels;
    return ZSPMixerDevice::maxAudioChannels - mixer->getAudioChannelCount();
}

void ZSPChannel::applyMonitor() {
    switchMonitor(switchedOn(*monitor));
    if (ZSPMonitorState::instance().isMonitored(channelNumber) == switchedOn(*monitor))
        switchInputMeter(switchedOn(*monitor));
    if (auto* mixer = dynamic_cast<ZSPMixerDevice*>(getDevice())) mixer->changed(UValue::valueChanged);
}

void ZSPChannel::rememberSendEnable(int send) {
    if (switchedOn(*sendBypass)) return;
    const auto bit = static_cast<std::uint16_t>(1u << send);
    sendEnableBits = switchedOn(*sendEnable[send]) ? (sendEnableBits | bit) : (sendEnableBits & ~bit);
}

// While a channel records the input stays; with Ctrl alone every channel of the mixer gets
// an input in turn.
void ZSPChannel::applyInput() {
    ZSPInputPorts* ports = ZSPMonitorState::instance().getPorts();
    if (ports == nullptr) return;
    if (ZSPRecordState::instance().isRecording()) {
        const int current = std::max(ports->inputOf(channelNumber), 0);
        input->setValue(isStereo() ? current / 2 : current);
        return;
    }
    auto* mixer = dynamic_cast<ZSPMixerDevice*>(getDevice());
    if (heldModifiers() == UController::controlBit && mixer != nullptr) {
        spreadInputs(*mixer, *ports);
    } else {
        const int choice = input->getValue();
        takeInput(*ports, isStereo() ? 2 * choice : choice);
    }
    if (mixer != nullptr) mixer->changed(UValue::valueChanged);
}

void ZSPChannel::spreadInputs(ZSPMixerDevice& mixer, ZSPInputPorts& ports) {
    const int count = ports.activeInputCount();
    if (count <= 0) return;
    for (int i = 0; i < mixer.getNumChannels(); ++i) {
        ZSPChannel* channel = mixer.channelAt(i);
        if (channel->kind != audioKind) continue;
        const bool pair = channel->isStereo();
        int first = channel->channelNumber % count;
        if (pair) first &= ~1;
        channel->takeInput(ports, first);
        channel->input->setValue(pair ? first / 2 : first);
    }
}

void ZSPChannel::takeInput(ZSPInputPorts& ports, int first) {
    ZSPMonitorState& monitorState = ZSPMonitorState::instance();
    const int count = isStereo() ? 2 : 1;
    for (int side = 0; side < count; ++side) {
        ports.setInput(channelNumber + side, first + side);
        monitorState.inputChanged(channelNumber + side, first + side);
    }
    switchInputMeter(switchedOn(*meterInput));
}

void ZSPChannel::announcePan() {
    pan->changed(UValue::valueChanged);
}

#include "remote/cs10/PJlcRemote.h"

#include "collect/FClass.h"
#include "collect/FClock.h"
#include "collect/FInitializer.h"
#include "collect/FSharedHolder.h"
#include "devices/PChannel.h"
#include "devices/PDevice.h"
#include "devices/PPort.h"
#include "devices/PStudio.h"
#include "gui/application/UController.h"
#include "gui/values/UValue.h"
#include "midi/PMidiEvent.h"
#include "midi/PSysexEvent.h"
#include "program/PComponentRegistry.h"
#include "transport/TGTransport.h"
#include "transport/TTime.h"
#include "transport/TransportDevice.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(PJlcRemote, PMidiRemote, 0)

namespace {

constexpr int jlcDeviceCategory { 0 };
constexpr std::int32_t jlcUnlimitedInstances { 0x7fffffff };

constexpr std::int32_t jlcTag(char a, char b, char c, char d) {
    return (std::int32_t(a) << 24) | (std::int32_t(b) << 16) | (std::int32_t(c) << 8) | std::int32_t(d);
}

// The knobs' parameters of the selected channel, in the order of knobValues.
constexpr std::int32_t jlcKnobTags[PJlcRemote::knobCount] {
    jlcTag('F', 'X', 'G', '0'), jlcTag('F', 'X', 'G', '1'), PJlcRemote::panTag,
    jlcTag('E', 'Q', 'G', '1'), jlcTag('E', 'Q', 'F', '1'), jlcTag('E', 'Q', 'Q', '1'),
};

// Keys of the surface: the first data byte of whatever message it sends.
enum JlcKey : int {
    jlcFirstStripKey = 0x00,
    jlcModeKey = 0x08,
    jlcShiftKey = 0x09,
    jlcFirstFunctionKey = 0x0A,
    jlcLastFunctionKey = 0x12,
    jlcRewindKey = 0x13,
    jlcForwardKey = 0x14,
    jlcStopKey = 0x15,
    jlcStartKey = 0x16,
    jlcRecordKey = 0x17,
    jlcWheel1Key = 0x18,
    jlcWheel2Key = 0x19,
    jlcUpKey = 0x1A,
    jlcDownKey = 0x1B,
    jlcLeftKey = 0x1C,
    jlcRightKey = 0x1D,
    jlcFirstFader = 0x40,
    jlcFirstKnob = 0x48,
    jlcLastKnob = 0x4D,
    jlcJogWheel = 0x60,
};

// Knob bytes 0x48-0x4D in the order of knobValues: EQ gain, frequency, quality, send 1, send 2, pan.
constexpr int jlcKnobOfByte[] { 3, 4, 5, 0, 1, 2 };

// The assignable keys and the commands they start with.
const PRemote::ButtonDefault jlcButtonTable[] {
    { "F5", "Edit", "Cut" },
    { "F6", "Edit", "Copy" },
    { "F7", "Edit", "Paste" },
    { "F8", "Transport", "Set Left Locator" },
    { "F9", "Transport", "Set Right Locator" },
    { "F1+Shift", "", "" },
    { "F2+Shift", "", "" },
    { "F3+Shift", "", "" },
    { "F4+Shift", "", "" },
    { "F5+Shift", "", "" },
    { "F6+Shift", "", "" },
    { "F7+Shift", "", "" },
    { "F8+Shift", "", "" },
    { "F9+Shift", "", "" },
    { "Left", "", "" },
    { "Right", "", "" },
    { "Up", "", "" },
    { "Down", "", "" },
    { "Up+Shift", "", "" },
    { "Down+Shift", "", "" },
    { "Left+Shift", "", "" },
    { "Right+Shift", "", "" },
    { "Wheel1", "Transport", "Nudge Down" },
    { "Wheel2", "Transport", "Nudge Up" },
    { "Wheel1+Shift", "", "" },
    { "Wheel2+Shift", "", "" },
    { "Rewind+Shift", "Transport", "Return to Zero" },
    { "Forward+Shift", "Transport", "Goto End" },
    { "Stop+Shift", "", "" },
    { "Start+Shift", "", "" },
    { "Record+Shift", "", "" },
};
static_assert(std::size(jlcButtonTable) == 31);

CmObject* makeJlcRemote(CmObject*) {
    return new PJlcRemote;
}

// After the generic remote's, which stays first among the device classes.
const FInitializer jlcRemoteStartUp(&PJlcRemote::startUp, "PJlcRemote", "PUniRemote");

bool jlcIsOn(const UValue* value) {
    return value && value->getValue() != 0;
}

// Locked for user edit and passed through the user path once, so that automation records from here.
void jlcTouch(UValue& value) {
    if (value.isUserEditLocked()) return;
    value.lockUserEdit();
    value.userSetValue(value.getValue());
}

void jlcToggle(UValue& value) {
    value.userSetValue(value.getValue() != 0 ? 0 : 1);
}

void jlcLetGo(UValue* value) {
    if (!value || !value->isUserEditLocked()) return;
    value->unlockUserEdit();
    value->userSetValue(value->getValue());
}

}  // namespace

bool PJlcRemote::startUp() {
    PComponentRegistry* registry = PComponentRegistry::get();
    if (registry && !registry->contains(jlcDeviceCategory, remoteName))
        registry->registerComponent(jlcDeviceCategory, remoteName, jlcUnlimitedInstances, &makeJlcRemote);
    return true;
}

PJlcRemote::PJlcRemote() : PMidiRemote(remoteName) {
    static_assert(std::size(jlcButtonTable) == std::tuple_size_v<decltype(buttons)>);
    addCommandButtons(buttons.data(), jlcButtonTable, static_cast<int>(buttons.size()));
}

PJlcRemote::~PJlcRemote() {
    unbindAll();
    dropTransport();
    dropMixer();
}

double PJlcRemote::clockNow() const {
    const TGTransport* transport = TGTransport::get();
    return transport ? transport->getClockNow() : static_cast<double>(readMonotonicNanoseconds()) * 1e-9;
}

bool PJlcRemote::activate() {
    if (isActive()) return true;
    PMidiRemote::activate();
    takeTransport();
    takeMixer();
    return true;
}

bool PJlcRemote::deactivate() {
    if (!isActive()) return true;
    releaseTouches();
    unbindAll();
    dropTransport();
    dropMixer();
    return PMidiRemote::deactivate();
}

void PJlcRemote::refreshParameters() {
    bank = 0;
    shiftHeld = 0;
    selectedStrip = 0;
    refreshStrips();
    runLampTest();
    setStripMode(soloMode);
}

void PJlcRemote::takeTransport() {
    PStudio* studio = PStudio::get();
    PDevice* transport = studio ? studio->findDeviceByName(transportName) : nullptr;
    if (!transport) return;
    transportValues[startKey] = transport->getParameter(startTag);
    transportValues[forwardKey] = transport->getParameter(forwardTag);
    transportValues[rewindKey] = transport->getParameter(rewindTag);
    observe(transportValues[stopKey], transport->getParameter(stopTag));
    observe(transportValues[recordKey], transport->getParameter(recordTag));
}

void PJlcRemote::dropTransport() {
    forget(transportValues[stopKey]);
    forget(transportValues[recordKey]);
    transportValues.fill(nullptr);
}

void PJlcRemote::takeMixer() {
    PStudio* studio = PStudio::get();
    mixer = studio ? studio->findDeviceByName(mixerName) : nullptr;
    if (!mixer) return;
    mixer->addDependent(this);
    observe(selectValue, mixer->getParameter(selectedChannelTag));
}

void PJlcRemote::dropMixer() {
    forget(selectValue);
    if (mixer) mixer->removeDependent(this);
    mixer = nullptr;
}

void PJlcRemote::observe(UValue*& slot, UValue* value) {
    forget(slot);
    slot = value;
    if (slot) slot->addDependent(this);
}

void PJlcRemote::forget(UValue*& slot) {
    if (slot) slot->removeDependent(this);
    slot = nullptr;
}

void PJlcRemote::unbindAll() {
    for (Strip& strip : strips) {
        strip.volume = nullptr;
        forget(strip.solo);
        forget(strip.mute);
        forget(strip.record);
    }
    knobValues.fill(nullptr);
}

void PJlcRemote::refreshStrips() {
    releaseTouches();
    unbindAll();
    for (int i = 0; i < stripCount && mixer; ++i) {
        const PChannel* channel = mixer->getChannel(bank * stripCount + i);
        if (!channel) continue;
        strips[i].volume = channel->getParameter(volumeTag);
        observe(strips[i].solo, channel->getParameter(soloTag));
        observe(strips[i].mute, channel->getParameter(muteTag));
        observe(strips[i].record, channel->getParameter(recordEnableTag));
    }
    bindKnobs();
    sendStripLamps();
}

void PJlcRemote::bindKnobs() {
    const PChannel* channel = mixer ? mixer->getChannel(bank * stripCount + selectedStrip) : nullptr;
    for (int k = 0; k < knobCount; ++k) knobValues[k] = channel ? channel->getParameter(jlcKnobTags[k]) : nullptr;
}

void PJlcRemote::releaseTouches() {
    for (const Strip& strip : strips) {
        jlcLetGo(strip.volume);
        jlcLetGo(strip.solo);
        jlcLetGo(strip.mute);
        jlcLetGo(strip.record);
    }
    for (UValue* knob : knobValues) jlcLetGo(knob);
}

void PJlcRemote::update(CmObject* sender, FChangeMessage message) {
    if (!sender || sender == this) return;
    if (sender == mixer) {
        releaseTouches();
        if (message == UValue::valueDestroyed) {
            unbindAll();
            dropMixer();
        } else {
            refreshStrips();
        }
        return;
    }
    if (!sender->isKindOf("UValue")) return;
    auto* value = static_cast<UValue*>(sender);
    if (message == UValue::valueDestroyed) {
        for (UValue** slot : { &selectValue, &transportValues[stopKey], &transportValues[recordKey] })
            if (*slot == value) forget(*slot);
        for (Strip& strip : strips)
            for (UValue** slot : { &strip.solo, &strip.mute, &strip.record })
                if (*slot == value) forget(*slot);
        return;
    }
    if (message != UValue::valueChanged) return;
    if (value == transportValues[recordKey]) {
        sendLamp(recordLamp, jlcIsOn(value));
    } else if (value == transportValues[stopKey]) {
        if (jlcIsOn(value)) releaseTouches();
    } else if (value == selectValue) {
        bank = value->getValue() / stripCount;
        selectedStrip = value->getValue() % stripCount;
        refreshStrips();
    } else {
        for (int i = 0; i < stripCount; ++i) {
            const bool shown = (stripMode == soloMode && value == strips[i].solo) ||
                               (stripMode == muteMode && value == strips[i].mute) ||
                               (stripMode == recordMode && value == strips[i].record);
            if (shown) sendLamp(i, jlcIsOn(value));
        }
    }
}

void PJlcRemote::handleMidiInput(PMidiEvent* event) {
    if (!event || event->getStatus() >= PMidiEvent::firstSystemType) return;
    handleKey(event->getData1(), event->getData2());
}

void PJlcRemote::handleKey(int key, int value) {
    if (key >= jlcFirstStripKey && key < jlcFirstStripKey + stripCount) return handleStripKey(key, value);
    if (key >= jlcFirstFader && key < jlcFirstFader + stripCount) return handleFader(key - jlcFirstFader, value);
    if (key >= jlcFirstKnob && key <= jlcLastKnob) return handleKnob(jlcKnobOfByte[key - jlcFirstKnob], value);
    if (key >= jlcFirstFunctionKey && key <= jlcLastFunctionKey)
        return handleFunctionKey(key - jlcFirstFunctionKey, value);
    if (key >= jlcRewindKey && key <= jlcRecordKey) return handleTransportKey(key, value);
    const bool shift = shiftHeld != 0;
    switch (key) {
    case jlcModeKey:
        if (value != 0) setStripMode((stripMode + 1) % modeCount);
        return;
    case jlcShiftKey: return handleShift(value);
    case jlcJogWheel: return handleJog(value);
    case jlcWheel1Key: return pressCommand(shift ? "Wheel1+Shift" : "Wheel1", value != 0);
    case jlcWheel2Key: return pressCommand(shift ? "Wheel2+Shift" : "Wheel2", value != 0);
    // Shifted, the cursor keys run the shifted commands in this crossed order.
    case jlcLeftKey: return pressCommand(shift ? "Up+Shift" : "Left", value != 0);
    case jlcRightKey: return pressCommand(shift ? "Down+Shift" : "Right", value != 0);
    case jlcUpKey: return pressCommand(shift ? "Left+Shift" : "Up", value != 0);
    case jlcDownKey: return pressCommand(shift ? "Right+Shift" : "Down", value != 0);
    default: return;
    }
}

void PJlcRemote::handleTransportKey(int key, int value) {
    const bool shift = shiftHeld != 0;
    const bool pressed = value != 0;
    switch (key) {
    case jlcRewindKey:
    case jlcForwardKey: {
        if (shift) {
            if (pressed) pressCommand(key == jlcRewindKey ? "Rewind+Shift" : "Forward+Shift", true);
            return;
        }
        if (UValue* held = transportValues[key == jlcRewindKey ? rewindKey : forwardKey])
            held->userSetValue(pressed ? 1 : 0);
        return;
    }
    case jlcStopKey:
    case jlcStartKey: {
        if (!pressed) return;
        if (shift) return pressCommand(key == jlcStopKey ? "Stop+Shift" : "Start+Shift", true);
        if (UValue* target = transportValues[key == jlcStopKey ? stopKey : startKey]) target->userSetValue(1);
        return;
    }
    default:
        if (!pressed) return;
        if (shift) return pressCommand("Record+Shift", true);
        if (UValue* record = transportValues[recordKey]) jlcToggle(*record);
        return;
    }
}

void PJlcRemote::handleShift(int value) {
    shiftHeld = value;
    if (value == 0) {
        sendLamp(nullBelowLamp, false);
        sendLamp(nullAboveLamp, false);
    }
    if (UController* controller = UController::get()) controller->setModifierFlag(UController::shiftBit, value != 0);
}

void PJlcRemote::handleFunctionKey(int index, int value) {
    constexpr int bankKeys { 4 };
    if (index < bankKeys && shiftHeld == 0) {
        bank = index;
        refreshStrips();
        return;
    }
    if (value == 0) return;
    const std::string name = "F" + std::to_string(index + 1) + (shiftHeld != 0 ? "+Shift" : "");
    pressCommand(name.c_str(), true);
}

void PJlcRemote::handleStripKey(int strip, int value) {
    if (value == 0) return;
    Strip& target = strips[strip];
    switch (stripMode) {
    case soloMode:
    case muteMode:
        if (UValue* held = stripMode == soloMode ? target.solo : target.mute) {
            jlcTouch(*held);
            jlcToggle(*held);
        }
        return;
    case recordMode:
        if (target.record) jlcToggle(*target.record);
        return;
    default:
        selectedStrip = strip;
        if (selectValue) selectValue->userSetValue(strip + stripCount * bank);
        // The selection's own notification comes later, through the idle loop.
        bindKnobs();
        sendStripLamps();
        return;
    }
}

void PJlcRemote::handleFader(int strip, int value) {
    UValue* volume = strips[strip].volume;
    if (!volume) return;
    if (shiftHeld != 0) {
        showNull(volume->getValue() >> 8, value);
        return;
    }
    jlcTouch(*volume);
    volume->userSetValue((value << 8) | value);
}

void PJlcRemote::handleKnob(int knob, int value) {
    UValue* target = knobValues[knob];
    if (!target) return;
    const std::int64_t span = std::int64_t(target->getMax()) - target->getMin();
    if (shiftHeld != 0) {
        // Measured from the bottom of the range, as the knob sets it.
        if (span > 0) showNull(static_cast<int>((target->getValue() - target->getMin()) * 127 / span), value);
        return;
    }
    jlcTouch(*target);
    target->userSetValue(static_cast<int>(target->getMin() + span * value / 127));
}

// The null lamps say on which side of the value the control stands; both light within one step.
void PJlcRemote::showNull(int current, int wanted) {
    sendLamp(nullBelowLamp, !(current < wanted - 1));
    sendLamp(nullAboveLamp, !(wanted + 1 < current));
}

void PJlcRemote::handleJog(int value) {
    TransportDevice* transport = TransportDevice::get();
    if (!transport) return;
    const int step = value >= 64 ? -(128 - value) * (128 - value) : value * value;
    if (transport->isRunning()) transport->stop();
    TTime position = transport->getPosition();
    position.setValue(std::max(0.0, position.getValue() + step * jogUnit));
    transport->showPosition(position);
}

void PJlcRemote::pressCommand(const char* name, bool pressed) {
    if (!pressed) return;
    if (PRemoteCommandButton* button = findButton(name)) button->press(true);
}

PRemoteCommandButton* PJlcRemote::findButton(const char* name) {
    for (PRemoteCommandButton& button : buttons)
        if (button.getName() == name) return &button;
    return nullptr;
}

void PJlcRemote::setStripMode(int mode) {
    sendLamp(firstModeLamp - stripMode, false);
    stripMode = mode;
    sendLamp(firstModeLamp - stripMode, true);
    sendStripLamps();
}

void PJlcRemote::sendStripLamps() {
    for (int i = 0; i < stripCount; ++i) {
        if (stripMode == selectMode) {
            sendLamp(i, i == selectedStrip);
            continue;
        }
        const Strip& strip = strips[i];
        const UValue* shown = stripMode == soloMode ? strip.solo : (stripMode == muteMode ? strip.mute : strip.record);
        if (shown) sendLamp(i, jlcIsOn(shown));
    }
}

void PJlcRemote::sendLamp(int lamp, bool on) {
    PPort* output = getOutput(0);
    if (!output) return;
    const std::uint8_t bytes[] {
        0xF0, 0x15, 0x15, 0x00, static_cast<std::uint8_t>(lamp & dataMask), static_cast<std::uint8_t>(on ? lampOn : 0),
        0xF7
    };
    FSharedHolder<PMidiEvent> event(new PSysexEvent(bytes, static_cast<int>(std::size(bytes))));
    event->setSource(this);
    if (lampsFreeAt > 0.0 && clockNow() < lampsFreeAt) event->setStart(lampsFreeAt);
    output->deliver(event.get());
}

// The output queue sends each message at its start, so the test takes no time here.
void PJlcRemote::runLampTest() {
    const double begin = std::max(clockNow(), lampsFreeAt);
    lampsFreeAt = 0.0;
    PPort* output = getOutput(0);
    for (int step = 0; step < 2 * lampTestCount && output; ++step) {
        const std::uint8_t bytes[] { 0xF0,
                                     0x15,
                                     0x15,
                                     0x00,
                                     static_cast<std::uint8_t>(step / 2),
                                     static_cast<std::uint8_t>(step % 2 == 0 ? lampOn : 0),
                                     0xF7 };
        FSharedHolder<PMidiEvent> event(new PSysexEvent(bytes, static_cast<int>(std::size(bytes))));
        event->setSource(this);
        event->setStart(begin + step * lampTestStep);
        output->deliver(event.get());
    }
    lampsFreeAt = begin + 2 * lampTestCount * lampTestStep;
}

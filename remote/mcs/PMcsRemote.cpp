#include "remote/mcs/PMcsRemote.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "devices/PChannel.h"
#include "devices/PStudio.h"
#include "gui/values/UValue.h"
#include "midi/PMidiEvent.h"
#include "midi/PSysexEvent.h"
#include "program/PComponentRegistry.h"
#include "remote/mcs/POrbiterJoystick.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(PMcsRemote, PMidiRemote, 0)

namespace {

constexpr std::int32_t mcsUnlimitedInstances { 0x7fffffff };
constexpr int mcsDeviceCategory { 0 };
constexpr std::uint8_t mcsManufacturer { 0x15 };
constexpr std::uint8_t mcsModel { 0x25 };
constexpr std::uint8_t mcsConfigurationMessage { 0x03 };
// F0 15 25 03 b4 b5 b6 b7 b8 b9: the shortest configuration message.
constexpr int mcsConfigurationLength { 10 };
constexpr int mcsJoystickBit { 0x04 };
constexpr int mcsControllerType { 0xB0 };

// Volume steps per fader byte below unity and above it.
constexpr int mcsLowStep { 281 };
constexpr int mcsHighStep { 197 };
constexpr int mcsHighBase { 7732 };

constexpr PRemote::ButtonDefault mcsButtons[] {
    { "F1", "Edit", "Cut" },
    { "F2", "Edit", "Copy" },
    { "F3", "Edit", "Paste" },
    { "F4", "Edit", "Delete" },
    { "F5", "", "" },
    { "F6", "", "" },
    { "F7", "", "" },
    { "F8", "", "" },
    { "F1+Shift", "", "" },
    { "F2+Shift", "", "" },
    { "F3+Shift", "", "" },
    { "F4+Shift", "", "" },
    { "F5+Shift", "", "" },
    { "F6+Shift", "", "" },
    { "F7+Shift", "", "" },
    { "F8+Shift", "", "" },
    { "W1", "", "" },
    { "W2", "", "" },
    { "W3", "", "" },
    { "W4", "", "" },
    { "W5", "", "" },
    { "W6", "", "" },
    { "W7", "", "" },
    { "W1+Shift", "", "" },
    { "W2+Shift", "", "" },
    { "W3+Shift", "", "" },
    { "W4+Shift", "", "" },
    { "W5+Shift", "", "" },
    { "W6+Shift", "", "" },
    { "W7+Shift", "", "" },
    { "M1", "Transport", "To Left Locator" },
    { "M2", "Transport", "To Right Locator" },
    { "M3", "Transport", "To Marker 3" },
    { "M4", "Transport", "To Marker 4" },
    { "M5", "Transport", "To Marker 5" },
    { "M1+Shift", "Transport", "Set Left Locator" },
    { "M2+Shift", "Transport", "Set Right Locator" },
    { "M3+Shift", "Transport", "Set Marker 3" },
    { "M4+Shift", "Transport", "Set Marker 4" },
    { "M5+Shift", "Transport", "Set Marker 5" },
};
static_assert(std::size(mcsButtons) == 40);

CmObject* makeMcsRemote(CmObject*) {
    return new PMcsRemote;
}

// After the generic remote's, which stays first among the device classes.
const FInitializer mcsStartUp(&PMcsRemote::startUp, PMcsRemote::startUpHookName, "PUniRemote");

}  // namespace

bool PMcsRemote::startUp() {
    if (PComponentRegistry* registry = PComponentRegistry::get())
        registry->registerComponent(mcsDeviceCategory, componentName, mcsUnlimitedInstances, &makeMcsRemote);
    return true;
}

int PMcsRemote::volumeFromFader(int faderByte) {
    return faderByte < unityFaderByte ? mcsLowStep * faderByte : mcsHighStep * faderByte + mcsHighBase;
}

int PMcsRemote::faderFromVolume(int volume) {
    if (volume == unityVolume) return unityFaderByte;
    const int fader =
        volume < unityVolume ? volume / mcsLowStep : (volume - unityVolume) / mcsHighStep + unityFaderByte;
    return std::clamp(fader, 0, 127);
}

PMcsRemote::PMcsRemote() : PMidiRemote(componentName) {
    addCommandButtons(commandButtons.data(), mcsButtons, static_cast<int>(std::size(mcsButtons)));
}

PMcsRemote::~PMcsRemote() {
    dropDevices();
    letGoStrips();
    letGoKnobs();
    if (orbiter) orbiter->detachOwner();
}

UValue* PMcsRemote::getVolumeValue(int strip) const {
    return strip >= 0 && strip < maxStrips ? strips[static_cast<std::size_t>(strip)].volume.get() : nullptr;
}

UValue* PMcsRemote::getKnobValue(int knob) const {
    return knob >= 0 && knob < knobCount ? knobValues[static_cast<std::size_t>(knob)].get() : nullptr;
}

bool PMcsRemote::activate() {
    if (isActive()) return true;
    bank = 0;
    stripCount = 8;
    configWord = configB6 = configB7 = configB8 = configOptions = 0;
    faderGroup = 0;
    PMidiRemote::activate();
    findDevices();
    refreshStrips();
    return true;
}

bool PMcsRemote::deactivate() {
    if (!isActive()) return true;
    for (auto& value : transportValues)
        if (value) value->removeDependent(this);
    releaseTouches();
    letGoStrips();
    letGoKnobs();
    dropDevices();
    return PMidiRemote::deactivate();
}

namespace {

FSharedHolder<UValue> mcsHeld(UValue* value) {
    if (value) value->retain();
    return FSharedHolder<UValue>(value);
}

}  // namespace

void PMcsRemote::findDevices() {
    PStudio* studio = PStudio::get();
    if (PDevice* transport = studio ? studio->findDeviceByName(transportName) : nullptr) {
        const std::int32_t ids[transportSlots] { startId, stopId, forwardId, rewindId, recordId, timeId };
        for (int slot = 0; slot < transportSlots; ++slot) {
            transportValues[static_cast<std::size_t>(slot)] = mcsHeld(transport->getParameter(ids[slot]));
            if (UValue* value = transportValues[static_cast<std::size_t>(slot)].get()) value->addDependent(this);
        }
    }
    mixer = studio ? studio->findDeviceByName(mixerName) : nullptr;
    if (!mixer) return;
    mixer->addDependent(this);
    selectValue = mcsHeld(mixer->getParameter(selectedChannelId));
    if (selectValue) selectValue->addDependent(this);
}

void PMcsRemote::dropDevices() {
    for (auto& value : transportValues) {
        if (value) value->removeDependent(this);
        value.reset();
    }
    if (selectValue) selectValue->removeDependent(this);
    selectValue.reset();
    if (mixer) mixer->removeDependent(this);
    mixer = nullptr;
}

void PMcsRemote::refreshParameters() {
    bank = selectedStrip = knobMode = faderGroup = shiftHeld = 0;
    configOptions &= ~mcsJoystickBit;
    removeOrbiter();
    refreshStrips();
    const std::uint8_t request[] { PMidiEvent::sysexType, mcsManufacturer, mcsModel, mcsConfigurationMessage,
                                   PMidiEvent::sysexEnd };
    sendBytes(request, static_cast<int>(std::size(request)));
}

// A reset forgets the stick: it leaves the studio, so that the next report makes the only one.
void PMcsRemote::removeOrbiter() {
    if (!orbiter) return;
    orbiter->detachOwner();
    if (PStudio* studio = PStudio::get()) studio->removeDevice(orbiter.get());
    orbiter.reset();
}

void PMcsRemote::handleMidiInput(PMidiEvent* event) {
    if (!event) return;
    if (event->isKindOf("PSysexEvent")) {
        const auto* sysex = static_cast<const PSysexEvent*>(event);
        std::uint8_t bytes[mcsConfigurationLength] {};
        const int count = sysex->getByteCount();
        for (int index = 0; index < count && index < mcsConfigurationLength; ++index)
            bytes[index] = sysex->byteAt(index);
        handleConfiguration(bytes, count);
        return;
    }
    if (event->getType() != mcsControllerType) return;
    if (event->getChannel() == surfaceChannel) return handleController(event->getData1(), event->getData2());
    if (event->getChannel() == orbiterChannel) handleOrbiter(event->getData1(), event->getData2());
}

// Shorter messages and other messages are not a configuration; the end mark is no byte b9.
void PMcsRemote::handleConfiguration(const std::uint8_t* bytes, int count) {
    if (count < mcsConfigurationLength || bytes[1] != mcsManufacturer || bytes[2] != mcsModel ||
        bytes[3] != mcsConfigurationMessage)
        return;
    for (int index = 4; index < mcsConfigurationLength; ++index)
        if (bytes[index] > PMidiEvent::dataMask) return;
    configWord = bytes[4] | (bytes[5] << 7);
    configB6 = bytes[6];
    configB7 = bytes[7];
    configB8 = bytes[8];
    configOptions = bytes[9];
    // The strip arrays hold 64: a larger report is taken as 64 strips.
    stripCount = std::min(8 * (configB8 + 1), maxStrips);
    const std::uint8_t answer[] { PMidiEvent::sysexType, mcsManufacturer, mcsModel, 0x02, 0x01, 0x01, 0x00, 0x00,
                                  PMidiEvent::sysexEnd };
    sendBytes(answer, static_cast<int>(std::size(answer)));
    bank = shiftHeld = selectedStrip = knobMode = 0;
    if ((configOptions & mcsJoystickBit) && !orbiter) {
        orbiter.reset(new POrbiterJoystick(this));
        if (PStudio* studio = PStudio::get()) studio->addDevice(orbiter.get(), 0);
    }
    refreshStrips();
}

void PMcsRemote::handleOrbiter(int controller, int value) {
    if (!orbiter) return;
    if (controller == orbiterX)
        orbiter->setXPosition(value);
    else if (controller == orbiterY)
        orbiter->setYPosition(value);
    else if (controller == orbiterButton)
        orbiter->setAxesTouched(value != 0);
}

void PMcsRemote::sendOrbiterPosition(int controller, int position) {
    sendTo(orbiterChannel, controller, position, 0.0);
}

PChannel* PMcsRemote::channelAt(int index) const {
    if (!mixer || index < 0 || index >= mixer->getNumChannels()) return nullptr;
    return mixer->getChannel(index);
}

void PMcsRemote::selectMixerChannel(int index) {
    if (selectValue) selectValue->userSetValue(index);
}

void PMcsRemote::letGoStrips() {
    for (Strip& strip : strips) {
        for (FSharedHolder<UValue>* held : { &strip.volume, &strip.solo, &strip.mute, &strip.record }) {
            if (*held) (*held)->removeDependent(this);
            held->reset();
        }
    }
}

void PMcsRemote::letGoKnobs() {
    for (auto& knob : knobValues) {
        if (knob) knob->removeDependent(this);
        knob.reset();
    }
}

// Only with a mixer: strips show the channels of the current bank.
void PMcsRemote::refreshStrips() {
    if (!mixer) return;
    releaseTouches();
    letGoStrips();
    letGoKnobs();
    for (int index = 0; index < stripCount; ++index) {
        PChannel* channel = channelAt(stripCount * bank + index);
        if (!channel) continue;
        Strip& strip = strips[static_cast<std::size_t>(index)];
        strip.volume = mcsHeld(channel->getParameter(volumeId));
        strip.solo = mcsHeld(channel->getParameter(soloId));
        strip.mute = mcsHeld(channel->getParameter(muteId));
        strip.record = mcsHeld(channel->getParameter(recordEnableId));
        for (UValue* value : { strip.volume.get(), strip.solo.get(), strip.mute.get(), strip.record.get() })
            if (value) value->addDependent(this);
    }
    bindKnobs();
    for (int index = 0; index < stripCount; ++index) sendFader(index);
    sendStripLamps(soloKind);
    sendStripLamps(muteKind);
    sendStripLamps(recordKind);
    sendSelectLamps();
    redrawDisplay();
    sendBankLamps();
    showTime();
}

void PMcsRemote::bindKnobs() {
    letGoKnobs();
    static constexpr std::array<std::array<std::int32_t, knobCount>, 4> knobIds { {
        { panId, 0x46584730, 0x46584731, 0x46584732, 0x46584733 },  // Pan, FXG0-FXG3
        { 0x45514730, 0x45514630, 0x45515130, 0, 0 },  // EQG0, EQF0, EQQ0
        { 0x45514731, 0x45514631, 0x45515131, 0, 0 },  // EQG1, EQF1, EQQ1
        { 0x45514732, 0x45514632, 0x45515132, 0, 0 },  // EQG2, EQF2, EQQ2
    } };
    PChannel* channel = channelAt(stripCount * bank + selectedStrip);
    if (!channel || knobMode < 0 || knobMode > 3) return;
    for (int knob = 0; knob < knobCount; ++knob) {
        const std::int32_t id = knobIds[static_cast<std::size_t>(knobMode)][static_cast<std::size_t>(knob)];
        if (id == 0) continue;
        knobValues[static_cast<std::size_t>(knob)] = mcsHeld(channel->getParameter(id));
        if (UValue* value = knobValues[static_cast<std::size_t>(knob)].get()) value->addDependent(this);
    }
}

void PMcsRemote::releaseTouches() {
    const auto release = [](UValue* value) {
        if (!value || !value->isUserEditLocked()) return;
        value->unlockUserEdit();
        value->userSetValue(value->getValue());
    };
    for (Strip& strip : strips) {
        release(strip.solo.get());
        release(strip.mute.get());
    }
    for (auto& knob : knobValues) release(knob.get());
}

void PMcsRemote::update(CmObject* sender, FChangeMessage message) {
    if (sender == nullptr) return;
    if (sender == mixer) return refreshStrips();
    if (message != UValue::valueChanged) return;
    if (selectValue && sender == selectValue.get()) {
        const int value = selectValue->getValue();
        bank = value / stripCount;
        selectedStrip = value % stripCount;
        return refreshStrips();
    }
    for (int slot = 0; slot < transportSlots; ++slot) {
        if (sender != transportValues[static_cast<std::size_t>(slot)].get()) continue;
        if (slot == timeSlot) return keypadMode == keypadIdle ? showTime() : void();
        if (slot == stopSlot && transportValues[stopSlot]->getValue() == 1) releaseTouches();
        return sendTransportLamp(slot);
    }
    for (int knob = 0; knob < knobCount; ++knob)
        if (sender == knobValues[static_cast<std::size_t>(knob)].get()) return drawKnobField(knob);
    for (int index = 0; index < stripCount; ++index) {
        const Strip& strip = strips[static_cast<std::size_t>(index)];
        if (sender == strip.volume.get()) return sendFader(index);
        if (sender == strip.mute.get()) return sendStripLamps(muteKind);
        if (sender == strip.solo.get()) return sendStripLamps(soloKind);
        if (sender == strip.record.get()) return sendStripLamps(recordKind);
    }
}

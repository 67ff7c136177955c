#include "remote/mcr8/PMCR8Remote.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "devices/PChannel.h"
#include "devices/PStudio.h"
#include "gui/values/UValue.h"
#include "midi/PMidiEvent.h"
#include "program/PComponentRegistry.h"

TARVEX_DEFINE_CLASS(PMCR8Remote, PMidiRemote, 0)

namespace {

constexpr std::int32_t mcr8UnlimitedInstances { 0x7fffffff };
constexpr int mcr8DeviceCategory { 0 };

// First data byte to control number.
constexpr std::array<std::uint8_t, PMCR8Remote::lastFirstByte + 1> mcr8Controls {
    17, 18, 19, 20, 21, 22, 23, 24, 8,  6,  9,  10, 11, 12, 13, 14,  //
    15, 16, 7,  1,  2,  4,  3,  5,  90, 91, 87, 88, 85, 86, 0,  0,  //
    25, 26, 27, 28, 29, 30, 31, 32, 34, 35, 36, 37, 38, 39, 40, 41,  //
    59, 60, 61, 62, 63, 64, 65, 66, 76, 77, 78, 79, 80, 81, 82, 83,  //
    51, 52, 53, 54, 55, 56, 57, 58, 68, 69, 70, 71, 72, 73, 74, 75,  //
    67, 84, 33, 50, 0,  0,  0,  0,  42, 43, 44, 45, 46, 47, 48, 49,  //
    89,
};

CmObject* makeMcr8Remote(CmObject*) {
    return new PMCR8Remote;
}

// After the generic remote's, which stays first among the device classes.
const FInitializer mcr8StartUp(&PMCR8Remote::startUp, PMCR8Remote::startUpHookName, "PUniRemote");

}  // namespace

bool PMCR8Remote::startUp() {
    if (PComponentRegistry* registry = PComponentRegistry::get())
        registry->registerComponent(mcr8DeviceCategory, componentName, mcr8UnlimitedInstances, &makeMcr8Remote);
    return true;
}

int PMCR8Remote::controlNumber(int firstDataByte) {
    if (firstDataByte < 0 || firstDataByte > lastFirstByte) return 0;
    return mcr8Controls[static_cast<std::size_t>(firstDataByte)];
}

PMCR8Remote::PMCR8Remote() : PMidiRemote(componentName) {
}

PMCR8Remote::~PMCR8Remote() {
    releaseTouches();
    clearStrips();
    dropDevices();
}

bool PMCR8Remote::activate() {
    if (isActive()) return true;
    PMidiRemote::activate();
    PStudio* studio = PStudio::get();
    if (PDevice* transport = studio ? studio->findDeviceByName(transportName) : nullptr) {
        startValue.reset(transport->getParameter(startId));
        stopValue.reset(transport->getParameter(stopId));
        forwardValue.reset(transport->getParameter(forwardId));
        rewindValue.reset(transport->getParameter(rewindId));
        recordValue.reset(transport->getParameter(recordId));
        // reset adopts a reference: the device keeps its own.
        for (auto* held : { &startValue, &stopValue, &forwardValue, &rewindValue, &recordValue })
            if (held->get()) held->get()->retain();
        if (stopValue) stopValue->addDependent(this);
    }
    mixer = studio ? studio->findDeviceByName(mixerName) : nullptr;
    if (mixer) mixer->addDependent(this);
    bind();
    return true;
}

bool PMCR8Remote::deactivate() {
    if (!isActive()) return true;
    dropDevices();
    releaseTouches();
    clearStrips();
    return PMidiRemote::deactivate();
}

void PMCR8Remote::dropDevices() {
    if (stopValue) stopValue->removeDependent(this);
    for (auto* held : { &startValue, &stopValue, &forwardValue, &rewindValue, &recordValue }) held->reset();
    if (mixer) mixer->removeDependent(this);
    mixer = nullptr;
}

void PMCR8Remote::update(CmObject* sender, FChangeMessage message) {
    if (sender == nullptr) return;
    if (stopValue && sender == stopValue.get()) {
        if (stopValue->getValue() == 1) releaseTouches();
        return;
    }
    if (sender == mixer) return bind();
    if (sender->isKindOf("UValue")) return;
    PMidiRemote::update(sender, message);
}

// Strips beyond the mixer's channels, and channels without the value, stay empty.
void PMCR8Remote::bind() {
    releaseTouches();
    clearStrips();
    if (!mixer) return;
    for (int strip = 0; strip < stripCount && strip < mixer->getNumChannels(); ++strip) {
        PChannel* channel = mixer->getChannel(strip);
        if (!channel) continue;
        Strip& bound = strips[static_cast<std::size_t>(strip)];
        const auto take = [channel](FSharedHolder<UValue>& held, std::int32_t id) {
            UValue* value = channel->getParameter(id);
            if (value) value->retain();
            held.reset(value);
        };
        take(bound.volume, volumeId);
        take(bound.pan, panId);
        take(bound.solo, soloId);
        take(bound.mute, muteId);
    }
}

void PMCR8Remote::clearStrips() {
    for (Strip& strip : strips) strip = Strip {};
}

UValue* PMCR8Remote::getStripValue(std::int32_t parameter, int strip) const {
    if (strip < 0 || strip >= stripCount) return nullptr;
    const Strip& bound = strips[static_cast<std::size_t>(strip)];
    switch (parameter) {
    case volumeId: return bound.volume.get();
    case panId: return bound.pan.get();
    case soloId: return bound.solo.get();
    case muteId: return bound.mute.get();
    default: return nullptr;
    }
}

void PMCR8Remote::releaseTouches() {
    for (Strip& strip : strips) {
        for (UValue* value : { strip.solo.get(), strip.mute.get(), strip.volume.get(), strip.pan.get() }) {
            if (!value || !value->isUserEditLocked()) continue;
            value->unlockUserEdit();
            value->userSetValue(value->getValue());
        }
    }
}

// The status byte is not looked at: a note-off with a velocity presses as a note-on does.
void PMCR8Remote::handleMidiInput(PMidiEvent* event) {
    if (!event) return;
    const int control = controlNumber(event->getData1());
    if (control == 0) return;
    runControl(control, event->getData2());
}

void PMCR8Remote::runControl(int control, int value) {
    const bool pressed = value != 0;
    if (control == rewindControl) return setTransportValue(rewindValue.get(), pressed ? 1 : 0);
    if (control == forwardControl) return setTransportValue(forwardValue.get(), pressed ? 1 : 0);
    if (control == startControl) return pressed ? setTransportValue(startValue.get(), 1) : void();
    if (control == stopControl) return pressed ? setTransportValue(stopValue.get(), 1) : void();
    if (control == recordControl) {
        if (pressed && recordValue) setTransportValue(recordValue.get(), toggled(*recordValue));
        return;
    }
    const auto inRow = [control](int first) { return control >= first && control < first + stripCount; };
    if (inRow(firstSoloControl) && pressed) {
        UValue* solo = strips[static_cast<std::size_t>(control - firstSoloControl)].solo.get();
        if (solo) setStripValue(solo, toggled(*solo));
    } else if (inRow(firstMuteControl) && pressed) {
        UValue* mute = strips[static_cast<std::size_t>(control - firstMuteControl)].mute.get();
        if (mute) setStripValue(mute, toggled(*mute));
    } else if (inRow(firstVolumeControl)) {
        setStripValue(strips[static_cast<std::size_t>(control - firstVolumeControl)].volume.get(), value * valueScale);
    } else if (inRow(firstPanControl)) {
        setStripValue(strips[static_cast<std::size_t>(control - firstPanControl)].pan.get(), value * valueScale);
    }
}

int PMCR8Remote::toggled(const UValue& value) {
    return value.getValue() == 0 ? 1 : 0;
}

void PMCR8Remote::setTransportValue(UValue* value, int newValue) {
    if (value) value->userSetValue(newValue);
}

void PMCR8Remote::setStripValue(UValue* value, int newValue) {
    if (!value) return;
    if (!value->isUserEditLocked()) {
        value->lockUserEdit();
        value->userSetValue(value->getValue());
    }
    value->userSetValue(newValue);
}

#include "remote/motormix/PMotorMixRemote.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "devices/PChannel.h"
#include "devices/PDevice.h"
#include "devices/PStudio.h"
#include "gui/application/UController.h"
#include "midi/PMidiEvent.h"
#include "program/PComponentRegistry.h"
#include "storage/FRiffChunkIO.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(PMotorMixRemote, PMidiRemote, 0)

namespace {

constexpr const char* motorMixStartUpName { "PMotorMixRemote" };
constexpr int motorMixDeviceCategory { 0 };
constexpr std::int32_t motorMixUnlimited { 0x7fffffff };
constexpr int motorMixShiftModifier { 1 };
constexpr int motorMixSelectPort { 1 };
constexpr int motorMixMutePort { 2 };
constexpr int motorMixSoloPort { 3 };
constexpr int motorMixInsertPort { 4 };
constexpr int motorMixStatusPort { 5 };
constexpr int motorMixReleaseByte { 0x00 };
constexpr int motorMixPressByte { 0x40 };
constexpr int motorMixKnobUp { 0x40 };
constexpr int motorMixStepMask { 0x3F };

constexpr PRemote::ButtonDefault motorMixLeftDefaults[] {
    { "L1", "Transport", "StartStop" },
    { "L2", "Transport", "Record" },
    { "L3", "Transport", "Return to Zero" },
    { "L4", "Transport", "To Left Locator" },
    { "L5", "Transport", "Cycle" },
    { "L6", "Edit", "Undo" },
    { "L7", "Edit", "Redo" },
};
constexpr PRemote::ButtonDefault motorMixLeftShiftDefaults[] {
    { "L1+Shift", "", "" }, { "L2+Shift", "", "" }, { "L3+Shift", "", "" }, { "L4+Shift", "", "" },
    { "L5+Shift", "", "" }, { "L6+Shift", "", "" }, { "L7+Shift", "", "" },
};
constexpr PRemote::ButtonDefault motorMixRightDefaults[] {
    { "R1", "", "" }, { "R2", "", "" }, { "R3", "", "" }, { "R4", "", "" },
    { "R5", "", "" }, { "R6", "", "" }, { "R7", "", "" }, { "R8", "", "" },
};
constexpr PRemote::ButtonDefault motorMixRightShiftDefaults[] {
    { "R1+Shift", "", "" }, { "R2+Shift", "", "" }, { "R3+Shift", "", "" }, { "R4+Shift", "", "" },
    { "R5+Shift", "", "" }, { "R6+Shift", "", "" }, { "R7+Shift", "", "" }, { "R8+Shift", "", "" },
};

// What the status row buttons control per mode; 0 for nothing.
constexpr std::int32_t motorMixStatusParameters[] { 4002, 4001, 4015, 4016, 0, 0 };
// What the insert row buttons control per mode; 0 for nothing.
constexpr std::int32_t motorMixInsertParameters[] { fourCharCode("EQE0"), 5053, 0, 5054, 0, 5055, 0, 5056 };

CmObject* makeMotorMixRemote(CmObject*) {
    return new PMotorMixRemote();
}

// The surfaces follow the generic remote in the list of device classes.
const FInitializer motorMixStartUp(&PMotorMixRemote::startUp, motorMixStartUpName, "PUniRemote");

}  // namespace

bool PMotorMixRemote::startUp() {
    PComponentRegistry* registry = PComponentRegistry::get();
    if (registry && !registry->contains(motorMixDeviceCategory, displayName))
        registry->registerComponent(motorMixDeviceCategory, displayName, motorMixUnlimited, &makeMotorMixRemote);
    return true;
}

PMotorMixRemote::PMotorMixRemote() : PMidiRemote(displayName) {
    setUpControls();
}

void PMotorMixRemote::setUpControls() {
    for (int strip = 0; strip < stripCount; ++strip) {
        faders[strip].setRemote(this, strip);
        selectButtons[strip].setAddress(this, strip, motorMixSelectPort);
        muteButtons[strip].setAddress(this, strip, motorMixMutePort);
        soloButtons[strip].setAddress(this, strip, motorMixSoloPort);
        insertRowButtons[strip].setAddress(this, strip, motorMixInsertPort);
        statusRowButtons[strip].setAddress(this, strip, motorMixStatusPort);
        nameDisplays[strip].setPlace(this, strip, 0);
        knobDisplays[strip].setPlace(this, strip, 1);
    }
    for (int mode = 0; mode < statusModeCount; ++mode) {
        statusRowModeLamps[mode].setAddress(this, statusModeZone, firstStatusModePort + mode);
        statusRowModeValues[mode].reset(new UIntValue(0, 1));
        statusRowModeLamps[mode].setValueObject(statusRowModeValues[mode].get());
    }
    for (int mode = 0; mode < insertModeCount; ++mode) {
        insertRowModeLamps[mode].setAddress(this, insertModeZone, mode);
        insertRowModeValues[mode].reset(new UIntValue(0, 1));
        insertRowModeLamps[mode].setValueObject(insertRowModeValues[mode].get());
    }
    addCommandButtons(leftButtons, motorMixLeftDefaults, leftCount);
    addCommandButtons(leftShiftButtons, motorMixLeftShiftDefaults, leftCount);
    addCommandButtons(rightButtons, motorMixRightDefaults, rightCount);
    addCommandButtons(rightShiftButtons, motorMixRightShiftDefaults, rightCount);
}

PMotorMixRemote::~PMotorMixRemote() {
    observeMixer(nullptr);
    unbindStrips();
    for (auto& lamp : statusRowModeLamps) lamp.setValueObject(nullptr);
    for (auto& lamp : insertRowModeLamps) lamp.setValueObject(nullptr);
}

CmObject* PMotorMixRemote::clone() const {
    auto* copy = new PMotorMixRemote();
    copy->bank = bank;
    copy->knobPage = knobPage;
    copy->statusRowMode = statusRowMode;
    copy->insertRowMode = insertRowMode;
    for (int i = 0; i < leftCount; ++i) {
        copy->leftButtons[i].setCommand(leftButtons[i].getCategory().getChars(),
                                        leftButtons[i].getCommand().getChars());
        copy->leftShiftButtons[i].setCommand(leftShiftButtons[i].getCategory().getChars(),
                                             leftShiftButtons[i].getCommand().getChars());
    }
    for (int i = 0; i < rightCount; ++i) {
        copy->rightButtons[i].setCommand(rightButtons[i].getCategory().getChars(),
                                         rightButtons[i].getCommand().getChars());
        copy->rightShiftButtons[i].setCommand(rightShiftButtons[i].getCategory().getChars(),
                                              rightShiftButtons[i].getCommand().getChars());
    }
    return copy;
}

void PMotorMixRemote::observeMixer(PDevice* device) {
    if (mixer == device) return;
    if (mixer) mixer->removeDependent(this);
    mixer = device;
    if (mixer) mixer->addDependent(this);
}

bool PMotorMixRemote::activate() {
    if (isActive()) return true;
    PMidiRemote::activate();
    PStudio* studio = PStudio::get();
    observeMixer(studio ? studio->findDeviceByName(mixerName) : nullptr);
    refreshStrips();
    return true;
}

bool PMotorMixRemote::deactivate() {
    if (!isActive()) return true;
    PMidiRemote::deactivate();
    observeMixer(nullptr);
    releaseTouches();
    unbindStrips();
    return true;
}

void PMotorMixRemote::update(CmObject* sender, FChangeMessage message) {
    if (sender != nullptr && sender == mixer) refreshStrips();
    PMidiRemote::update(sender, message);
}

void PMotorMixRemote::handleMidiInput(PMidiEvent* event) {
    // Odd types are the system messages that carry no controller.
    if (event->getType() & 1) return;
    handleController(event->getData1(), event->getData2());
}

void PMotorMixRemote::handleController(int controller, int value) {
    if (controller == zoneController) {
        pendingValue = value;
        zonePending = true;
    } else if (controller < stripCount) {
        pendingValue = value;
        faderHighPending = true;
    } else if (controller == portController) {
        if (!zonePending) return;
        zonePending = false;
        handleButton(pendingValue, value);
    } else if ((controller & ~7) == lowByteFlag) {
        if (!faderHighPending) return;
        faderHighPending = false;
        PMotorMixFader& moved = faders[controller & 7];
        moved.setTouched(true);
        moved.setPosition((value >> 5) | (pendingValue << 2));
    } else if ((controller & ~7) == motorMixKnobUp) {
        PRemoteFader& turned = knobs[controller & 7];
        if (!turned.isTouched()) turned.setTouched(true);
        const int step = value & motorMixStepMask;
        turned.setPosition(turned.getPosition() + ((value & motorMixKnobUp) ? step : -step));
    } else if (controller == pageEncoder) {
        const int step = value & motorMixStepMask;
        shiftKnobPage((value & motorMixKnobUp) ? step : -step);
    }
}

void PMotorMixRemote::handleButton(int zone, int port) {
    if (zone < stripCount) {
        handleStripButton(zone, port);
    } else if (zone == shiftZone) {
        handleShiftZone(port);
    } else if (zone == rightZone) {
        if (port >= motorMixPressByte && port <= motorMixPressByte + 7) rightButton(0x47 - port, shiftHeld).press(true);
    } else if (zone == statusModeZone || zone == insertModeZone) {
        if (zone == statusModeZone) {
            handleModeZone(port);
        } else if (port >= 0x40 && port <= 0x43) {
            const int mode = 2 * (port & 0x0F);
            insertRowMode = insertRowMode == mode ? mode + 1 : mode;
            bindInsertRow();
        }
    }
}

void PMotorMixRemote::handleStripButton(int strip, int port) {
    switch (port) {
    case motorMixReleaseByte: faders[strip].setTouched(false); break;
    case motorMixPressByte: faders[strip].setTouched(true); break;
    case motorMixPressByte | motorMixSelectPort: selectButtons[strip].press(true); break;
    case motorMixPressByte | motorMixMutePort:
        if (!muteButtons[strip].isTouched()) muteButtons[strip].setTouched(true);
        muteButtons[strip].press(true);
        break;
    case motorMixPressByte | motorMixSoloPort:
        if (!soloButtons[strip].isTouched()) soloButtons[strip].setTouched(true);
        soloButtons[strip].press(true);
        break;
    case motorMixPressByte | motorMixInsertPort: insertRowButtons[strip].press(true); break;
    case motorMixPressByte | motorMixStatusPort: statusRowButtons[strip].press(true); break;
    default: break;
    }
}

void PMotorMixRemote::handleShiftZone(int port) {
    if (port == motorMixReleaseByte || port == motorMixPressByte) {
        shiftHeld = port == motorMixPressByte;
        if (UController* controller = UController::get()) controller->setModifierFlag(motorMixShiftModifier, shiftHeld);
    } else if (port > motorMixPressByte && port <= motorMixPressByte + 7) {
        leftButton(0x47 - port, shiftHeld).press(true);
    }
}

void PMotorMixRemote::handleModeZone(int port) {
    if (port == 0x40 || port == 0x41) {
        const int channels = mixer ? mixer->getNumChannels() : 0;
        const int lastBank = (channels + stripCount - 1) / stripCount - 1;
        const int wanted = bank + (port == 0x41 ? 1 : -1);
        // Without channels the range is empty and the bank stays 0.
        bank = std::max(0, std::min(wanted, lastBank));
        refreshStrips();
    } else if (port >= 0x44 && port <= 0x46) {
        const int mode = 2 * (port - 0x44);
        statusRowMode = statusRowMode == mode ? mode + 1 : mode;
        bindStatusRow();
    }
}

PChannel* PMotorMixRemote::stripChannel(int strip) const {
    if (!mixer) return nullptr;
    const int index = strip + stripCount * bank;
    return index < mixer->getNumChannels() ? mixer->getChannel(index) : nullptr;
}

void PMotorMixRemote::unbindStrips() {
    for (int strip = 0; strip < stripCount; ++strip) {
        faders[strip].setValueObject(nullptr);
        knobs[strip].setValueObject(nullptr);
        selectButtons[strip].setValueObject(nullptr);
        soloButtons[strip].setValueObject(nullptr);
        muteButtons[strip].setValueObject(nullptr);
        insertRowButtons[strip].setValueObject(nullptr);
        statusRowButtons[strip].setValueObject(nullptr);
        // A display would otherwise keep following a channel of another bank, or of a mixer gone.
        nameDisplays[strip].setValueObject(nullptr);
        knobDisplays[strip].setValueObject(nullptr);
    }
}

void PMotorMixRemote::refreshStrips() {
    releaseTouches();
    unbindStrips();
    for (int strip = 0; strip < stripCount; ++strip) {
        PChannel* channel = stripChannel(strip);
        if (!channel) continue;
        nameDisplays[strip].setValueObject(channel->getParameter(nameTag));
        faders[strip].setValueObject(channel->getParameter(volumeTag));
        selectButtons[strip].setValueObject(channel->getParameter(selectTag));
        soloButtons[strip].setValueObject(channel->getParameter(soloTag));
        muteButtons[strip].setValueObject(channel->getParameter(muteTag));
    }
    --knobPage;
    shiftKnobPage(1);
    bindStatusRow();
    bindInsertRow();
}

void PMotorMixRemote::shiftKnobPage(int step) {
    const int page = std::clamp(knobPage + step, 0, lastKnobPage);
    if (page != knobPage) {
        knobPage = page;
        const std::int32_t parameter = knobParameter(page);
        for (int strip = 0; strip < stripCount; ++strip) {
            PChannel* channel = stripChannel(strip);
            UValue* value = channel ? channel->getParameter(parameter) : nullptr;
            knobs[strip].setValueObject(value);
            knobDisplays[strip].setValueObject(value);
        }
    }
    sendPageName();
}

void PMotorMixRemote::sendPageName() {
    char name[2];
    knobPageName(knobPage, name);
    std::uint8_t message[sizeof(sysexHeader) + 6];
    std::copy(std::begin(sysexHeader), std::end(sysexHeader), message);
    std::uint8_t* out = message + sizeof(sysexHeader);
    *out++ = pageCommand;
    for (const char c : name) {
        *out++ = static_cast<std::uint8_t>((c >> 4) & 0x0F);
        *out++ = static_cast<std::uint8_t>(c & 0x0F);
    }
    *out = sysexEnd;
    sendSysex(message);
}

void PMotorMixRemote::sendText(int position, const char* characters, int count) {
    std::uint8_t message[sizeof(sysexHeader) + 3 + 40];
    if (count > 40) count = 40;
    std::copy(std::begin(sysexHeader), std::end(sysexHeader), message);
    std::uint8_t* out = message + sizeof(sysexHeader);
    *out++ = textCommand;
    *out++ = static_cast<std::uint8_t>(position & dataMask);
    for (int i = 0; i < count; ++i) *out++ = static_cast<std::uint8_t>(characters[i] & dataMask);
    *out = sysexEnd;
    sendSysex(message);
}

void PMotorMixRemote::bindStatusRow() {
    const std::int32_t parameter = motorMixStatusParameters[statusRowMode];
    for (int strip = 0; strip < stripCount; ++strip) {
        PChannel* channel = parameter ? stripChannel(strip) : nullptr;
        statusRowButtons[strip].setValueObject(channel ? channel->getParameter(parameter) : nullptr);
    }
    for (int mode = 0; mode < statusModeCount; ++mode) statusRowModeLamps[mode].setPosition(mode == statusRowMode);
}

void PMotorMixRemote::bindInsertRow() {
    const std::int32_t parameter = motorMixInsertParameters[insertRowMode];
    for (int strip = 0; strip < stripCount; ++strip) {
        PChannel* channel = parameter ? stripChannel(strip) : nullptr;
        insertRowButtons[strip].setValueObject(channel ? channel->getParameter(parameter) : nullptr);
    }
    for (int mode = 0; mode < insertModeCount; ++mode) insertRowModeLamps[mode].setPosition(mode == insertRowMode);
}

void PMotorMixRemote::releaseTouches() {
    for (int strip = 0; strip < stripCount; ++strip) {
        faders[strip].releaseTouch();
        knobs[strip].releaseTouch();
        selectButtons[strip].releaseTouch();
        soloButtons[strip].releaseTouch();
        muteButtons[strip].releaseTouch();
        insertRowButtons[strip].releaseTouch();
        statusRowButtons[strip].releaseTouch();
    }
}

std::int32_t PMotorMixRemote::knobParameter(int page) {
    if (page <= 0) return panTag;
    if (page <= 8) return fourCharCode("FXG0") + (page - 1);
    constexpr std::int32_t bandParameters[] { fourCharCode("EQO0"), fourCharCode("EQF0"), fourCharCode("EQQ0"),
                                              fourCharCode("EQG0") };
    const int band = (page - 9) / 4;
    return bandParameters[(page - 9) % 4] + band;
}

void PMotorMixRemote::knobPageName(int page, char name[2]) {
    if (page <= 0) {
        name[0] = 'P';
        name[1] = 'A';
        return;
    }
    if (page <= 8) {
        name[0] = 'S';
        name[1] = static_cast<char>('0' + page);
        return;
    }
    constexpr char bandLetters[] { 'E', 'F', 'O', 'G' };
    name[0] = bandLetters[(page - 9) % 4];
    name[1] = static_cast<char>('1' + (page - 9) / 4);
}

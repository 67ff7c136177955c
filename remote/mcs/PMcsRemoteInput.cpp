// What the MCS-3000's faders, strip keys, knobs, jog wheel and keys do.

#include "remote/mcs/PMcsRemote.h"

#include "gui/application/UController.h"
#include "gui/values/UValue.h"
#include "transport/TMarkerTarget.h"
#include "transport/TTimeDomain.h"
#include "transport/TTimeValue.h"
#include "transport/TransportDevice.h"

#include <algorithm>

namespace {

constexpr int mcsStripKeyMask { 0x07 };
constexpr int mcsStripKeyBankShift { 5 };
constexpr int mcsStripKindMask { 0x18 };
constexpr int mcsKnobSteps { 96 };
constexpr int mcsRelativeSign { 64 };
constexpr double mcsJogSeconds { 0.5 * 0.04 };
constexpr int mcsFunctionKeys { 8 };
constexpr int mcsWindowKeys { 7 };
constexpr int mcsMarkerKeys { 5 };
// Where each row of command buttons starts: F, F+Shift, W, W+Shift, M, M+Shift.
constexpr int mcsWindowButtons { 2 * mcsFunctionKeys };
constexpr int mcsMarkerButtons { mcsWindowButtons + 2 * mcsWindowKeys };

void mcsTouch(UValue* value) {
    if (!value || value->isUserEditLocked()) return;
    value->lockUserEdit();
    value->userSetValue(value->getValue());
}

}  // namespace

void PMcsRemote::handleController(int controller, int value) {
    if (controller == faderTouch || controller == faderRelease)
        return touchFader(std::min(value, stripCount - 1), controller == faderTouch);
    if (controller >= firstFader && controller <= lastFader) return moveFader(controller, value);
    if (controller == stripKeyLit) return pressStripKey(value);
    if (controller == keyPressed) return pressKey(value);
    if (controller == keyReleased) return releaseKey(value);
    if (controller >= firstKnob && controller < firstKnob + knobCount) return turnKnob(controller - firstKnob, value);
    if (controller == jogWheel) turnJog(value);
}

// The fader's last byte is applied again, so that the value is where the fader stands.
void PMcsRemote::touchFader(int strip, bool touched) {
    if (strip < 0) return;
    faderGroup = strip / 8;
    UValue* volume = strips[static_cast<std::size_t>(strip)].volume.get();
    if (!volume) return;
    if (touched)
        volume->lockUserEdit();
    else
        volume->unlockUserEdit();
    volume->userSetValue(volumeFromFader(lastFaderBytes[static_cast<std::size_t>(strip)]));
}

void PMcsRemote::moveFader(int controller, int value) {
    const int strip = (faderGroup << 3) | (controller & 7);
    if (strip >= maxStrips) return;
    lastFaderBytes[static_cast<std::size_t>(strip)] = static_cast<std::uint8_t>(value);
    if (UValue* volume = strips[static_cast<std::size_t>(strip)].volume.get())
        volume->userSetValue(volumeFromFader(value));
}

void PMcsRemote::pressStripKey(int value) {
    const int strip = (value & mcsStripKeyMask) | ((value >> mcsStripKeyBankShift) << 3);
    const Strip& bound = strips[static_cast<std::size_t>(strip)];
    const auto toggle = [](UValue* target) {
        if (target) target->userSetValue(target->getValue() == 0 ? 1 : 0);
    };
    switch (value & mcsStripKindMask) {
    case muteKind: mcsTouch(bound.mute.get()), toggle(bound.mute.get()); break;
    case soloKind: mcsTouch(bound.solo.get()), toggle(bound.solo.get()); break;
    case recordKind: toggle(bound.record.get()); break;
    default: selectStrip(strip); break;
    }
}

void PMcsRemote::selectStrip(int strip) {
    selectedStrip = strip;
    bindKnobs();
    sendSelectLamps();
    redrawDisplay();
    selectMixerChannel(stripCount * bank + strip);
}

// Relative: 1..63 up, 127..64 down by 1..64 steps of a 96th of the range.
void PMcsRemote::turnKnob(int knob, int value) {
    UValue* target = knobValues[static_cast<std::size_t>(knob)].get();
    if (!target) return;
    const int step = (target->getMax() - target->getMin()) / mcsKnobSteps;
    const int delta = value >= mcsRelativeSign ? -step * (128 - value) : step * value;
    mcsTouch(target);
    target->userSetValue(target->getValue() + delta);
}

void PMcsRemote::turnJog(int value) {
    UValue* shown = transportValues[timeSlot].get();
    if (!shown || !shown->isKindOf("TTimeValue")) return;
    auto* time = static_cast<TTimeValue*>(shown);
    const int steps = value >= mcsRelativeSign ? -(128 - value) * (128 - value) : value * value;
    const TTime seconds(TTimeDomain::secondsDomain, time->getTime());
    const double moved = std::max(0.0, seconds.getValue() + steps * mcsJogSeconds);
    time->setTimeAndNotify(TTime(time->getDomain(), TTime(TTimeDomain::secondsDomain, moved)));
}

void PMcsRemote::runCommandKey(int key) {
    const bool shifted = shiftHeld != 0;
    int button = -1;
    if (key < firstWindowKey)
        button = key + (shifted ? mcsFunctionKeys : 0);
    else if (key < firstMarkerKey)
        button = mcsWindowButtons + key - firstWindowKey + (shifted ? mcsWindowKeys : 0);
    else
        button = mcsMarkerButtons + key - firstMarkerKey + (shifted ? mcsMarkerKeys : 0);
    // A key the user gave no command does nothing.
    PRemoteCommandButton& pressed = commandButtons[static_cast<std::size_t>(button)];
    if (!pressed.getCommand().isEmpty()) pressed.press(true);
}

void PMcsRemote::pressKey(int key) {
    const auto setTransport = [this](int slot, int value) {
        if (UValue* target = transportValues[static_cast<std::size_t>(slot)].get()) target->userSetValue(value);
    };
    if (key >= firstFunctionKey && key < firstMarkerKey + mcsMarkerKeys) return runCommandKey(key);
    if (key >= firstBankKey && key <= lastBankKey) return selectBank(key - firstBankKey);
    if (key >= firstKnobModeKey && key <= lastKnobModeKey) return selectKnobMode(key - firstKnobModeKey);
    if (key >= firstDigitKey && key <= lastDigitKey) return keypadDigit(key - firstDigitKey);
    switch (key) {
    case shiftKey:
        shiftHeld = 1;
        if (UController* controller = UController::get()) controller->setModifierFlag(UController::shiftBit, true);
        break;
    case enterKey: keypadEnter(); break;
    case locateEntryKey: keypadStart(keypadLocate); break;
    case storeEntryKey: keypadStart(keypadStore); break;
    case deleteKey: keypadDelete(); break;
    case lastMarkerKey:
        if (TransportDevice* transport = TransportDevice::get())
            if (TMarkerTarget* markers = transport->getMarkerTarget()) markers->locateToMarker(lastMarker);
        keypadMode = keypadIdle;
        break;
    case rewindKey: setTransport(rewindSlot, 1); break;
    case forwardKey: setTransport(forwardSlot, 1); break;
    case stopKey: setTransport(stopSlot, 1); break;
    case startKey: setTransport(startSlot, 1); break;
    case recordKey:
        if (UValue* record = transportValues[recordSlot].get()) record->userSetValue(record->getValue() == 0 ? 1 : 0);
        break;
    default: break;
    }
}

void PMcsRemote::releaseKey(int key) {
    if (key == shiftKey) {
        shiftHeld = 0;
        if (UController* controller = UController::get()) controller->setModifierFlag(UController::shiftBit, false);
    } else if (key == rewindKey || key == forwardKey) {
        if (UValue* target = transportValues[key == rewindKey ? rewindSlot : forwardSlot].get())
            target->userSetValue(0);
    }
}

void PMcsRemote::selectBank(int newBank) {
    bank = newBank;
    selectMixerChannel(stripCount * bank + selectedStrip);
    refreshStrips();
}

void PMcsRemote::selectKnobMode(int mode) {
    knobMode = mode;
    bindKnobs();
    redrawDisplay();
}

void PMcsRemote::keypadStart(int mode) {
    keypadMode = mode;
    keypadEntry.clear();
    const std::uint8_t blank[digitCount] {};
    showDigits(0, blank, digitCount);
    static constexpr std::uint8_t storeLetters[] { 0x57, 0x4F };
    static constexpr std::uint8_t locateLetters[] { 0x7D, 0x54 };
    showDigits(modeLetterPosition, mode == keypadStore ? storeLetters : locateLetters, 2);
}

// A seventh digit ends the entry.
void PMcsRemote::keypadDigit(int digit) {
    if (keypadMode != keypadStore && keypadMode != keypadLocate) return;
    keypadEntry.push_back(static_cast<char>('0' + digit));
    if (static_cast<int>(keypadEntry.size()) > maxEntryDigits) return endEntry();
    showEntry();
}

void PMcsRemote::keypadDelete() {
    if (keypadMode != keypadStore && keypadMode != keypadLocate) return;
    if (!keypadEntry.empty()) keypadEntry.pop_back();
    if (keypadEntry.empty()) return endEntry();
    showEntry();
}

void PMcsRemote::keypadEnter() {
    if (keypadMode != keypadStore && keypadMode != keypadLocate) return;
    const int number = keypadEntry.empty() ? 1 : std::stoi(keypadEntry);
    TransportDevice* transport = TransportDevice::get();
    TMarkerTarget* markers = transport ? transport->getMarkerTarget() : nullptr;
    if (keypadMode == keypadStore) {
        if (markers) markers->setMarker(number, transport->getPosition());
        lastMarker = number;
    } else if (markers) {
        markers->locateToMarker(number);
    }
    endEntry();
}

void PMcsRemote::endEntry() {
    keypadEntry.clear();
    keypadMode = keypadIdle;
    showTime();
}

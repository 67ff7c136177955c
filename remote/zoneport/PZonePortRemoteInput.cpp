// What the console sends: ping replies, fader and zone/port byte pairs, knobs and the jog wheel.

#include "remote/zoneport/PZonePortRemote.h"

#include "graphed/GCommand.h"
#include "gui/application/UController.h"
#include "gui/values/UValue.h"
#include "marker/PMarkerDevice.h"
#include "midi/PMidiEvent.h"
#include "remote/zoneport/PZonePortFader.h"
#include "transport/TMarkerTarget.h"
#include "transport/TransportDevice.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int zonePortController { 0xB0 };
constexpr int highBit { 1 };
constexpr int lowBit { 2 };
constexpr int pressedBit { 0x40 };
constexpr int portMask { 0x3F };
constexpr int consoleChannels { 3 };
constexpr int zoneController { 0x0F };
constexpr int portController { 0x2F };
constexpr int jogController { 0x0D };
constexpr int firstStripKnob { 0x40 };
constexpr int firstEqKnob { 0x48 };
constexpr int bandKnob { 0x4C };
constexpr int shiftModifier { 1 };
constexpr double jogSecondsPerStep { 0.5 * 0.04 };
// Zone 19 ports 0-7 and zone 21 ports 0-2 of the keypad.
constexpr char keypadNineteen[] { '0', '1', '4', '2', '5', 0, '3', '6' };
constexpr char keypadTwentyOne[] { '7', '8', '9' };
constexpr std::size_t maxKeypadDigits { 8 };

}  // namespace

std::int32_t PZonePortRemote::positionFromWire(int wire) {
    if (wire < 384) return static_cast<std::int32_t>(std::floor(wire * 67.3333333 + 0.5));
    return static_cast<std::int32_t>(std::floor((wire - 384) * 54.41732283 + 25856.5));
}

int PZonePortRemote::wireFromPosition(std::int32_t position) {
    if (position < 0x6500) return static_cast<int>(std::floor(position * 0.014851485 + 0.5));
    return static_cast<int>(std::floor((position - 25856) * 0.0183765 + 384.5));
}

void PZonePortRemote::handleMidiInput(PMidiEvent* event) {
    std::uint8_t bytes[3] {};
    if (event->shortMessageBytes(bytes) < 3) return;
    if (bytes[0] == pingStatus && bytes[1] == 0) return handlePingReply();
    if ((bytes[0] & 0xF0) == zonePortController) handleController(bytes[0] & 0x0F, bytes[1], bytes[2]);
}

void PZonePortRemote::handleController(int channel, int controller, int value) {
    if (controller <= 0x07) {
        pendingHighController = static_cast<std::int16_t>(controller);
        pendingHighValue = static_cast<std::int16_t>(value);
        pendingBits |= highBit;
        return handleFaderByte(channel);
    }
    if (controller >= 0x20 && controller <= 0x27) {
        pendingLowController = static_cast<std::int16_t>(controller);
        pendingLowValue = static_cast<std::int16_t>(value);
        pendingBits |= lowBit;
        return handleFaderByte(channel);
    }
    if (controller == zoneController || controller == portController) {
        (controller == zoneController ? pendingZone : pendingPort) = static_cast<std::int16_t>(value);
        pendingBits |= controller == zoneController ? highBit : lowBit;
        if (pendingBits != (highBit | lowBit)) return;
        pendingBits = 0;
        return handleButton(channel, pendingZone, pendingPort);
    }
    const int step = value > 63 ? value - 64 : -value;
    if (controller == jogController) return handleJog(value);
    if (controller >= firstStripKnob && controller < firstEqKnob) {
        if (channel < consoleChannels) handleStripKnob(channel * stripsPerChannel + controller - firstStripKnob, step);
    } else if (controller >= firstEqKnob && controller < bandKnob) {
        if (channel == 0) handleEqKnob(controller - firstEqKnob, step);
    } else if (controller == bandKnob) {
        handleBandKnob(step);
    }
}

// One word for both pairs: a fader pair completes when both of its bytes came.
void PZonePortRemote::handleFaderByte(int channel) {
    if (pendingBits != (highBit | lowBit)) return;
    pendingBits = 0;
    if (channel >= consoleChannels) return;
    const int wire = (pendingHighValue << 2) | (pendingLowValue >> 5);
    faders[channel * stripsPerChannel + pendingHighController]->setPosition(positionFromWire(wire));
}

void PZonePortRemote::handleButton(int channel, int zone, int portByte) {
    const bool pressed = portByte & pressedBit;
    const int port = portByte & portMask;
    if (zone <= 7) {
        if (channel < consoleChannels) handleStripButton(channel * stripsPerChannel + zone, port, pressed);
        return;
    }
    switch (zone) {
    case 8:
        if (port == 1) {
            coarse = pressed;
            sendLamp(0, 8, 1, pressed);
        }
        if (pressed && port == 3) runCommand("Edit", "Undo");
        if (pressed && port == 7) runCommand("File", "Save");
        return;
    case 9:
        if (pressed) handleZoneNine(port);
        return;
    case 10:
        if (pressed && port <= 3) shiftConsoles((port & 1 ? 8 : 1) * (port < 2 ? -1 : 1));
        return;
    case 11:
        if (pressed && port >= 2 && port <= 7) setKnobMode(port);
        return;
    case 12:
        if (port != 3) return;
        shiftHeld = pressed;
        sendLamp(0, 12, 3, pressed);
        if (UController* controller = UController::get()) controller->setModifierFlag(shiftModifier, pressed);
        return;
    case 14: return handleTransportKey(port, pressed);
    case 15:
        if (pressed && port == 0)
            if (TransportDevice* transport = TransportDevice::get()) transport->setPosition(TTime(TTimeDomain(), 0.0));
        if (pressed && port == 3) toggle(transportValues[5].get());
        return;
    case 19:
    case 20:
    case 21:
        if (pressed) handleKeypad(zone, port);
        return;
    case 26:
        if (!pressed) return;
        if (port == 0) runCommand("Edit", "Paste");
        if (port == 1) runCommand("Edit", "Cut");
        if (port == 3) runCommand("Edit", "Delete");
        if (port == 4) runCommand("Edit", "Copy");
        return;
    case 28:
        if (pressed && port == 2) toggle(eqValues[4].get());
        return;
    default: return;
    }
}

void PZonePortRemote::handleStripButton(int strip, int port, bool pressed) {
    if (port == 0) return faders[strip]->setTouched(pressed);
    if (!pressed) return;
    switch (port) {
    case 1:
        if (selectValue) selectValue->userSetValue(channelOffset + strip);
        return;
    case 2: return toggle(stripValues[mute][strip].get());
    case 3: return toggle(stripValues[solo][strip].get());
    case 4: {
        UValue* readSwitch = stripValues[read][strip].get();
        UValue* writeSwitch = stripValues[write][strip].get();
        if (!readSwitch || !writeSwitch) return;
        const int on = readSwitch->getValue() == 0 && writeSwitch->getValue() == 0 ? 1 : 0;
        readSwitch->userSetValue(on);
        writeSwitch->userSetValue(on);
        return;
    }
    case 5: return toggle(stripValues[shiftHeld ? prePost : sendOn][strip].get());
    case 7: return toggle(stripValues[record][strip].get());
    default: return;
    }
}

void PZonePortRemote::handleZoneNine(int port) {
    for (int i = 0; i < zoneNineKeyCount; ++i) {
        if (zoneNineKeys[i].port != port) continue;
        if (zoneNineKeys[i].category) return runCommand(zoneNineKeys[i].category, zoneNineKeys[i].command);
        return openMarkerWindow();
    }
}

// Rewind and Forward are held; Stop and Start are pressed; Record toggles.
void PZonePortRemote::handleTransportKey(int port, bool pressed) {
    UValue* rewind = transportValues[3].get();
    UValue* forward = transportValues[2].get();
    if (port == 1 && rewind) return rewind->userSetValue(pressed ? 1 : 0);
    if (port == 2 && forward) return forward->userSetValue(pressed ? 1 : 0);
    if (!pressed) return;
    if (port == 3 && transportValues[1]) transportValues[1]->userSetValue(1);
    if (port == 4 && transportValues[0]) transportValues[0]->userSetValue(1);
    if (port == 5) toggle(transportValues[4].get());
}

void PZonePortRemote::handleKeypad(int zone, int port) {
    TransportDevice* transport = TransportDevice::get();
    TMarkerTarget* markers = transport ? transport->getMarkerTarget() : nullptr;
    if (zone == 19 && port == 5) {
        if (markers) markers->locateToMarker(keypadNumber());
        return endKeypadEntry();
    }
    if (zone == 19 && port < static_cast<int>(sizeof keypadNineteen)) return appendDigit(keypadNineteen[port]);
    if (zone == 20 && port == 0) {
        if (markers) markers->setMarker(keypadNumber(), transport->getPosition());
        return endKeypadEntry();
    }
    if (zone == 21 && port < static_cast<int>(sizeof keypadTwentyOne)) return appendDigit(keypadTwentyOne[port]);
    if (zone == 21 && port == 4) deleteDigit();
}

// The display has eight digits: an entry keeps no more.
void PZonePortRemote::appendDigit(char digit) {
    if (keypadEntry.size() < maxKeypadDigits) keypadEntry += digit;
    keypadActive = true;
    sendTimeDisplay();
}

void PZonePortRemote::deleteDigit() {
    if (!keypadEntry.empty()) keypadEntry.pop_back();
    if (keypadEntry.empty()) keypadActive = false;
    sendTimeDisplay();
}

int PZonePortRemote::keypadNumber() const {
    return keypadEntry.empty() ? 1 : std::stoi(keypadEntry);
}

void PZonePortRemote::endKeypadEntry() {
    keypadEntry.clear();
    keypadActive = false;
    sendTimeDisplay();
}

void PZonePortRemote::handleStripKnob(int strip, int step) {
    if (UValue* value = stripValues[knob][strip].get())
        value->userSetValue(std::clamp(value->getValue() + 256 * step, 0, static_cast<int>(faderRange)));
}

void PZonePortRemote::handleEqKnob(int index, int step) {
    UValue* value = eqValues[index].get();
    if (!value) return;
    value->userSetValue(std::clamp(value->getValue() + step * (coarse ? 256 : 16), value->getMin(), value->getMax()));
    sendEqRing(index);
}

void PZonePortRemote::handleBandKnob(int step) {
    eqBandKnob = std::clamp(eqBandKnob + step, 0, bandKnobMax);
    eqBand = eqBandKnob / bandKnobSpan;
    rebindEq();
    showEqDisplay();
}

// The first step after the position was shown starts from the transport position.
void PZonePortRemote::handleJog(int value) {
    TransportDevice* transport = TransportDevice::get();
    if (jogFromTransport && transport)
        jogPosition = TTime(TTimeDomain(), transport->getPosition().getValueIn(TTimeDomain()));
    jogFromTransport = false;
    const double change =
        value >= 64 ? (value - 64) * (value - 64) * jogSecondsPerStep : -(value * value) * jogSecondsPerStep;
    jogPosition = TTime(TTimeDomain(), std::max(0.0, jogPosition.getValueIn(TTimeDomain()) + change));
    jogPending = true;
    changed(UValue::valueChanged);
}

void PZonePortRemote::toggle(UValue* value) {
    if (value) value->userSetValue(value->getValue() == 0 ? 1 : 0);
}

void PZonePortRemote::runCommand(const char* category, const char* command) {
    GCommand performed(category, command, "");
    performed.execute();
}

// The transport's marker device is the active project's.
void PZonePortRemote::openMarkerWindow() {
    TransportDevice* transport = TransportDevice::get();
    if (auto* markers = dynamic_cast<PMarkerDevice*>(transport ? transport->getMarkerTarget() : nullptr))
        markers->openWindow(nullptr);
}

// The remote's MIDI side: decoding input into a control and a raw value,
// the raw value arithmetic that moves a parameter, the feedback value and
// the messages each kind of control is sent.

#include "collect/FSharedHolder.h"
#include "devices/PStudio.h"
#include "graphed/GCommand.h"
#include "gui/values/UValue.h"
#include "midi/PMidiEvent.h"
#include "remote/PUniRemote.h"
#include "remote/PUniRemoteBank.h"
#include "remote/PUniRemoteBankCommandEntry.h"
#include "remote/PUniRemoteBankValueEntry.h"
#include "remote/PUniRemoteControlEntry.h"
#include "remote/PUniRemoteControlMap.h"
#include "transport/TGTransport.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTimeValue.h"

#include <algorithm>
#include <cctype>

namespace {

using Entry = PUniRemoteControlEntry;

constexpr int noParameter { -1 };
constexpr int fourteenBitOffset { 32 };
constexpr int relativeNegative { 64 };
constexpr std::uint8_t nrpnHigh { 99 };
constexpr std::uint8_t nrpnLow { 98 };
constexpr std::uint8_t rpnHigh { 101 };
constexpr std::uint8_t rpnLow { 100 };
constexpr int controller { 0xB0 };

bool isParameterController(int data1) {
    return data1 == PUniRemoteControlMap::dataEntryController ||
           data1 == PUniRemoteControlMap::dataEntryLsbController || data1 == nrpnHigh || data1 == nrpnLow ||
           data1 == rpnHigh || data1 == rpnLow;
}

// The span of a value's range, counted in steps of one.
std::int64_t spanOf(const UValue& value) {
    return std::int64_t(value.getMax()) - value.getMin() + 1;
}

// One beat at a position: a whole note over the signature's denominator there.
int beatTicksAt(std::int32_t ticks) {
    const TGTransport* transport = TGTransport::get();
    const TSignatureTrack* signatures = transport ? transport->getSignatureTrack() : nullptr;
    std::int16_t numerator = 0;
    std::int16_t denominator = 0;
    if (signatures) signatures->getSignatureAt(ticks, numerator, denominator);
    return denominator > 0 ? PUniRemote::ticksPerWholeNote / denominator : PUniRemote::defaultBeatTicks;
}

void pushOnce(std::vector<UValue*>& list, UValue* value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

// A value moved from the surface is first put into user edit, so that automation records the change.
void beginEdit(UValue& value) {
    value.lockUserEdit();
    value.userSetValue(value.getValue());
}

}  // namespace

void PUniRemote::handleMidiInput(PMidiEvent* event) {
    int control = -1;
    int raw = 0;
    if (event && decodeMidiInput(*event, control, raw)) applyControlValue(control, raw);
}

std::optional<PUniRemote::LastInput> PUniRemote::getLastInput() const {
    if (lastStatus >= PMidiEvent::firstSystemType) return std::nullopt;
    return LastInput { lastStatus, lastChannel, lastAddress };
}

bool PUniRemote::decodeMidiInput(const PMidiEvent& event, int& control, int& raw) {
    lastStatus = event.getType();
    lastChannel = event.getChannel();
    if (event.getStatus() >= PMidiEvent::firstSystemType || !controlMap) return false;
    const int kind = event.getType();
    const int channel = event.getChannel();
    const int data1 = event.getData1();
    const int data2 = event.getData2();
    switch (kind) {
    case PMidiEvent::noteOffType:
    case PMidiEvent::noteOnType:
    case PMidiEvent::polyPressureType:
        lastAddress = static_cast<std::uint16_t>(data1);
        control = controlMap->matchMessage(kind, channel, data1, data2, nullptr);
        raw = data2;
        return control >= 0;
    case PMidiEvent::programChangeType:
    case PMidiEvent::channelPressureType:
        lastAddress = 0;
        control = controlMap->matchMessage(kind, channel, 0, data1, nullptr);
        raw = data1;
        return control >= 0;
    case PMidiEvent::pitchBendType:
        lastAddress = 0;
        control = controlMap->matchMessage(kind, channel, 0, data2, nullptr);
        raw = data2 * 128 + data1;
        return control >= 0;
    default:
        if (controlMap->hasParameterControls() && isParameterController(data1))
            return decodeParameterController(channel, data1, data2, control, raw);
        return decodeController(channel, data1, data2, control, raw);
    }
}

// RPN and NRPN numbers and data entry; the low part of a 14-bit value comes
// from a controller 38 before the controller 6.
bool PUniRemote::decodeParameterController(int channel, int data1, int data2, int& control, int& raw) {
    ChannelInput& state = inputState[channel];
    const int number = state.parameter;
    switch (data1) {
    case nrpnHigh:
    case rpnHigh:
        state.kind = data1 == nrpnHigh ? Entry::kindNrpn : Entry::kindRpn;
        state.parameter = static_cast<std::int16_t>((number & 0x7F) + data2 * 128);
        state.pending = 0;
        return false;
    case nrpnLow:
    case rpnLow:
        state.kind = data1 == nrpnLow ? Entry::kindNrpn : Entry::kindRpn;
        state.parameter = static_cast<std::int16_t>((number & 0x7F80) + data2);
        state.pending = 0;
        return false;
    case PUniRemoteControlMap::dataEntryLsbController: state.pending = (state.pending & 0x7F80) + data2; return false;
    default: break;
    }
    PUniRemoteControlEntry* entry = nullptr;
    control = controlMap->matchMessage(state.kind, channel, number, data2, &entry);
    if (control < 0) return false;
    if (entry->getMax() > Entry::sevenBitMax) {
        state.pending = (state.pending & 0x7F) + data2 * 128;
        raw = state.pending;
    } else {
        raw = data2;
    }
    lastAddress = static_cast<std::uint16_t>(number);
    return true;
}

bool PUniRemote::decodeController(int channel, int data1, int data2, int& control, int& raw) {
    ChannelInput& state = inputState[channel];
    if (state.parameter >= 0 && data1 == state.parameter + fourteenBitOffset) {
        control = controlMap->matchMessage(controller, channel, state.parameter, data2, nullptr);
        if (control < 0) return false;
        raw = state.pending | data2;
        state.parameter = noParameter;
        state.pending = 0;
        return true;
    }
    lastAddress = static_cast<std::uint16_t>(data1);
    PUniRemoteControlEntry* entry = nullptr;
    control = controlMap->matchMessage(controller, channel, data1, data2, &entry);
    if (control < 0) return false;
    if (entry->getStat() == Entry::kindJlCooper) {
        raw = data1;
    } else if (entry->getStat() == Entry::kindTovrane) {
        raw = data2 & 1;
    } else if (!entry->isFourteenBit()) {
        raw = data2;
    } else {
        state.parameter = static_cast<std::int16_t>(data1);
        state.pending = data2 * 128;
        return false;
    }
    return true;
}

void PUniRemote::applyControlValue(int control, int raw) {
    const PUniRemoteControlEntry* entry = controlMap ? controlMap->entryAt(control) : nullptr;
    if (!entry || !entry->hasFlag(Entry::receiveFlag) || !currentBank) return;
    const PUniDescription* description = currentBank->findEntry(control, PUniDescription::anyLayer);
    if (!description) return;
    if (description->getKind() == PUniDescription::kindCommand) {
        const auto& command = static_cast<const PUniRemoteBankCommandEntry&>(*description);
        if (command.hasFlag(PUniRemoteBankCommandEntry::pushButtonFlag) && raw == 0) return;
        performCommand(command.getCategory().getChars(), command.getAction().getChars());
        return;
    }
    if (description->getKind() == PUniDescription::kindValue)
        applyValue(control, *entry, static_cast<const PUniRemoteBankValueEntry&>(*description), raw);
}

void PUniRemote::applyValue(int control, const PUniRemoteControlEntry& entry, const PUniRemoteBankValueEntry& target,
                            int raw) {
    using Value = PUniRemoteBankValueEntry;
    if (target.hasFlag(Value::pushButtonFlag) && raw == 0) return;
    UValue* value = getBoundValueAt(control);
    if (!value) return;
    if (target.hasFlag(Value::touchFlag)) {
        if (raw != 0 && !value->isUserEditLocked()) beginEdit(*value);
        if (raw == 0 && value->isUserEditLocked()) pushOnce(valuesToRelease, value);
        return;
    }
    const std::int64_t min = value->getMin();
    const std::int64_t span = spanOf(*value);
    const std::int64_t steps = std::int64_t(entry.getMax()) + 1;
    std::int64_t next = 0;
    if (target.hasFlag(Value::toggleFlag)) {
        next = value->getValue() == value->getMin() ? value->getMax() : value->getMin();
    } else if (entry.hasFlag(Entry::relativeFlag)) {
        int step = raw;
        if ((step & 0x7F) > relativeNegative) step -= 128;
        if (value == transportTime) {
            jog(step);
            return;
        }
        next = value->getValue() + std::int64_t(step) * (span < steps ? 1 : span / steps);
    } else {
        next = value == transportTime ? raw : span * raw / steps + min;
    }
    if (!value->isUserEditLocked() && !target.hasFlag(Value::notAutomatedFlag)) beginEdit(*value);
    next = std::clamp<std::int64_t>(next, value->getMin(), value->getMax());
    pushOnce(valuesToCommit, value);
    value->setValue(static_cast<int>(next));
    if (entry.hasFlag(Entry::transmitFlag))
        lastSent[control] = static_cast<std::int32_t>(steps * (value->getValue() - min) / span);
}

// The shown time moves at once; the transport follows once the steps settle.
void PUniRemote::jog(int step) {
    if (!transportTime || !transportTime->isKindOf("TTimeValue")) return;
    auto* time = static_cast<TTimeValue*>(transportTime);
    double delta = step;
    if (time->getDomain().isMusical()) {
        const int beat = beatTicksAt(static_cast<std::int32_t>(time->getTime().getValue()));
        delta = step > 0 ? beat : -beat;
    }
    time->lockUserEdit();
    time->setRawValue(time->getTime().getValue() + delta);
    lastJogTime = now();
}

void PUniRemote::settleJog() {
    if (!lastJogTime || !transportTime || !transportTime->isUserEditLocked()) return;
    if (now() - *lastJogTime <= jogSettleTime) return;
    lastJogTime.reset();
    transportTime->unlockUserEdit();
    PStudio* studio = PStudio::get();
    PDevice* transport = studio ? studio->findDeviceByName(transportName) : nullptr;
    UValue* position = transport ? transport->getParameter(transportPositionTag) : nullptr;
    if (position && position->isKindOf("TTimeValue") && transportTime->isKindOf("TTimeValue"))
        static_cast<TTimeValue*>(position)->setTimeAndNotify(static_cast<TTimeValue*>(transportTime)->getTime());
}

void PUniRemote::performCommand(const char* category, const char* action) {
    GCommand command(category, action, "");
    command.execute();
}

bool PUniRemote::parameterChanged(int control, UValue* value) {
    const PUniRemoteControlEntry* entry = controlMap ? controlMap->entryAt(control) : nullptr;
    if (!entry || !value || control >= controlCount()) return false;
    const bool transmit = entry->hasFlag(Entry::transmitFlag);
    if (entry->getStat() == Entry::kindTextField && transmit && !value->isKindOf("UIntValue")) {
        sendControlText(*entry, control, value);
        return true;
    }
    const std::int64_t sent =
        (std::int64_t(entry->getMax()) + 1) * (value->getValue() - value->getMin()) / spanOf(*value);
    if (sent == lastSent[control]) return false;
    lastSent[control] = static_cast<std::int32_t>(sent);
    if (!transmit) return true;
    if (entry->getStat() == Entry::kindTextField) {
        sendControlText(*entry, control, value);
    } else {
        sendControlValue(*entry, control, static_cast<int>(sent));
    }
    return true;
}

void PUniRemote::sendControlText(const PUniRemoteControlEntry& entry, int control, UValue* value) {
    CmText text;
    value->toString(text);
    showControlText(entry, control, text.getChars());
}

void PUniRemote::sendControlValue(const PUniRemoteControlEntry& entry, int, int raw) {
    const int status = controller | entry.getChan();
    const int addr = entry.getAddr();
    switch (entry.getStat()) {
    case Entry::kindRpn:
    case Entry::kindNrpn: {
        const bool nrpn = entry.getStat() == Entry::kindNrpn;
        sendMessage(status, nrpn ? nrpnLow : rpnLow, addr & 0x7F);
        sendMessage(status, nrpn ? nrpnHigh : rpnHigh, addr / 128);
        if (entry.getMax() > Entry::sevenBitMax) {
            sendMessage(status, PUniRemoteControlMap::dataEntryLsbController, raw & 0x7F);
            sendMessage(status, PUniRemoteControlMap::dataEntryController, raw / 128);
        } else {
            sendMessage(status, PUniRemoteControlMap::dataEntryController, raw & 0x7F);
        }
        return;
    }
    case Entry::kindJlCooper: sendMessage(status, raw, addr); return;
    case Entry::kindTovrane: sendMessage(status, addr / 256, (addr & 0x7E) | raw); return;
    case Entry::kindNoteOff:
    case Entry::kindNoteOn:
    case Entry::kindPolyPressure: sendMessage(entry.getStat() | entry.getChan(), addr, raw & 0x7F); return;
    case Entry::kindController:
        if (!entry.isFourteenBit()) {
            sendMessage(status, addr, raw & 0x7F);
            return;
        }
        sendMessage(status, addr, (raw / 128) & 0x7F);
        if (addr + fourteenBitOffset < 128) sendMessage(status, addr + fourteenBitOffset, raw & 0x7F);
        return;
    case Entry::kindProgramChange:
    case Entry::kindAftertouch: sendMessage(entry.getStat() | entry.getChan(), raw & 0x7F, 0); return;
    case Entry::kindPitchBend: sendMessage(entry.getStat() | entry.getChan(), raw & 0x7F, raw / 128); return;
    default: return;
    }
}

std::string PUniRemote::fitText(const char* source, int width, int alignment) {
    const std::string text(source ? source : "");
    const int length = static_cast<int>(text.size());
    if (width <= 0) return {};
    if (length <= width) {
        const int blanks =
            alignment == alignRight ? width - length : (alignment == alignCentre ? (width - length) / 2 : 0);
        return std::string(static_cast<std::size_t>(blanks), ' ') + text;
    }
    const auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    if (isDigit(text[0]) || (text[0] == '-' && length > 1 && isDigit(text[1]))) return text.substr(0, width);
    if (isDigit(text.back())) {
        int digits = 0;
        while (digits < length && isDigit(text[length - 1 - digits])) ++digits;
        digits = std::min(digits, width - 1);
        std::string fitted = text.substr(0, width);
        fitted.replace(static_cast<std::size_t>(width - digits), static_cast<std::size_t>(digits),
                       text.substr(static_cast<std::size_t>(length - digits)));
        return fitted;
    }
    std::string fitted;
    for (char c : text) {
        if (static_cast<int>(fitted.size()) == width) break;
        if (!std::isspace(static_cast<unsigned char>(c))) fitted += static_cast<char>(c & 0x7F);
    }
    return fitted;
}

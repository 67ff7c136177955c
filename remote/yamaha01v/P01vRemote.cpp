#include "remote/yamaha01v/P01vRemote.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FTerminator.h"
#include "devices/PChannel.h"
#include "devices/PDevice.h"
#include "devices/PStudio.h"
#include "gui/values/UValue.h"
#include "midi/PMidiEvent.h"
#include "midi/PSysexEvent.h"
#include "program/PComponentRegistry.h"
#include "remote/yamaha01v/P01vSetup.h"

#include <algorithm>
#include <utility>

TARVEX_DEFINE_CLASS(P01vRemote, PMidiRemote, 0)

namespace {

constexpr const char* p01vHookName { "P01vRemote" };
constexpr int p01vDeviceCategory { 0 };
constexpr std::int32_t p01vUnlimited { 0x7fffffff };
// F0 43 tt 3E 04 and the message's own byte.
constexpr int p01vHeaderLength { 6 };
constexpr int p01vSwitchOn { 8 };
constexpr int p01vBitMask { 7 };

using P01vTable = P01vParameterTable;

CmObject* makeP01vRemote(CmObject*) {
    return new P01vRemote();
}

// The surfaces follow the generic remote in the list of device classes.
const FInitializer p01vStartUp(&P01vRemote::startUp, p01vHookName, "PUniRemote");
const FTerminator p01vShutDown(&P01vRemote::shutDown, p01vHookName);

}  // namespace

bool P01vRemote::startUp() {
    PComponentRegistry* registry = PComponentRegistry::get();
    if (registry && !registry->contains(p01vDeviceCategory, remoteName))
        registry->registerComponent(p01vDeviceCategory, remoteName, p01vUnlimited, &makeP01vRemote);
    return true;
}

bool P01vRemote::shutDown() {
    current = nullptr;
    return true;
}

P01vRemote::P01vRemote()
    : PMidiRemote(remoteName),
      boundValues(P01vTable::parameterCount, nullptr),
      switchGroups(P01vTable::switchGroupCount),
      sentValues(P01vTable::parameterCount, -1) {
    current = this;
}

P01vRemote::~P01vRemote() {
    unbindAll();
    observeReference(nullptr);
    observeDevice(nullptr);
    if (stopValue) stopValue->removeDependent(this);
    if (current == this) current = nullptr;
}

CmObject* P01vRemote::clone() const {
    auto* copy = new P01vRemote();
    copy->setupIndex = setupIndex;
    copy->setupSelectKey = setupSelectKey;
    return copy;
}

bool P01vRemote::activate() {
    if (isActive()) return true;
    PMidiRemote::activate();
    bindSetup();
    PStudio* studio = PStudio::get();
    PDevice* transport = studio ? studio->findDeviceByName(transportName) : nullptr;
    stopValue = transport ? transport->getParameter(stopTag) : nullptr;
    if (stopValue) stopValue->addDependent(this);
    return true;
}

bool P01vRemote::deactivate() {
    if (!isActive()) return true;
    PMidiRemote::deactivate();
    if (stopValue) stopValue->removeDependent(this);
    stopValue = nullptr;
    releaseTouches();
    unbindAll();
    observeReference(nullptr);
    observeDevice(nullptr);
    return true;
}

void P01vRemote::update(CmObject* sender, FChangeMessage message) {
    if (!sender) return;
    if (sender == referenceChannel && message == PChannel::goingAwayMessage) {
        deviceGoing();
        return;
    }
    if (sender == device) {
        if (message == PChannel::goingAwayMessage) {
            deviceGoing();
        } else {
            bindSetup();
        }
        return;
    }
    if (sender == stopValue) {
        if (message == UValue::valueDestroyed) {
            stopValue = nullptr;
        } else if (stopValue->getValue() == 1) {
            releaseTouches();
        }
        return;
    }
    // The studio passes on every change it hears (a project's among them): only a value is one of ours.
    if (!sender->isKindOf("UValue")) return;
    const auto found = observed.find(static_cast<UValue*>(sender));
    if (found == observed.end()) return;
    if (message == UValue::valueDestroyed) {
        valueGoing(found->first);
    } else {
        valueChanged(found->first);
    }
}

// ---- Input ------------------------------------------------------------------------------------

void P01vRemote::handleMidiInput(PMidiEvent* event) {
    if (!event || !event->isKindOf("PSysexEvent")) return;
    const auto* sysex = static_cast<const PSysexEvent*>(event);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(sysex->getByteCount()));
    for (int i = 0; i < sysex->getByteCount(); ++i) bytes[static_cast<std::size_t>(i)] = sysex->byteAt(i);
    handleSysex(bytes.data(), static_cast<int>(bytes.size()));
}

void P01vRemote::handleSysex(const std::uint8_t* bytes, int count) {
    if (count < p01vHeaderLength + 1 || bytes[0] != 0xF0 || bytes[1] != yamahaId || bytes[3] != modelHigh ||
        bytes[4] != modelLow)
        return;
    const int type = bytes[2];
    const int command = bytes[5];
    if (type == statusType && command == mirrorSwitch) {
        if (bytes[6] == 0) {
            consoleActive = false;
        } else if (!consoleActive) {
            consoleActive = true;
            bindSetup();
        }
        return;
    }
    if (type != parameterType) return;
    if (command == setupSelect) {
        if (count < p01vHeaderLength + 3) return;
        if (bytes[7] == setupSelectConfirm && bytes[6] == setupSelectKey)
            selectSetup(bytes[8]);
        else
            setupSelectKey = bytes[6];
        return;
    }
    if (count < p01vHeaderLength + 2) return;
    const int parameter = bytes[6] * 128 + bytes[7];
    if (parameter >= P01vTable::parameterCount) return;
    const std::uint8_t* data = bytes + p01vHeaderLength + 2;
    int dataCount = count - p01vHeaderLength - 2;
    const std::uint8_t* end = std::find(data, data + dataCount, sysexEnd);
    dataCount = static_cast<int>(end - data);
    if (command == receivedSwitches)
        receiveSwitches(parameter, data, dataCount);
    else if (command == receivedOneByte || command == receivedTwoBytes)
        receiveValues(command, parameter, data, dataCount);
}

// Two-byte values come as the high seven bits, then the low seven, as they are sent.
void P01vRemote::receiveValues(int format, int parameter, const std::uint8_t* data, int count) {
    const int width = format == receivedTwoBytes ? 2 : 1;
    for (int at = 0; at + width <= count && parameter < P01vTable::parameterCount; at += width, ++parameter)
        receiveValue(parameter, width == 2 ? (data[at] << 7) | data[at + 1] : data[at]);
}

void P01vRemote::receiveValue(int parameter, int position) {
    UValue* value = boundValues[static_cast<std::size_t>(parameter)];
    if (!value) return;
    const P01vTable::Record& record = P01vTable::get().at(parameter);
    sentValues[static_cast<std::size_t>(parameter)] = position;
    touchAndSet(value, P01vTable::toProgram(record, position, value->getMin(), value->getMax()));
}

void P01vRemote::receiveSwitches(int parameter, const std::uint8_t* data, int count) {
    const P01vTable::Record& record = P01vTable::get().at(parameter);
    if (record.kind != P01vTable::switchGroup) return;
    SwitchGroup& group = switchGroups[static_cast<std::size_t>(record.bitGroup)];
    int& sent = sentValues[static_cast<std::size_t>(parameter)];
    for (int i = 0; i < std::min(count, 8); ++i) {
        const int bit = data[i] & p01vBitMask;
        const bool on = (data[i] & p01vSwitchOn) != 0;
        UValue* value = group.bits[static_cast<std::size_t>(bit)];
        if (!value) continue;
        if (sent < 0) sent = 0;
        sent = on ? (sent | (1 << bit)) : (sent & ~(1 << bit));
        touchAndSet(value, on ? value->getMax() : value->getMin());
    }
}

void P01vRemote::touchAndSet(UValue* value, int newValue) {
    if (!value->isUserEditLocked()) {
        value->lockUserEdit();
        value->userSetValue(value->getValue());
    }
    value->userSetValue(newValue);
}

void P01vRemote::releaseTouches() {
    for (const auto& [value, count] : observed) {
        if (!value->isUserEditLocked()) continue;
        value->unlockUserEdit();
        value->userSetValue(value->getValue());
    }
}

// ---- Setups -----------------------------------------------------------------------------------

void P01vRemote::selectSetup(int index) {
    if (index == setupIndex || index < 0 || index >= P01vSetup::setupCount) return;
    setupIndex = index;
    bindSetup();
}

bool P01vRemote::bindSetup() {
    releaseTouches();
    unbindAll();
    const P01vSetup& setup = P01vSetup::get(setupIndex);
    PStudio* studio = PStudio::get();
    observeDevice(studio ? studio->findDeviceByName(setup.getDeviceName()) : nullptr);
    if (!device) return false;
    PChannel* reference = findChannel(setup.getReferenceChannel());
    observeReference(reference);
    if (!reference || !reference->isChannelUsable()) return false;
    ++bindCount;
    bindParameters();
    const char* name = setup.getDisplayName();
    for (int i = 0; i < P01vTable::nameLength; ++i)
        sentValues[static_cast<std::size_t>(P01vTable::firstNameParameter + i)] = static_cast<unsigned char>(name[i]);
    sendAll();
    return true;
}

void P01vRemote::bindParameters() {
    const P01vSetup& setup = P01vSetup::get(setupIndex);
    const P01vTable& table = P01vTable::get();
    const auto& rows = setup.getGroupRows();
    for (int parameter = 0; parameter < P01vTable::parameterCount; ++parameter) {
        const P01vSetup::Mapping& mapping = setup.at(parameter);
        if (mapping.parameterId == P01vSetup::unmapped) continue;
        const P01vTable::Record& record = table.at(parameter);
        if (record.kind != P01vTable::switchGroup) {
            PController* owner = mapping.channelKey == P01vSetup::deviceKey
                                     ? static_cast<PController*>(device)
                                     : static_cast<PController*>(findChannel(mapping.channelKey));
            UValue* value = owner ? owner->getParameter(mapping.parameterId) : nullptr;
            if (!value) continue;
            boundValues[static_cast<std::size_t>(parameter)] = value;
            observe(value);
            continue;
        }
        if (mapping.channelKey >= static_cast<int>(rows.size())) continue;
        SwitchGroup& group = switchGroups[static_cast<std::size_t>(record.bitGroup)];
        group.consoleParameter = parameter;
        if (mapping.channelKey < 0) continue;
        const P01vSetup::Row& row = rows[static_cast<std::size_t>(mapping.channelKey)];
        for (std::size_t bit = 0; bit < row.size(); ++bit) {
            if (group.bits[bit] || row[bit] < 0) continue;
            PChannel* channel = findChannel(row[bit]);
            UValue* value = channel ? channel->getParameter(mapping.parameterId) : nullptr;
            if (!value) continue;
            group.bits[bit] = value;
            observe(value);
        }
    }
}

void P01vRemote::unbindAll() {
    for (std::size_t parameter = 0; parameter < boundValues.size(); ++parameter) {
        if (!boundValues[parameter]) continue;
        forget(boundValues[parameter]);
        boundValues[parameter] = nullptr;
        sentValues[parameter] = -1;
    }
    for (SwitchGroup& group : switchGroups) {
        for (UValue*& bit : group.bits) {
            if (bit) forget(bit);
            bit = nullptr;
        }
        if (group.consoleParameter >= 0) sentValues[static_cast<std::size_t>(group.consoleParameter)] = -1;
        group.consoleParameter = -1;
    }
}

void P01vRemote::observe(UValue* value) {
    if (observed[value]++ == 0) value->addDependent(this);
}

void P01vRemote::forget(UValue* value) {
    const auto found = observed.find(value);
    if (found == observed.end() || --found->second > 0) return;
    observed.erase(found);
    value->removeDependent(this);
}

void P01vRemote::deviceGoing() {
    releaseTouches();
    unbindAll();
    observeReference(nullptr);
    observeDevice(nullptr);
}

void P01vRemote::observeReference(PChannel* channel) {
    if (referenceChannel == channel) return;
    if (referenceChannel) referenceChannel->removeDependent(this);
    referenceChannel = channel;
    if (referenceChannel) referenceChannel->addDependent(this);
}

void P01vRemote::observeDevice(PDevice* newDevice) {
    if (device == newDevice) return;
    if (device) device->removeDependent(this);
    device = newDevice;
    if (device) device->addDependent(this);
}

// The engine mixer numbers its channels by index; other devices (the card) by their channel ids.
PChannel* P01vRemote::findChannel(std::int32_t key) const {
    if (!device || key < 0) return nullptr;
    if (device->getNameText() == P01vSetup::engineMixerName)
        return key < device->getNumChannels() ? device->getChannel(key) : nullptr;
    return device->findChannelById(key);
}

// ---- Output -----------------------------------------------------------------------------------

int P01vRemote::switchByte(const SwitchGroup& group) const {
    int bits = 0;
    for (std::size_t bit = 0; bit < group.bits.size(); ++bit) {
        const UValue* value = group.bits[bit];
        if (value && value->getValue() == value->getMax()) bits |= 1 << bit;
    }
    return bits;
}

int P01vRemote::consoleValue(int parameter) const {
    const P01vTable::Record& record = P01vTable::get().at(parameter);
    if (record.kind == P01vTable::switchGroup)
        return switchByte(switchGroups[static_cast<std::size_t>(record.bitGroup)]);
    const UValue* value = boundValues[static_cast<std::size_t>(parameter)];
    return value ? P01vTable::toConsole(record, value->getValue(), value->getMin(), value->getMax()) : 0;
}

void P01vRemote::valueChanged(UValue* value) {
    const P01vTable& table = P01vTable::get();
    for (int parameter = 0; parameter < P01vTable::parameterCount; ++parameter) {
        const P01vTable::Record& record = table.at(parameter);
        bool bound = boundValues[static_cast<std::size_t>(parameter)] == value;
        if (record.kind == P01vTable::switchGroup) {
            const SwitchGroup& group = switchGroups[static_cast<std::size_t>(record.bitGroup)];
            bound = group.consoleParameter == parameter &&
                    std::find(group.bits.begin(), group.bits.end(), value) != group.bits.end();
        }
        if (!bound) continue;
        const int position = consoleValue(parameter);
        int& sent = sentValues[static_cast<std::size_t>(parameter)];
        if (position == sent) continue;
        const int previous = std::exchange(sent, position);
        sendSingle(parameter, position, previous);
    }
}

void P01vRemote::valueGoing(UValue* value) {
    observed.erase(value);
    value->removeDependent(this);
    std::replace(boundValues.begin(), boundValues.end(), value, static_cast<UValue*>(nullptr));
    for (SwitchGroup& group : switchGroups)
        std::replace(group.bits.begin(), group.bits.end(), value, static_cast<UValue*>(nullptr));
}

void P01vRemote::sendAll() {
    if (!consoleActive) return;
    const P01vTable& table = P01vTable::get();
    std::vector<int> values(P01vTable::parameterCount);
    for (int parameter = 0; parameter < P01vTable::parameterCount; ++parameter)
        values[static_cast<std::size_t>(parameter)] = consoleValue(parameter);
    for (int parameter = 0; parameter < P01vTable::parameterCount; ++parameter) {
        if (table.at(parameter).section < 0 ||
            values[static_cast<std::size_t>(parameter)] == sentValues[static_cast<std::size_t>(parameter)])
            continue;
        const int last = runEnd(parameter, values);
        sendBlock(parameter, last - parameter + 1, values);
        parameter = last;
    }
    sendBlock(P01vTable::firstNameParameter, P01vTable::nameLength, sentValues);
}

// The last changed parameter of the run from first: same kind, inside a section,
// no longer than a block, and never across more than five unchanged values.
int P01vRemote::runEnd(int first, const std::vector<int>& values) const {
    const P01vTable& table = P01vTable::get();
    const int kind = table.at(first).kind;
    const int longest =
        kind == P01vTable::twoBytes ? twoByteBlock : (kind == P01vTable::switchGroup ? 1 : oneByteBlock);
    int last = first;
    int unchanged = 0;
    for (int parameter = first + 1; parameter < P01vTable::parameterCount && parameter - first < longest; ++parameter) {
        const P01vTable::Record& record = table.at(parameter);
        if (record.kind != kind || record.section < 0) break;
        if (values[static_cast<std::size_t>(parameter)] != sentValues[static_cast<std::size_t>(parameter)]) {
            last = parameter;
            unchanged = 0;
        } else if (++unchanged > unchangedInRun) {
            break;
        }
    }
    return last;
}

void P01vRemote::sendBlock(int first, int count, const std::vector<int>& values) {
    const P01vTable& table = P01vTable::get();
    const int kind = table.at(first).kind;
    std::vector<std::uint8_t> data;
    for (int parameter = first; parameter < first + count; ++parameter) {
        const int value = values[static_cast<std::size_t>(parameter)];
        sentValues[static_cast<std::size_t>(parameter)] = value;
        if (kind == P01vTable::twoBytes) {
            data.push_back(static_cast<std::uint8_t>((value >> 7) & dataMask));
            data.push_back(static_cast<std::uint8_t>(value & dataMask));
        } else if (kind == P01vTable::switchGroup) {
            for (int bit = 0; bit < 8; ++bit)
                data.push_back(static_cast<std::uint8_t>(bit + (((value >> bit) & 1) ? p01vSwitchOn : 0)));
        } else {
            data.push_back(static_cast<std::uint8_t>(value & dataMask));
        }
    }
    const int format =
        kind == P01vTable::twoBytes ? sentTwoBytes : (kind == P01vTable::switchGroup ? sentSwitches : sentOneByte);
    sendParameterMessage(format, first, data.data(), static_cast<int>(data.size()));
}

void P01vRemote::sendSingle(int parameter, int value, int previous) {
    if (!consoleActive) return;
    const P01vTable::Record& record = P01vTable::get().at(parameter);
    std::uint8_t data[2] {};
    switch (record.kind) {
    case P01vTable::oneByte:
        data[0] = static_cast<std::uint8_t>(value & dataMask);
        sendParameterMessage(sentOneByte, parameter, data, 1);
        break;
    case P01vTable::twoBytes:
        data[0] = static_cast<std::uint8_t>((value >> 7) & dataMask);
        data[1] = static_cast<std::uint8_t>(value & dataMask);
        sendParameterMessage(sentTwoBytes, parameter, data, 2);
        break;
    case P01vTable::switchGroup: {
        // One switch byte per bit that changed.
        const int changed = previous < 0 ? 0xFF : (value ^ previous);
        for (int bit = 0; bit < 8; ++bit) {
            if (!((changed >> bit) & 1)) continue;
            data[0] = static_cast<std::uint8_t>(bit + (((value >> bit) & 1) ? p01vSwitchOn : 0));
            sendParameterMessage(sentSwitches, parameter, data, 1);
        }
        break;
    }
    default: break;
    }
}

void P01vRemote::sendParameterMessage(int format, int parameter, const std::uint8_t* data, int count) {
    if (!consoleActive) return;
    std::vector<std::uint8_t> message { 0xF0,
                                        yamahaId,
                                        parameterType,
                                        modelHigh,
                                        modelLow,
                                        static_cast<std::uint8_t>(format),
                                        static_cast<std::uint8_t>(parameter >> 7),
                                        static_cast<std::uint8_t>(parameter & dataMask) };
    message.insert(message.end(), data, data + count);
    message.push_back(sysexEnd);
    sendSysex(message.data());
}

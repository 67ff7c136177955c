#include "remote/mackie/PMackieRemote.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FMessage.h"
#include "devices/PStudio.h"
#include "graphed/GAction.h"
#include "gui/application/UController.h"
#include "gui/drawing/UTextFitting.h"
#include "gui/values/UStringListValue.h"
#include "gui/values/UStringValue.h"
#include "midi/PMidiEvent.h"
#include "midi/PSysexEvent.h"
#include "platform/win/Keys.h"
#include "platform/win/Messages.h"
#include "platform/win/WindowSystem.h"
#include "program/PComponentRegistry.h"
#include "remote/PUniRemoteBankValueEntry.h"
#include "remote/PUniRemoteControlEntry.h"
#include "remote/PUniRemoteControlMap.h"
#include "remote/mackie/PMackieRemoteMixerBank.h"
#include "transport/TGTransport.h"
#include "transport/TTime.h"
#include "transport/TTimeDomain.h"
#include "transport/TTimeValue.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

TARVEX_DEFINE_CLASS(PMackieRemote, PPageGroupRemote, 0)

namespace {

using Entry = PUniRemoteControlEntry;

constexpr const char* mackieStartUpHookName { "PMackieRemote" };
constexpr std::int32_t mackieUnlimitedInstances { 0x7fffffff };
constexpr int mackieDeviceCategory { 0 };
constexpr std::uint8_t mackieGoOnline { 0x1A };
constexpr std::uint8_t mackieReply { 0x1B };
constexpr std::uint8_t mackieMeterMode { 0x20 };
constexpr std::uint8_t mackieDisplay { 0x12 };
constexpr int mackieLinePitch { 56 };
constexpr int mackieTimeStatus { 0xBF };
constexpr int mackieTimeController { 0x40 };
constexpr int mackieDot { 0x40 };
constexpr int mackieRingController { 48 };
constexpr int mackieFirstPotAddress { 16 };
constexpr int mackieRingOnOffMode { 4 };
constexpr int mackieRingLeds { 11 };
constexpr int mackieNoteOn { 0x90 };
constexpr int mackieLedOn { 127 };
constexpr int mackieCursorScanCode { 0x45 };
constexpr const char* mackieTransportName { "Transport" };
constexpr const char* mackieCursorCategory { "Cursor" };

CmObject* makeMackieRemote(CmObject*) {
    return new PMackieRemote;
}

// After the generic remote's hook: the device lists keep "Generic Remote" first.
const FInitializer mackieRemoteStartUp(&PMackieRemote::startUp, mackieStartUpHookName, "PUniRemote");

std::string mackieFormatted(const char* format, int number) {
    char text[64];
    std::snprintf(text, sizeof text, format, number);
    return text;
}

// The notes of the LEDs switched off when the surface goes offline: every
// button LED but "Mrkr" and "Mixr".
std::vector<int> mackieDarkenedNotes() {
    std::vector<int> notes;
    const auto span = [&notes](int first, int last) {
        for (int note = first; note <= last; ++note) notes.push_back(note);
    };
    span(0, 31);
    span(40, 45);
    span(50, 51);
    span(74, 81);
    span(84, 95);
    span(100, 101);
    span(104, 115);
    return notes;
}

bool mackieIsPot(const Entry& entry) {
    return entry.getStat() == Entry::kindController && entry.getAddr() >= mackieFirstPotAddress &&
           entry.getAddr() < mackieFirstPotAddress + PMackieRemote::stripCount;
}

}  // namespace

bool PMackieRemote::startUp() {
    if (PComponentRegistry* registry = PComponentRegistry::get())
        if (!registry->contains(mackieDeviceCategory, deviceName))
            registry->registerComponent(mackieDeviceCategory, deviceName, mackieUnlimitedInstances, &makeMackieRemote);
    return true;
}

PMackieRemote::PMackieRemote()
    : PPageGroupRemote(deviceName),
      motors(new UIntValue(0, 1)),
      faderFlip(new UIntValue(0, 1)),
      tcBeats(new UIntValue(0, 1)),
      smpteLed(new UIntValue(0, 1)),
      beatsLed(new UIntValue(0, 1)),
      insertSlot(new UStringListValue),
      sendFxSlot(new UStringListValue),
      masterFxSlot(new UStringListValue),
      instrumentSlot(new UStringListValue) {
    setCommandCategory(category);
    // Page values 0-3 and 8-15 are shared by the EQ band and the send groups.
    UIntValue* eqPages = new UIntValue(0, 1);
    UIntValue* sendPages = new UIntValue(0, 1);
    for (int index = 0; index < pageValueCount; ++index) {
        if (index < 4) {
            pageValues[static_cast<std::size_t>(index)] = eqPages;
        } else if (index >= 8 && index < 16) {
            pageValues[static_cast<std::size_t>(index)] = sendPages;
        } else {
            pageValues[static_cast<std::size_t>(index)] = new UIntValue(0, 1);
        }
    }
    beatsLed->setValue(1);
    struct Own {
        UIntValue* value;
        std::int32_t tag;
    };
    for (int slot = 1; slot <= 8; ++slot) {
        if (slot <= 4) insertSlot->addItem(mackieFormatted("IFX#%d", slot).c_str());
        sendFxSlot->addItem(mackieFormatted("FX#%d", slot).c_str());
        masterFxSlot->addItem(mackieFormatted("MFX#%d", slot).c_str());
        instrumentSlot->addItem(mackieFormatted("ZSI#%d", slot).c_str());
    }
    for (const Own own :
         { Own { motors.get(), motorsTag }, Own { faderFlip.get(), faderFlipTag }, Own { tcBeats.get(), tcBeatsTag },
           Own { smpteLed.get(), smpteLedTag }, Own { beatsLed.get(), beatsLedTag },
           Own { insertSlot.get(), insertSlotTag }, Own { sendFxSlot.get(), sendFxSlotTag },
           Own { masterFxSlot.get(), masterFxSlotTag }, Own { instrumentSlot.get(), instrumentSlotTag } }) {
        own.value->setClient(this, own.tag);
    }
    userButtons[0].setName("User A");
    userButtons[1].setName("User B");
    addCommandButton(&userButtons[0]);
    addCommandButton(&userButtons[1]);
    for (int key = 1; key <= 8; ++key) {
        PRemoteCommandButton& plain = functionKeys[static_cast<std::size_t>(key - 1)];
        PRemoteCommandButton& shifted = functionKeys[static_cast<std::size_t>(key + 7)];
        plain.setName(mackieFormatted("F%d", key).c_str());
        shifted.setName(mackieFormatted("Shift+F%d", key).c_str());
        addCommandButton(&plain);
        addCommandButton(&shifted);
    }
    getChannelShift().setMax(largestChannelShift);
    buildControlMap();
    auto* bank = new PMackieRemoteMixerBank(this, getControlMap(), pageValues.data(), mixerBankName);
    addBank(bank);
    bank->release();
}

PMackieRemote::~PMackieRemote() {
    releaseOwnValues();
    std::vector<UIntValue*> distinct;
    for (UIntValue* value : pageValues)
        if (std::find(distinct.begin(), distinct.end(), value) == distinct.end()) distinct.push_back(value);
    for (UIntValue* value : distinct) value->release();
}

void PMackieRemote::releaseOwnValues() {
    for (UIntValue* value :
         { motors.get(), faderFlip.get(), tcBeats.get(), smpteLed.get(), beatsLed.get(),
           static_cast<UIntValue*>(insertSlot.get()), static_cast<UIntValue*>(sendFxSlot.get()),
           static_cast<UIntValue*>(masterFxSlot.get()), static_cast<UIntValue*>(instrumentSlot.get()) }) {
        value->setClient(nullptr, 0);
    }
}

void PMackieRemote::sendSysexBody(std::initializer_list<std::uint8_t> body) {
    std::vector<std::uint8_t> bytes { 0xF0, 0x00, 0x00, 0x66, deviceId };
    bytes.insert(bytes.end(), body.begin(), body.end());
    bytes.push_back(sysexEnd);
    sendSysex(bytes.data());
}

bool PMackieRemote::activate() {
    if (isActive()) return true;
    if (!PPageGroupRemote::activate()) return false;
    deviceId = defaultDeviceId;
    sendSysexBody({ mackieGoOnline, 0x00 });
    return true;
}

bool PMackieRemote::deactivate() {
    if (!isActive()) return PPageGroupRemote::deactivate();
    motors->userSetValue(0);
    for (int note : mackieDarkenedNotes()) sendMessage(mackieNoteOn, note, 0);
    return PPageGroupRemote::deactivate();
}

void PMackieRemote::refreshParameters() {
    motors->setValue(1);
    motorsRunning = true;
    PPageGroupRemote::refreshParameters();
    selectLayerByName("Pan");
}

bool PMackieRemote::selectLayerByName(const char* layerName) {
    if (!PUniRemote::selectLayerByName(layerName)) return false;
    int count = 0;
    const PPageGroupRemoteBank* bank = getPageGroupBank();
    // The mixer bank offers no table: its assignment keys light through their bindings.
    const PPageGroupRemoteBank::ButtonLed* table = bank ? bank->getButtonLedTable(count) : nullptr;
    for (int i = 0; table && i < count; ++i)
        sendMessage(mackieNoteOn, table[i].code, std::string_view(table[i].name) == layerName ? mackieLedOn : 0);
    return true;
}

CmObject* PMackieRemote::openWindow(int kind) {
    if (kind == setupPanelKind) return PMidiRemote::openWindow(kind);
    return PPageGroupRemote::openWindow(kind);
}

void PMackieRemote::handleMidiInput(PMidiEvent* event) {
    if (!event) return;
    if (!event->isKindOf("PSysexEvent")) {
        PPageGroupRemote::handleMidiInput(event);
        return;
    }
    const auto* sysex = static_cast<const PSysexEvent*>(event);
    static constexpr std::uint8_t header[] { 0xF0, 0x00, 0x00, 0x66 };
    if (sysex->getByteCount() < 6) return;
    for (int i = 0; i < 4; ++i)
        if (sysex->byteAt(i) != header[i]) return;
    if (sysex->byteAt(5) != mackieReply) return;
    deviceId = static_cast<std::uint8_t>(sysex->byteAt(4) & dataMask);
    for (int strip = 0; strip < stripCount; ++strip)
        sendSysexBody({ mackieMeterMode, static_cast<std::uint8_t>(strip), 0x01 });
}

bool PMackieRemote::carriesFader(const Entry& entry) const {
    return entry.getStat() == Entry::kindPitchBend;
}

// Fader n (0..8): the control that carries its pitch-bend message now.
int PMackieRemote::faderControl(int fader) const {
    if (fader < stripCount && faderFlip->getValue() != 0) return firstDial + fader;
    return firstFader + fader;
}

void PMackieRemote::applyControlValue(int control, int raw) {
    const PUniRemoteControlMap* map = getControlMap();
    const Entry* entry = map ? map->entryAt(control) : nullptr;
    if (!entry) return;
    if (entry->hasFlag(Entry::relativeFlag) && (raw & 0x40)) raw = (-(raw & 0x3F)) & 0x7F;
    if (control >= firstDial && control <= lastDial) {
        valueRowTime = now();
        const PPageGroupRemoteBank* bank = getPageGroupBank();
        if (savedLineRow < 0 && bank && bank->allowsValueRow(control - firstDial)) {
            savedLineRow = lineRows[0];
            valueRowNoTimeout = false;
            setLineRow(0, valuesRow);
        }
    }
    PPageGroupRemote::applyControlValue(control, raw);
    // The surface lights nothing of its own for a turned V-Pot: its ring follows the value at
    // once, also where the value tells of its change later (the ring is sent only when it differs).
    if (mackieIsPot(*entry) && getBoundValueAt(control) && getLastSent(control) >= 0)
        sendControlValue(*entry, control, getLastSent(control));
    if (control >= firstTouch && control <= lastTouch && raw == 0) {
        const int fader = faderControl(control - firstTouch);
        UValue* value = getBoundValueAt(fader);
        setLastSent(fader, -1);
        if (!value) return;
        parameterChanged(fader, value);
        const Entry* faderEntry = map->entryAt(fader);
        if (motors->getValue() == 0 && faderEntry)
            PPageGroupRemote::sendControlValue(*faderEntry, fader, getLastSent(fader));
    }
}

void PMackieRemote::setRingFromEntry(int strip, int control, UValue* value) {
    Ring& ring = rings[static_cast<std::size_t>(strip)];
    ring.value = value;
    ring.mode = 0;
    const PUniRemoteBank* bank = getCurrentBank();
    const PUniDescription* found = bank ? bank->findEntry(control, PUniDescription::anyLayer) : nullptr;
    if (found && found->getKind() == PUniDescription::kindValue) {
        const int mode =
            static_cast<int>((static_cast<const PUniRemoteBankValueEntry*>(found)->getFlags() >> 16) & 0xF);
        ring.mode = mode >= 1 && mode <= 5 ? mode - 1 : 0;
    }
    ring.lastRing = -1;
}

bool PMackieRemote::parameterChanged(int control, UValue* value) {
    const PUniRemoteControlMap* map = getControlMap();
    const Entry* entry = map ? map->entryAt(control) : nullptr;
    if (!entry || !value) return false;
    if (entry->getStat() == Entry::kindNoteOn && entry->hasFlag(Entry::transmitFlag)) {
        sendMessage(mackieNoteOn | entry->getChan(), entry->getAddr(), value->getValue() != 0 ? mackieLedOn : 0);
        return true;
    }
    if (mackieIsPot(*entry)) {
        const int strip = entry->getAddr() % stripCount;
        if (rings[static_cast<std::size_t>(strip)].value != value) {
            setRingFromEntry(strip, control, value);
            setLastSent(control, -1);
        }
    }
    return PPageGroupRemote::parameterChanged(control, value);
}

void PMackieRemote::sendControlValue(const Entry& entry, int control, int raw) {
    if (motors->getValue() == 0 && carriesFader(entry)) return;
    if (mackieIsPot(entry)) {
        Ring& ring = rings[static_cast<std::size_t>(entry.getAddr() % stripCount)];
        const int shown = ring.mode == mackieRingOnOffMode
                              ? (0x20 | (raw != 0 ? mackieRingLeds : 0))
                              : (((raw * mackieRingLeds / 128) % 16 + 1) | (ring.mode << 4));
        if (shown == ring.lastRing) return;
        ring.lastRing = shown;
        sendController(0, mackieRingController + entry.getAddr() % stripCount, shown);
        return;
    }
    if (entry.getStat() == Entry::kindAftertouch && entry.getAddr() < stripCount) {
        // Channel pressure has one data byte: the strip and the level.
        sendMessage(Entry::kindAftertouch, (entry.getAddr() << 4) | (raw & 0x0F), 0);
        return;
    }
    PPageGroupRemote::sendControlValue(entry, control, raw);
}

void PMackieRemote::sendControlText(const Entry& entry, int control, UValue* value) {
    CmText text;
    value->toDisplayString(text);
    std::string shown(text.getChars() ? text.getChars() : "");
    const int room = entry.getAddr() >= 256 ? 10 : 6;
    // A name is shortened as the mixer shortens its own ("Aud..01"), so that the strips of
    // "Audio 01" to "Audio 08" stay apart; a number is cut to its leading digits.
    shown = dynamic_cast<UStringValue*>(value) != nullptr ? fitTextToCharacters(shown, room) : shown.substr(0, room);
    showControlText(entry, control, shown.c_str());
}

void PMackieRemote::showControlText(const Entry& entry, int, const char* text) {
    const int cell = entry.getAddr();
    if (cell >= 32) return;
    const int width = cellWidths ? cellWidths[cell] : 0;
    if (width == 0) return;
    const std::string fitted = fitMackieText(text, width, alignCentre);
    setRowText(fitted.c_str(), cell / 8, 7 * (cell % 8), width);
}

std::string PMackieRemote::fitMackieText(const char* text, int width, int alignment) {
    if (width <= 6) alignment = alignRight;
    if (width > 12) alignment = alignLeft;
    return fitText(text, width, alignment);
}

void PMackieRemote::sendDisplayText(int position, const char* characters, int count) {
    std::vector<std::uint8_t> bytes {
        0xF0, 0x00, 0x00, 0x66, deviceId, mackieDisplay, static_cast<std::uint8_t>(position)
    };
    for (int i = 0; i < count; ++i) bytes.push_back(static_cast<std::uint8_t>(characters[i] & 0x7F));
    bytes.push_back(sysexEnd);
    sendSysex(bytes.data());
}

void PMackieRemote::flushDisplay() {
    if (!displayDirty) return;
    for (int line = 0; line < lineCount; ++line) {
        const auto& row = rows[static_cast<std::size_t>(lineRows[static_cast<std::size_t>(line)])];
        auto& sent = sentLines[static_cast<std::size_t>(line)];
        int first = -1;
        int last = -1;
        for (int column = 0; column < rowWidth; ++column) {
            if (static_cast<std::uint8_t>(row[static_cast<std::size_t>(column)]) ==
                sent[static_cast<std::size_t>(column)])
                continue;
            if (first < 0) first = column;
            last = column;
        }
        if (first < 0) continue;
        sendDisplayText(mackieLinePitch * line + first, row.data() + first, last - first + 1);
        for (int column = first; column <= last; ++column)
            sent[static_cast<std::size_t>(column)] = static_cast<std::uint8_t>(row[static_cast<std::size_t>(column)]);
    }
    displayDirty = false;
}

std::string PMackieRemote::timeDisplayText(const std::string& formatted, bool& grouped) {
    std::vector<std::string> groups(1);
    for (char c : formatted) {
        if ((c >= '0' && c <= '9') || c == ' ') {
            groups.back() += c;
            continue;
        }
        if (groups.size() == 4) break;
        groups.emplace_back();
    }
    grouped = groups.size() > 1;
    if (!grouped) {
        std::string text = groups[0];
        if (text.size() > timeDigits) text = text.substr(text.size() - timeDigits);
        return std::string(timeDigits - text.size(), '0') + text;
    }
    const auto right = [](std::string part, std::size_t width, char fill) {
        if (part.size() > width) part = part.substr(part.size() - width);
        return std::string(width - part.size(), fill) + part;
    };
    std::string text = right(groups[0], 3, ' ');
    if (groups.size() > 1) text += right(groups[1], 2, '0');
    if (groups.size() > 2) text += right(groups[2], 2, '0');
    if (groups.size() > 3) {
        std::string last = groups[3].substr(0, 3);
        text += last + std::string(3 - last.size(), ' ');
    }
    text.resize(timeDigits, ' ');
    return text;
}

void PMackieRemote::showTime(const std::string& digits, bool grouped) {
    std::size_t same = 0;
    while (same < digits.size() && same < timeText.size() && digits[same] == timeText[same]) ++same;
    for (int position = timeDigits - 1; position >= static_cast<int>(same); --position) {
        int code = static_cast<unsigned char>(digits[static_cast<std::size_t>(position)]);
        if (grouped && (position == 2 || position == 4 || position == 6)) code |= mackieDot;
        sendMessage(mackieTimeStatus, mackieTimeController + (timeDigits - 1 - position), code);
    }
    timeText = digits;
}

void PMackieRemote::updateTime() {
    PStudio* studio = PStudio::get();
    PDevice* transport = studio ? studio->findDeviceByName(mackieTransportName) : nullptr;
    UValue* time = transport ? transport->getParameter(transportTimeTag) : nullptr;
    if (!time || !time->isKindOf("TTimeValue")) return;
    const TTime& position = static_cast<TTimeValue*>(time)->getTime();
    const TGTransport* clock = TGTransport::get();
    CmText formatted;
    if (tcBeats->getValue() == 1) {
        const int kind = clock ? clock->getTimecodeKind() : TGTransport::defaultTimecodeKind;
        TTime(TTimeDomain(kind, 1.0), position).format(formatted);
    } else if (clock && clock->getTempoTrack() && clock->getSignatureTrack()) {
        TTime(clock->getTempoTrack(), clock->getSignatureTrack(), position).format(formatted);
    } else {
        return;
    }
    bool grouped = false;
    const std::string digits = timeDisplayText(formatted.getChars() ? formatted.getChars() : "", grouped);
    showTime(digits, grouped);
}

void PMackieRemote::idleWork() {
    if (savedLineRow >= 0 && !valueRowNoTimeout && now() - valueRowTime > valueRowTimeout) {
        setLineRow(0, savedLineRow);
        savedLineRow = -1;
    }
    flushDisplay();
    if (isActive()) updateTime();
}

void PMackieRemote::pressCursorKey(const CmText& name) {
    struct Key {
        const char* name;
        int key;
    };
    static constexpr Key keys[] { { "Up", win::VK_UP },
                                  { "Down", win::VK_DOWN },
                                  { "Left", win::VK_LEFT },
                                  { "Right", win::VK_RIGHT },
                                  { "Enter", win::VK_RETURN } };
    win::WindowSystem* system = win::WindowSystem::get();
    const win::WindowHandle focus = system ? system->getFocus() : win::WindowHandle {};
    if (!focus) return;
    for (const Key& key : keys) {
        if (name != key.name) continue;
        const auto down = static_cast<win::LParam>(1 | (mackieCursorScanCode << 16) | (1 << 24));
        const auto up = static_cast<win::LParam>(down | (1L << 30) | (1L << 31));
        system->postMessage(focus, win::WM_KEYDOWN, static_cast<win::WParam>(key.key), down);
        system->postMessage(focus, win::WM_KEYUP, static_cast<win::WParam>(key.key), up);
        return;
    }
}

// True when the action is handled and goes no further.
bool PMackieRemote::handleMackieAction(const CmText& actionCategory, const CmText& name) {
    if (actionCategory == mackieCursorCategory) {
        pressCursorKey(name);
        return true;
    }
    if (actionCategory != category) return false;
    struct Slot {
        const char* command;
        UStringListValue* value;
    };
    for (const Slot slot : { Slot { "Send FX", sendFxSlot.get() }, Slot { "Master FX", masterFxSlot.get() },
                             Slot { "Instr", instrumentSlot.get() }, Slot { "Insert", insertSlot.get() } }) {
        if (name != slot.command) continue;
        slot.value->userSetValue(slot.value->getValue());
        return true;
    }
    if (name == "User A") {
        userButtons[0].press(true);
    } else if (name == "User B") {
        userButtons[1].press(true);
    } else if (std::strncmp(name.getChars() ? name.getChars() : "", "Func", 4) == 0) {
        int number = 0;
        if (std::sscanf(name.getChars() + 4, "%d", &number) == 1 && number >= 1 && number <= 16)
            functionKeys[static_cast<std::size_t>(number - 1)].press(true);
    }
    return false;
}

int PMackieRemote::handleMessage(FMessage* message) {
    if (message->isId(UController::idleTickMessage)) {
        idleWork();
        return PPageGroupRemote::handleMessage(message);
    }
    if (message->isId(actionMessage)) {
        CmObject* object = message->getObjectAttribute(GAction::actionAttribute);
        const auto* action = object && object->isKindOf("GAction") ? static_cast<const GAction*>(object) : nullptr;
        if (action && handleMackieAction(action->getCategory(), action->getName())) return 1;
    }
    return PPageGroupRemote::handleMessage(message);
}

void PMackieRemote::motorsOn() {
    const PUniRemoteControlMap* map = getControlMap();
    for (int control = firstFader; control < firstFader + faderCount; ++control) {
        const Entry* entry = map ? map->entryAt(control) : nullptr;
        if (entry) sendControlValue(*entry, control, getLastSent(control));
    }
}

void PMackieRemote::flip(bool on) {
    PUniRemoteControlMap* map = getControlMap();
    if (!map) return;
    for (int strip = 0; strip < stripCount; ++strip) {
        Entry* fader = map->entryAt(firstFader + strip);
        Entry* dial = map->entryAt(firstDial + strip);
        if (!fader || !dial) continue;
        const Entry faderDefinition("", Entry::kindPitchBend, static_cast<std::uint8_t>(strip), 0, 16383,
                                    Entry::receiveFlag | Entry::transmitFlag);
        const Entry dialDefinition("", Entry::kindController, 0,
                                   static_cast<std::uint16_t>(mackieFirstPotAddress + strip), 126,
                                   Entry::receiveFlag | Entry::transmitFlag | Entry::relativeFlag);
        const Entry& forFader = on ? dialDefinition : faderDefinition;
        const Entry& forDial = on ? faderDefinition : dialDefinition;
        for (auto [target, source] : { std::pair<Entry*, const Entry*> { fader, &forFader },
                                       std::pair<Entry*, const Entry*> { dial, &forDial } }) {
            target->setStat(source->getStat());
            target->setChan(source->getChan());
            target->setAddr(source->getAddr());
            target->setMax(source->getMax());
            target->setFlags(source->getFlags());
        }
        const int potControl = on ? firstFader + strip : firstDial + strip;
        setRingFromEntry(strip, firstFader + strip, getBoundValueAt(potControl));
        setLastSent(firstFader + strip, -1);
        setLastSent(firstDial + strip, -1);
        if (UValue* value = getBoundValueAt(firstFader + strip)) parameterChanged(firstFader + strip, value);
        if (UValue* value = getBoundValueAt(firstDial + strip)) parameterChanged(firstDial + strip, value);
    }
}

void PMackieRemote::selectSlotGroup(const UValue* slot) {
    const char* format = slot == insertSlot.get()     ? "Insert%d"
                         : slot == sendFxSlot.get()   ? "Send FX%d"
                         : slot == masterFxSlot.get() ? "Master FX%d"
                                                      : "Instr%d";
    const std::string name = mackieFormatted(format, slot->getValue() + 1);
    if (getPageGroupName() != name.c_str()) selectLayerByName(name.c_str());
}

void PMackieRemote::update(CmObject* sender, FChangeMessage message) {
    if (sender && message == UValue::valueChanged) {
        if (sender == insertSlot.get() || sender == sendFxSlot.get() || sender == masterFxSlot.get() ||
            sender == instrumentSlot.get()) {
            selectSlotGroup(static_cast<UValue*>(sender));
            return;
        }
        if (sender == motors.get()) {
            const bool running = motors->getValue() != 0;
            if (running && !motorsRunning) {
                motorsRunning = true;
                motorsOn();
            }
            motorsRunning = running;
        } else if (sender == faderFlip.get()) {
            const bool on = faderFlip->getValue() != 0;
            if (on != flipped) {
                flipped = on;
                flip(on);
            }
        } else if (sender == tcBeats.get()) {
            smpteLed->setValue(tcBeats->getValue());
            beatsLed->setValue(tcBeats->getValue() == 0 ? 1 : 0);
        }
    }
    PPageGroupRemote::update(sender, message);
}

UValue* PMackieRemote::getParameter(std::int32_t id) const {
    switch (id) {
    case inertTag: return nullptr;
    case motorsTag: return motors.get();
    case insertSlotTag: return insertSlot.get();
    case sendFxSlotTag: return sendFxSlot.get();
    case masterFxSlotTag: return masterFxSlot.get();
    case instrumentSlotTag: return instrumentSlot.get();
    case faderFlipTag: return faderFlip.get();
    case tcBeatsTag: return tcBeats.get();
    case smpteLedTag: return smpteLed.get();
    case beatsLedTag: return beatsLed.get();
    default: break;
    }
    if (id >= firstStripTag && id <= lastStripTag) {
        const PPageGroupRemoteBank* bank = getPageGroupBank();
        return bank ? bank->getStripParameter(id - firstStripTag) : nullptr;
    }
    return PPageGroupRemote::getParameter(id);
}

bool PMackieRemote::getParameterName(std::int32_t id, CmText& name) const {
    struct Named {
        std::int32_t id;
        const char* name;
    };
    static constexpr Named names[] { { inertTag, "" },
                                     { motorsTag, "Motors" },
                                     { insertSlotTag, "Insert" },
                                     { sendFxSlotTag, "FX Send" },
                                     { masterFxSlotTag, "M Insert" },
                                     { instrumentSlotTag, "Instrument" },
                                     { faderFlipTag, "FaderFlip" },
                                     { tcBeatsTag, "TC/Beats" },
                                     { smpteLedTag, "SMPTE" },
                                     { beatsLedTag, "Beats" } };
    for (const Named& named : names) {
        if (named.id != id) continue;
        name.assign(named.name);
        return true;
    }
    if (id >= firstStripTag && id <= lastStripTag) {
        const PPageGroupRemoteBank* bank = getPageGroupBank();
        return bank && bank->getStripParameterName(id - firstStripTag, name);
    }
    return false;
}

bool PMackieRemote::getParameterText(std::int32_t id, CmText& text, std::int32_t width) const {
    if (id >= firstStripTag && id <= lastStripTag) {
        const PPageGroupRemoteBank* bank = getPageGroupBank();
        return bank && bank->getStripParameterText(id - firstStripTag, text, width);
    }
    return getParameterName(id, text);
}

#include "remote/us428/PUS428Remote.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "devices/PPort.h"
#include "devices/PStudio.h"
#include "midi/PMidiOutput.h"
#include "midi/PMidiOutputThread.h"
#include "midi/PSysexEvent.h"
#include "program/PComponentRegistry.h"
#include "remote/PUniBankValue.h"
#include "remote/PUniRemoteBank.h"
#include "remote/PUniRemoteControlEntry.h"
#include "remote/PUniRemoteControlMap.h"
#include "remote/us428/PUS428RemoteBank.h"
#include "remote/us428/PUS428RemoteZSPBank.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

TARVEX_DEFINE_CLASS(PUS428Remote, PUniRemote, 0)

namespace {

constexpr const char* us428StartUpName { "PUS428Remote" };
constexpr int us428DeviceCategory { 0 };
constexpr std::int32_t us428OneInstance { 1 };
constexpr std::uint8_t us428LedHeader[] { 0xF0, 0x4E, 0x00, 0x12 };
constexpr std::uint8_t us428CompareMessage[] { 0xF0, 0x4E, 0x00, 0x12, 0x10, 0xF7 };
constexpr int us428EngineBanks { 62 };
constexpr int us428GroupBanks { 2 };
constexpr int us428FirstGroupChannel { 502 };
constexpr int us428InstrumentBanks { 12 };
constexpr int us428FirstInstrumentChannel { 518 };
// More channels than this: the card has two boards.
constexpr int us428OneBoardChannels { 49 };
constexpr int us428LedOn { 0x7F };
constexpr int us428LowByteMask { 0xFF };
constexpr int us428LastController { 127 };

CmObject* makeUS428Remote(CmObject*) {
    return new PUS428Remote();
}

// The surfaces follow the generic remote in the list of device classes.
const FInitializer us428StartUp(&PUS428Remote::startUp, us428StartUpName, "PUniRemote");

std::string us428Range(const char* format, int first, int last) {
    char text[64];
    std::snprintf(text, sizeof text, format, first, last);
    return text;
}

bool us428Contains(const char* text, const char* part) {
    return std::strstr(text, part) != nullptr;
}

}  // namespace

bool PUS428Remote::startUp() {
    PComponentRegistry* registry = PComponentRegistry::get();
    if (registry && !registry->contains(us428DeviceCategory, remoteName))
        registry->registerComponent(us428DeviceCategory, remoteName, us428OneInstance, &makeUS428Remote);
    return true;
}

PUS428Remote::PUS428Remote() : PUniRemote(remoteName) {
    setCommandCategory(category);
    for (UIntValue& level : programLevel) level.setMax(us428LastController);
    PUniRemoteControlMap* map = makeControlMap();
    setControlMap(map);
    map->release();
    buildBanks();
}

PUS428Remote::~PUS428Remote() {
    releaseOutputs();
    nullValue.setClient(nullptr, 0);
    for (int n = 0; n < faderCount; ++n) {
        faderUp[n].setClient(nullptr, 0);
        faderDown[n].setClient(nullptr, 0);
        programLevel[n].setClient(nullptr, 0);
    }
}

PUniRemoteControlMap* PUS428Remote::makeControlMap() {
    using Entry = PUniRemoteControlEntry;
    constexpr std::uint32_t receive = Entry::receiveFlag;
    constexpr std::uint32_t transmit = Entry::transmitFlag;
    constexpr std::uint32_t relative = Entry::relativeFlag;
    struct Row {
        const char* format;  // a "%d" is numbered from 1
        int count;
        int firstAddress;
        std::uint32_t flags;
    };
    static constexpr Row rows[] {
        { "Fader %d", 8, 64, receive | transmit },
        { "Fader Master", 1, 75, receive },
        { "Encoder %d", 3, 72, receive | relative },
        { "Encoder 4", 1, 77, receive | relative },
        { "Data Wheel", 1, 96, receive | relative },
        { "Mute %d", 8, 0, receive },
        { "Solo", 1, 42, receive },
        { "Select %d", 8, 32, receive },
        { "Rec Enable", 1, 41, receive },
        { "EQ Hi", 1, 44, receive },
        { "EQ HiMid", 1, 45, receive },
        { "EQ LoMid", 1, 46, receive },
        { "EQ Lo", 1, 47, receive },
        { "Aux %d", 4, 48, receive },
        { "Assign", 1, 52, receive },
        { "F%d", 3, 53, receive },
        { "Null", 1, 40, receive },
        { "Bank Left", 1, 16, receive },
        { "Bank Right", 1, 17, receive },
        { "Rewind", 1, 19, receive },
        { "Forward", 1, 20, receive },
        { "Stop", 1, 21, receive },
        { "Play", 1, 22, receive },
        { "Record", 1, 23, receive },
        { "Locator 1", 1, 24, receive },
        { "Locator 2", 1, 25, receive },
        { "Locator Set", 1, 26, receive },
        { "Rewind LED", 1, 0x113, transmit },
        { "Forward LED", 1, 0x114, transmit },
        { "Stop LED", 1, 0x115, transmit },
        { "Play LED", 1, 0x116, transmit },
        { "Record LED", 1, 0x117, transmit },
        { "Mute %d LED", 8, 0x200, transmit },
        { "Solo LED", 1, 0x6FF, transmit },
        { "Select %d LED", 8, 0x300, transmit },
        { "Rec %d LED", 8, 0x400, transmit },
        { "EQ Hi LED", 1, 0x9FF, transmit },
        { "EQ HiMid LED", 1, 0xAFF, transmit },
        { "EQ LoMid LED", 1, 0xBFF, transmit },
        { "EQ Lo LED", 1, 0xCFF, transmit },
        { "Aux %d LED", 4, 0xD00, transmit },
        { "Assign LED", 1, 0xFFF, transmit },
        { "F%d LED", 3, 0xE00, transmit },
        { "Null LED", 1, 0x5FF, transmit },
        { "Bank Left LED", 1, 0x7FF, transmit },
        { "Bank Right LED", 1, 0x8FF, transmit },
    };
    auto* map = new PUniRemoteControlMap(remoteName);
    for (const Row& row : rows) {
        for (int i = 0; i < row.count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, row.format, i + 1);
            map->addEntry(new Entry(name, Entry::kindController, surfaceChannel,
                                    static_cast<std::uint16_t>(row.firstAddress + i), us428LastController, row.flags));
        }
    }
    return map;
}

void PUS428Remote::buildBanks() {
    PUniRemoteControlMap* map = getControlMap();
    const auto add = [this](PUniRemoteBank* bank) {
        addBank(bank);
        bank->release();
    };
    for (int bank = 0; bank < us428EngineBanks; ++bank)
        add(new PUS428RemoteZSPBank(map, us428Range("ZSP Mixer %d-%d", bank * 8 + 1, bank * 8 + 8).c_str(), bank * 8));
    for (int bank = 0; bank < us428GroupBanks; ++bank)
        add(new PUS428RemoteZSPBank(map, us428Range("ZSP Group %d-%d", bank * 8 + 1, bank * 8 + 8).c_str(),
                                    us428FirstGroupChannel + bank * 8));
    for (int bank = 0; bank < us428InstrumentBanks; ++bank)
        add(new PUS428RemoteZSPBank(map, us428Range("ZSP Instr %d-%d", bank * 8 + 1, bank * 8 + 8).c_str(),
                                    us428FirstInstrumentChannel + bank * 8));
    PStudio* studio = PStudio::get();
    PDevice* card = studio ? studio->findDeviceByName(PUS428RemoteBank::ds2416Name) : nullptr;
    if (!card) return;
    using Bank = PUS428RemoteBank;
    if (card->getNumChannels() > us428OneBoardChannels) {
        static constexpr const char* names[] { "DS2416 1-8",   "DS2416 9-16",  "DS2416 17-24",
                                               "DS2416 25-32", "DS2416 33-40", "DS2416 FX-Ret" };
        for (int bank = 0; bank < 6; ++bank) {
            int channels[Bank::faderCount];
            for (int n = 0; n < Bank::faderCount; ++n) channels[n] = bank * 8 + n;
            add(new Bank(map, names[bank], Bank::Mixer::ds2416, channels));
        }
        return;
    }
    static constexpr int first[] { 0, 1, 2, 3, 4, 5, 6, 7 };
    static constexpr int second[] { 8, 9, 10, 11, 12, 13, 14, 15 };
    static constexpr int third[] { 16, 17, 18, 19, 40, 41, 42, 43 };
    add(new Bank(map, "DS2416 1-8", Bank::Mixer::ds2416, first));
    add(new Bank(map, "DS2416 9-16", Bank::Mixer::ds2416, second));
    add(new Bank(map, "DS2416 17-20,FX-Ret", Bank::Mixer::ds2416, third));
}

CmObject* PUS428Remote::openWindow(int kind) {
    return PMidiRemote::openWindow(kind);
}

bool PUS428Remote::activate() {
    if (isActive()) return true;
    releaseOutputs();
    nullValue.setClient(this, nullTag);
    for (int n = 0; n < faderCount; ++n) {
        faderUp[n].setClient(this, firstFaderUpTag + n);
        faderDown[n].setClient(this, firstFaderDownTag + n);
        programLevel[n].setClient(this, firstProgramLevelTag + n);
    }
    return PUniRemote::activate();
}

// The LEDs go dark one after another; their remembered states go with them,
// so that the next activation lights them again.
bool PUS428Remote::deactivate() {
    if (!isActive()) return true;
    if (PUniRemoteControlMap* map = getControlMap()) {
        for (int control = 0; control < map->entryCount(); ++control) {
            const PUniRemoteControlEntry* entry = map->entryAt(control);
            if (!entry->hasFlag(PUniRemoteControlEntry::transmitFlag)) continue;
            sendLed(entry->getAddr(), false);
            ledStates.erase(entry->getAddr());
            holdUntil = nextStart() + ledOffSpacingSeconds;
        }
    }
    keepOutputsOpen();
    return PUniRemote::deactivate();
}

// The remote's own port lets go of the sockets at deactivation, and a socket
// without connections closes with its queue unsent.
void PUS428Remote::keepOutputsOpen() {
    PPort* output = getOutput(0);
    if (!output) return;
    if (!outputKeeper) outputKeeper = std::make_unique<PMidiOutput>(nullptr, "US-428 LEDs");
    outputKeeper->disconnectAll();
    for (int i = 0; i < output->getConnectionCount(); ++i)
        if (PPort* socket = output->getConnection(i)) outputKeeper->connect(socket);
}

void PUS428Remote::releaseOutputs() {
    if (outputKeeper) outputKeeper->disconnectAll();
}

UValue* PUS428Remote::getParameter(std::int32_t id) const {
    auto* self = const_cast<PUS428Remote*>(this);
    if (id == nullTag) return &self->nullValue;
    if (id >= firstFaderUpTag && id < firstFaderDownTag) return &self->faderUp[id - firstFaderUpTag];
    if (id >= firstFaderDownTag && id < firstProgramLevelTag) return &self->faderDown[id - firstFaderDownTag];
    if (id >= firstProgramLevelTag && id <= lastOwnTag) return &self->programLevel[id - firstProgramLevelTag];
    return PUniRemote::getParameter(id);
}

void PUS428Remote::update(CmObject* sender, FChangeMessage message) {
    if (sender == &nullValue && message == UValue::valueChanged) nullChanged();
    PUniRemote::update(sender, message);
}

void PUS428Remote::nullChanged() {
    const bool on = nullValue.getValue() != 0;
    if (on && !compareMode) {
        PUniRemote::selectLayerByName("Compare");
        compareMode = true;
        sendTimed(us428CompareMessage, sizeof us428CompareMessage);
    } else if (!on && compareMode) {
        PUniRemote::selectLayerByName("No Compare");
        compareMode = false;
    }
}

void PUS428Remote::applyNullState() {
    if (nullValue.getValue() != 0) {
        PUniRemote::selectLayerByName("Compare");
        compareMode = true;
        sendTimed(us428CompareMessage, sizeof us428CompareMessage);
    } else {
        PUniRemote::selectLayerByName("No Compare");
    }
}

void PUS428Remote::sendControlValue(const PUniRemoteControlEntry& entry, int control, int raw) {
    if (control >= 0 && control < faderCount) {
        programLevel[control].setValue(raw);
        return;
    }
    if (entry.getStat() == PUniRemoteControlEntry::kindController && entry.getAddr() > us428LastController) {
        const bool on = raw != 0;
        const auto known = ledStates.find(entry.getAddr());
        const bool wasOn = known != ledStates.end() && known->second;
        if (on == wasOn) return;
        ledStates[entry.getAddr()] = on;
        sendLed(entry.getAddr(), on);
        return;
    }
    PUniRemote::sendControlValue(entry, control, raw);
}

void PUS428Remote::applyControlValue(int control, int raw) {
    if (control >= 0 && control < faderCount) {
        const int level = programLevel[control].getValue();
        faderUp[control].setValue(level >= raw ? 1 : 0);
        faderDown[control].setValue(raw >= level ? 1 : 0);
    }
    // Faders and the master fader do not reach the mixer while null is on.
    if (control >= 0 && control <= faderCount && nullValue.getValue() != 0) return;
    PUniRemote::applyControlValue(control, raw);
}

void PUS428Remote::selectBank(int index) {
    const PUniRemoteBank* before = getCurrentBank();
    PUniRemote::selectBank(index);
    if (getCurrentBank() == before || !getCurrentBank()) return;
    // Copies: selecting a layer writes these fields.
    const CmText mute = muteLayer;
    const CmText encoder = encoderLayer;
    const CmText wheel = wheelLayer;
    selectLayerByName(mute.getChars());
    selectLayerByName(encoder.getChars());
    selectLayerByName(wheel.getChars());
    holdUntil = nextStart() + bankSettleSeconds;
    applyNullState();
    const int current = getBankValue() ? getBankValue()->getValue() : 0;
    switchLed("Bank Left LED", current != 0);
    switchLed("Bank Right LED", current != getBankCount() - 1);
}

bool PUS428Remote::selectLayerByName(const char* layerName) {
    if (!PUniRemote::selectLayerByName(layerName)) return false;
    const std::string layer(layerName);
    if (us428Contains(layerName, "EQ")) {
        for (const char* button : { "EQ Hi", "EQ HiMid", "EQ LoMid", "EQ Lo" })
            switchLed((std::string(button) + " LED").c_str(), layer == button);
        encoderLayer.assign(layerName);
    } else if (us428Contains(layerName, "Aux") || layer == "Shuttle") {
        for (const char* button : { "Aux 1", "Aux 2", "Aux 3", "Aux 4" })
            switchLed((std::string(button) + " LED").c_str(), layer == button);
        wheelLayer.assign(layerName);
    } else if (layer == "Mute" || layer == "Solo") {
        switchLed("Solo LED", layer == "Solo");
        muteLayer.assign(layerName);
    } else if (us428Contains(layerName, "Assign")) {
        switchLed("Assign LED", layer == "Assign");
        if (layer == "No Assign") {
            const CmText encoder = encoderLayer;
            const CmText wheel = wheelLayer;
            selectLayerByName(encoder.getChars());
            selectLayerByName(wheel.getChars());
        }
    } else if (us428Contains(layerName, "Generic")) {
        static constexpr const char* generic[][2] { { "EQ Hi LED", "Generic 1-3" },
                                                    { "EQ HiMid LED", "Generic 4-6" },
                                                    { "EQ LoMid LED", "Generic 7-9" },
                                                    { "EQ Lo LED", "Generic 10-12" } };
        for (const auto& pair : generic) switchLed(pair[0], layer == pair[1]);
        encoderLayer.assign(layerName);
    }
    return true;
}

void PUS428Remote::switchLed(const char* controlName, bool on) {
    PUniRemoteControlMap* map = getControlMap();
    const int control = map ? map->findEntryIndex(controlName) : -1;
    if (control < 0) return;
    sendControlValue(*map->entryAt(control), control, on ? us428LedOn : 0);
}

void PUS428Remote::sendLed(int address, bool on) {
    std::uint8_t message[sizeof us428LedHeader + 4];
    std::copy(std::begin(us428LedHeader), std::end(us428LedHeader), message);
    int count = sizeof us428LedHeader;
    message[count++] = static_cast<std::uint8_t>((address / 256) & 0x7F);
    if ((address & us428LowByteMask) != us428LowByteMask) message[count++] = static_cast<std::uint8_t>(address & 0x7F);
    message[count++] = on ? us428LedOn : 0;
    message[count++] = sysexEnd;
    sendTimed(message, count);
}

double PUS428Remote::nextStart() const {
    return std::max(PMidiOutputThread::now(), holdUntil);
}

// Output waits in the socket's queue for its start, so the GUI thread never sleeps for the surface.
void PUS428Remote::sendTimed(const std::uint8_t* bytes, int count) {
    PPort* output = getOutput(0);
    if (!output) return;
    FSharedHolder<PMidiEvent> event(new PSysexEvent(bytes, count));
    event->setSource(this);
    if (holdUntil > PMidiOutputThread::now()) event->setStart(holdUntil);
    output->deliver(event.get());
}

#include "remote/tovrane/PTovraneRemote.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FMessage.h"
#include "devices/PStudio.h"
#include "graphed/GAction.h"
#include "gui/application/UController.h"
#include "midi/PMidiOutput.h"
#include "program/PComponentRegistry.h"
#include "remote/PUniRemoteControlEntry.h"
#include "remote/PUniRemoteControlMap.h"
#include "remote/tovrane/PTovraneDS2416Bank.h"
#include "remote/tovrane/PTovraneDS2416DynamicLayerValue.h"
#include "remote/tovrane/PTovraneFXSendLayerValue.h"
#include "remote/tovrane/PTovraneInsertLayerValue.h"
#include "remote/tovrane/PTovraneMasterFXLayerValue.h"
#include "remote/tovrane/PTovraneNullValue.h"
#include "remote/tovrane/PTovraneOutputHold.h"
#include "remote/tovrane/PTovraneRemoteBank.h"
#include "remote/tovrane/PTovraneZSPBussesBank.h"
#include "remote/tovrane/PTovraneZSPGroupBank.h"
#include "remote/tovrane/PTovraneZSPInstrBank.h"
#include "remote/tovrane/PTovraneZSPMixerBank.h"
#include "remote/tovrane/PTovraneZsiLayerValue.h"

#include <algorithm>
#include <cstdio>

TARVEX_DEFINE_CLASS(PTovraneRemote, PUniRemote, 0)

namespace {

constexpr const char* tovraneStartUpName { "PTovraneRemote" };
constexpr int tovraneDeviceCategory { 0 };
constexpr int tovraneMaxInstances { 1 };
constexpr int tovraneMaxChannelShift { 502 };
constexpr int tovraneTouchSenseController { 30 };
constexpr int tovraneDefaultContrast { 64 };
constexpr int tovraneDefaultBrightness { 4 };
constexpr int tovraneCardChannels { 24 };
constexpr int tovraneWideCardChannels { 48 };
constexpr const char* tovranePreparingText { "Preparing Connection..." };

CmObject* makeTovrane(CmObject*) {
    return new PTovraneRemote;
}

// After the generic remote's, which stays first among the device classes.
const FInitializer tovraneStartUp(&PTovraneRemote::startUp, tovraneStartUpName, "PUniRemote");

// The value with its range and default, telling the remote under its tag.
template <typename Value>
Value* tovraneValue(PTovraneRemote* remote, std::int32_t tag, int min, int max, int initial) {
    auto* made = new Value;
    made->setMin(min);
    made->setMax(max);
    made->setValue(initial);
    made->setClient(remote, tag);
    return made;
}

// The default commands of the command buttons "#0" to "#3"; the others have none.
struct TovraneButtonDefault {
    int number;
    const char* category;
    const char* command;
};
constexpr TovraneButtonDefault tovraneButtonDefaults[] {
    { 0, "Edit", "Copy" },
    { 1, "Edit", "Cut" },
    { 3, "Edit", "Paste" },
};

}  // namespace

bool PTovraneRemote::startUp() {
    if (PComponentRegistry* registry = PComponentRegistry::get();
        registry && !registry->contains(tovraneDeviceCategory, deviceName))
        registry->registerComponent(tovraneDeviceCategory, deviceName, tovraneMaxInstances, &makeTovrane);
    return true;
}

PTovraneRemote::PTovraneRemote() : PUniRemote(deviceName), outputHold(std::make_unique<PTovraneOutputHold>()) {
    setCommandCategory(category);
    for (auto& row : rowText) row.fill(' ');
    makeValues();
    for (int i = 0; i < commandButtonCount; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "#%d", i);
        commandButtons[i].setName(name);
        commandButtons[i].setCommand("", "");
        addCommandButton(&commandButtons[i]);
    }
    for (const TovraneButtonDefault& entry : tovraneButtonDefaults)
        commandButtons[entry.number].setCommand(entry.category, entry.command);
    makePageValues();
    PUniRemoteControlMap* map = makeControlMap();
    setControlMap(map);
    map->release();
    makeBanks();
    getChannelShift().setMax(tovraneMaxChannelShift);
}

PTovraneRemote::~PTovraneRemote() {
    for (UIntValue* value : { contrastValue.get(), brightnessValue.get(), motorsValue.get(), touchSenseValue.get(),
                              nullValue.get(), insertLayerValue.get(), sendLayerValue.get(), masterFxLayerValue.get(),
                              instrumentLayerValue.get(), dynamicsTypeValue.get(), cardSendLayerValue.get() })
        if (value) value->setClient(nullptr, 0);
}

void PTovraneRemote::makeValues() {
    contrastValue.reset(tovraneValue<UIntValue>(this, contrastTag, 0, 127, 0));
    brightnessValue.reset(tovraneValue<UIntValue>(this, brightnessTag, 1, 4, 1));
    motorsValue.reset(tovraneValue<UIntValue>(this, motorsTag, 0, 1, 0));
    touchSenseValue.reset(tovraneValue<UIntValue>(this, touchSenseTag, 0, 127, 127));
    nullValue.reset(tovraneValue<PTovraneNullValue>(this, nullTag, 0, 0, 0));
    insertLayerValue.reset(tovraneValue<PTovraneInsertLayerValue>(this, insertLayerTag, 0, 3, 0));
    sendLayerValue.reset(tovraneValue<PTovraneFXSendLayerValue>(this, sendLayerTag, 0, 7, 0));
    masterFxLayerValue.reset(tovraneValue<PTovraneMasterFXLayerValue>(this, masterFxLayerTag, 0, 7, 0));
    instrumentLayerValue.reset(tovraneValue<PTovraneZsiLayerValue>(this, instrumentLayerTag, 0, 7, 0));
    // The card's values exist only when the card is in the studio now; a card added later gets none.
    PStudio* studio = PStudio::get();
    PDevice* card = studio ? studio->findDeviceByName(cardDeviceName) : nullptr;
    if (!card) return;
    dynamicsTypeValue.reset(tovraneValue<PTovraneDS2416DynamicLayerValue>(this, dynamicsTypeTag, 0, 5, 0));
    const int units = card->getNumChannels() >= cardWideChannels ? 3 : 1;
    cardSendLayerValue.reset(tovraneValue<PTovraneFXSendLayerValue>(this, cardSendLayerTag, 0, units, 0));
}

// Entries 0-3 share one value, 4-7 have their own, 8-15 share one, 16-27 have their own.
void PTovraneRemote::makePageValues() {
    const auto fill = [this](PageValues& table) {
        const auto make = [this] {
            ownedPageValues.emplace_back(new UIntValue(0, 1));
            return ownedPageValues.back().get();
        };
        UIntValue* eq = make();
        for (int i = 0; i < 4; ++i) table[i] = eq;
        for (int i = 4; i < 8; ++i) table[i] = make();
        UIntValue* sends = make();
        for (int i = 8; i < 16; ++i) table[i] = sends;
        for (int i = 16; i < pageValueCount; ++i) table[i] = make();
    };
    fill(pageValues);
    groupPageValues = pageValues;
    ownedPageValues.emplace_back(new UIntValue(0, 1));
    groupPageValues[7] = ownedPageValues.back().get();
    fill(cardPageValues);
}

void PTovraneRemote::makeBanks() {
    PUniRemoteControlMap* map = getControlMap();
    addOwnBank(new PTovraneZSPMixerBank(this, map, pageValues, 0, nullptr, 0));
    addOwnBank(new PTovraneZSPGroupBank(this, map, groupPageValues));
    addOwnBank(new PTovraneZSPInstrBank(this, map, groupPageValues));
    addOwnBank(new PTovraneZSPBussesBank(this, map));
    PStudio* studio = PStudio::get();
    PDevice* card = studio ? studio->findDeviceByName(cardDeviceName) : nullptr;
    if (!card) return;
    const int channels = card->getNumChannels() >= cardWideChannels ? tovraneWideCardChannels : tovraneCardChannels;
    addOwnBank(new PTovraneDS2416Bank(this, map, cardPageValues, channels));
}

void PTovraneRemote::addOwnBank(PUniRemoteBank* bank) {
    addBank(bank);
    bank->release();
}

PTovraneRemoteBank* PTovraneRemote::getTovraneBank() const {
    PUniRemoteBank* bank = getCurrentBank();
    return bank && bank->isKindOf("PTovraneRemoteBank") ? static_cast<PTovraneRemoteBank*>(bank) : nullptr;
}

UValue* PTovraneRemote::getParameter(std::int32_t id) const {
    switch (id) {
    case contrastTag: return contrastValue.get();
    case brightnessTag: return brightnessValue.get();
    case touchSenseTag: return touchSenseValue.get();
    case nullTag: return nullValue.get();
    case motorsTag: return motorsValue.get();
    case insertLayerTag: return insertLayerValue.get();
    case sendLayerTag: return sendLayerValue.get();
    case masterFxLayerTag: return masterFxLayerValue.get();
    case instrumentLayerTag: return instrumentLayerValue.get();
    case dynamicsTypeTag: return dynamicsTypeValue.get();
    case cardSendLayerTag: return cardSendLayerValue.get();
    default: break;
    }
    if (id >= firstStripTag && id <= lastStripTag) {
        const PTovraneRemoteBank* bank = getTovraneBank();
        return bank ? bank->getStripParameter(id - firstStripTag) : nullptr;
    }
    return PUniRemote::getParameter(id);
}

bool PTovraneRemote::getParameterName(std::int32_t id, CmText& name) const {
    struct Named {
        std::int32_t tag;
        const char* name;
    };
    static constexpr Named names[] {
        { contrastTag, "Contrast" },
        { brightnessTag, "Brightness" },
        { touchSenseTag, "TouchSense" },
        { nullTag, "" },
        { motorsTag, "Motors" },
        { insertLayerTag, "Insert" },
        { sendLayerTag, "FX Send" },
        { masterFxLayerTag, "M Insert" },
        { instrumentLayerTag, "Instrument" },
        { cardSendLayerTag, "FX Send" },
    };
    if (id >= firstStripTag && id <= lastStripTag) {
        const PTovraneRemoteBank* bank = getTovraneBank();
        return bank && bank->getStripParameterName(id - firstStripTag, name);
    }
    if (id == dynamicsTypeTag) {
        if (!dynamicsTypeValue) return false;
        dynamicsTypeValue->toString(name);
        return true;
    }
    for (const Named& entry : names) {
        if (entry.tag != id || !getParameter(id)) continue;
        name.assign(entry.name);
        return true;
    }
    return false;
}

bool PTovraneRemote::getParameterText(std::int32_t id, CmText& text, std::int32_t width) const {
    if (id < firstStripTag || id > lastStripTag) return getParameterName(id, text);
    const PTovraneRemoteBank* bank = getTovraneBank();
    if (!bank || !bank->getStripParameterText(id - firstStripTag, text, width)) return false;
    if (width > 0) text.assign(fitText(text.getChars(), width, alignCentre).c_str());
    return true;
}

CmObject* PTovraneRemote::openWindow(int kind) {
    return kind == setupPanelKind ? PMidiRemote::openWindow(kind) : PUniRemote::openWindow(kind);
}

void PTovraneRemote::update(CmObject* sender, FChangeMessage message) {
    if (message != UValue::valueChanged || !sender) {
        PUniRemote::update(sender, message);
        return;
    }
    if (sender == contrastValue.get() || sender == touchSenseValue.get()) {
        if (sender == touchSenseValue.get() && touchSenseValue->getValue() != sentTouchSense) {
            sentTouchSense = touchSenseValue->getValue();
            sendController(0, tovraneTouchSenseController, sentTouchSense);
        }
        if (sender == contrastValue.get() && contrastValue->getValue() != sentContrast) {
            sentContrast = contrastValue->getValue();
            sendContrast(sentContrast, touchSenseValue->getValue());
        }
    } else if (sender == brightnessValue.get()) {
        if (brightnessValue->getValue() != sentBrightness) {
            sentBrightness = brightnessValue->getValue();
            sendBrightness(sentBrightness);
        }
    } else if (sender == motorsValue.get()) {
        const bool on = motorsValue->getValue() != 0;
        if (on && !motorsOn) {
            motorsOn = true;
            for (int control = 0; control < faderCount; ++control)
                if (const PUniRemoteControlEntry* entry = getControlMap()->entryAt(control))
                    sendControlValue(*entry, control, getLastSent(control));
        }
        motorsOn = on;
    } else if (sender->isKindOf("UValue") && handleLayerValue(static_cast<UValue*>(sender))) {
        return;
    }
    PUniRemote::update(sender, message);
}

// A layer selector shows the page group it names; the change goes no further.
bool PTovraneRemote::handleLayerValue(UValue* value) {
    struct Layer {
        UIntValue* value;
        const char* format;
    };
    const Layer layers[] {
        { insertLayerValue.get(), "Insert%d" },    { sendLayerValue.get(), "Send FX%d" },
        { cardSendLayerValue.get(), "Send FX%d" }, { masterFxLayerValue.get(), "Master FX%d" },
        { instrumentLayerValue.get(), "Instr%d" },
    };
    char text[32] {};
    if (value == dynamicsTypeValue.get() && value) {
        CmText type;
        value->toString(type);
        std::snprintf(text, sizeof text, "Dyn%s", type.getChars());
    } else {
        const auto found = std::find_if(std::begin(layers), std::end(layers),
                                        [value](const Layer& layer) { return layer.value && layer.value == value; });
        if (found == std::end(layers)) return false;
        std::snprintf(text, sizeof text, found->format, value->getValue() + 1);
    }
    if (pageGroupName != text) selectLayerByName(text);
    return true;
}

int PTovraneRemote::handleMessage(FMessage* message) {
    if (message->isId(UController::idleTickMessage)) {
        idleValueRow();
        flushDisplay();
        return PUniRemote::handleMessage(message);
    }
    if (message->isId(actionMessage)) {
        CmObject* object = message->getObjectAttribute(GAction::actionAttribute);
        const auto* action = object && object->isKindOf("GAction") ? static_cast<const GAction*>(object) : nullptr;
        if (action && handleOwnAction(action->getCategory(), action->getName())) return 1;
    }
    return PUniRemote::handleMessage(message);
}

// True when the action is done here; false passes it on to the generic remote.
bool PTovraneRemote::handleOwnAction(const CmText& actionCategory, const CmText& name) {
    if (actionCategory == "Cursor") {
        cursorKey(name);
        return false;
    }
    if (actionCategory != getCommandCategory().getChars()) return false;
    if (name == "Switch Display") return switchDisplay();
    if (name == "ZAP") {
        zap();
        return true;
    }
    if (name == "Enter") {
        keypadEnter();
        return false;
    }
    if (name.getChars()[0] == '#') {
        keypadDigit(std::atoi(name.getChars() + 1));
        return false;
    }
    struct Selector {
        const char* command;
        UIntValue* value;
    };
    const Selector selectors[] { { "Send FX", sendLayerValue.get() },
                                 { "Master FX", masterFxLayerValue.get() },
                                 { "Instr", instrumentLayerValue.get() },
                                 { "Insert", insertLayerValue.get() } };
    for (const Selector& selector : selectors) {
        if (name != selector.command) continue;
        // Shown again even when the value stays, through the client.
        selector.value->userSetValue(selector.value->getValue());
        return true;
    }
    return false;
}

void PTovraneRemote::idleValueRow() {
    if (savedLineRow < 0 || valueRowHeld || tickCount() - valueRowTime <= valueRowHold.count()) return;
    setLineRow(0, savedLineRow);
    savedLineRow = -1;
}

bool PTovraneRemote::switchDisplay() {
    PTovraneRemoteBank* bank = getTovraneBank();
    if (!bank || !bank->allowsValueRow(-1)) return false;
    if (savedLineRow >= 0) {
        setLineRow(0, savedLineRow);
        savedLineRow = -1;
    } else {
        savedLineRow = lineRows[0];
        setLineRow(0, 0);
    }
    // Held until a dial turns: a flag, since no tick count is safely out of reach.
    valueRowHeld = true;
    return true;
}

std::int64_t PTovraneRemote::tickCount() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(now().time_since_epoch()).count();
}

void PTovraneRemote::applyControlValue(int control, int raw) {
    if (control >= firstDial && control < firstDial + dialCount) {
        valueRowTime = tickCount();
        valueRowHeld = false;
        PTovraneRemoteBank* bank = getTovraneBank();
        if (savedLineRow < 0 && bank && bank->allowsValueRow(control - firstDial)) {
            savedLineRow = lineRows[0];
            setLineRow(0, 0);
        }
    }
    PUniRemote::applyControlValue(control, raw);
}

bool PTovraneRemote::parameterChanged(int control, UValue* value) {
    const PUniRemoteControlEntry* entry = getControlMap() ? getControlMap()->entryAt(control) : nullptr;
    if (!entry || !value) return false;
    if (entry->getStat() == PUniRemoteControlEntry::kindTovrane &&
        entry->hasFlag(PUniRemoteControlEntry::transmitFlag)) {
        sendControlValue(*entry, control, value->getValue() != 0 ? 1 : 0);
        return true;
    }
    if (control >= firstDial && control < firstDial + dialCount) {
        EncoderSetup& setup = encoderSetup[control - firstDial];
        if (setup.bound != value) {
            setup.bound = value;
            setup.twoStateSent = -1;
            if (PTovraneRemoteBank* bank = getTovraneBank()) bank->setupEncoder(control - firstDial, value);
        }
        if (std::int64_t(value->getMax()) - value->getMin() == 1) {
            const int state = value->getValue() != value->getMin() ? 1 : 0;
            if (state == setup.twoStateSent) return false;
            setup.twoStateSent = state;
            sendControlValue(*entry, control, state ? 16383 : 0);
            return true;
        }
    }
    return PUniRemote::parameterChanged(control, value);
}

void PTovraneRemote::sendControlValue(const PUniRemoteControlEntry& entry, int control, int raw) {
    if (control >= 0 && control < faderCount && motorsValue->getValue() == 0) return;
    PUniRemote::sendControlValue(entry, control, raw);
}

void PTovraneRemote::selectBank(int index) {
    PUniRemote::selectBank(index);
    if (PUniRemoteBank* bank = getCurrentBank()) selectLamp(bank->getName().getChars(), bankLamps, 5);
    selectLayerByName(keypadLamps[keypadMode].name);
}

bool PTovraneRemote::selectLayerByName(const char* layerName) {
    if (!PUniRemote::selectLayerByName(layerName)) return false;
    PTovraneRemoteBank* bank = getTovraneBank();
    // Page commands and page-group names are layers whose selection the bank carries out.
    if (bank) bank->handlePageCommand(layerName);
    int count = 0;
    Lamp* table = bank ? bank->getButtonLedTable(count) : nullptr;
    if (table && selectLamp(layerName, table, count)) return true;
    if (!selectLamp(layerName, keypadLamps, keypadModeCount)) return true;
    for (int mode = 0; mode < keypadModeCount; ++mode)
        if (std::string_view(keypadLamps[mode].name) == layerName) keypadMode = mode;
    return true;
}

void PTovraneRemote::refreshParameters() {
    for (EncoderSetup& setup : encoderSetup) setup = EncoderSetup {};
    sentContrast = sentBrightness = sentTouchSense = -1;
    motorsValue->setValue(1);
    motorsOn = true;
    setRowText((std::string(tovranePreparingText) + std::string(17, ' ')).c_str(), 0, 0, rowWidth);
    setRowText("", 1, 0, rowWidth);
    setLineRow(0, 0);
    setLineRow(1, 1);
    flushDisplay();
    PUniRemote::refreshParameters();
    contrastValue->userSetValue(tovraneDefaultContrast);
    brightnessValue->userSetValue(tovraneDefaultBrightness);
    selectLayerByName("Pan ");
    selectLayerByName("Jump");
    flushDisplay();
}

bool PTovraneRemote::deactivate() {
    if (!isActive()) return PUniRemote::deactivate();
    selectLamp(nullptr, modeLamps, static_cast<int>(std::size(modeLamps)));
    selectLamp(nullptr, bankLamps, static_cast<int>(std::size(bankLamps)));
    selectLamp(nullptr, keypadLamps, keypadModeCount);
    motorsValue->userSetValue(0);
    constexpr int transportController { 22 };
    constexpr int stripController { 21 };
    for (int code = 24; code <= 36; code += 2) sendController(0, transportController, code);
    for (int code = 2; code <= 10; code += 2) sendController(0, transportController, code);
    for (int code = 0; code <= 50; code += 2) sendController(0, stripController, code);
    setRowText("", 0, 0, rowWidth);
    setRowText("", 1, 0, rowWidth);
    setLineRow(0, 0);
    setLineRow(1, 1);
    flushDisplay();
    // The surface takes a while with these; the sockets stay open for it, the GUI thread goes on.
    outputHold->hold(*getMidiOutput(), std::chrono::steady_clock::now() + disconnectionHold);
    return PUniRemote::deactivate();
}

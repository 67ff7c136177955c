#include "remote/sac2k/PSAC2kRemote.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FMessage.h"
#include "devices/PStudio.h"
#include "gui/application/UController.h"
#include "program/PComponentRegistry.h"
#include "remote/PUniRemoteControlEntry.h"
#include "remote/PUniRemoteControlMap.h"
#include "remote/sac2k/PSAC2kControlMap.h"
#include "remote/sac2k/PSAC2kGroupBank.h"
#include "remote/sac2k/PSAC2kInstrBank.h"
#include "remote/sac2k/PSAC2kMixerBank.h"
#include "remote/sac2k/PSAC2kNullValue.h"

TARVEX_DEFINE_CLASS(PSAC2kRemote, PUniRemote, 0)

namespace {

constexpr int sacDeviceCategory { 0 };
constexpr std::int32_t sacUnlimitedInstances { 0x7fffffff };
constexpr std::uint8_t sacResetBytes[] { 0xF0, 0x00, 0x01, 0x36, 0x2A, 0x0F, 0x44, 0x00, 0x00, 0x00, 0x43, 0xF7 };

CmObject* makeSAC2kRemote(CmObject*) {
    return new PSAC2kRemote;
}

// After the generic remote's, which stays first among the device classes.
const FInitializer sac2kRemoteStartUp(&PSAC2kRemote::startUp, "PSAC2kRemote", "PUniRemote");

}  // namespace

bool PSAC2kRemote::startUp() {
    PComponentRegistry* registry = PComponentRegistry::get();
    if (registry && !registry->contains(sacDeviceCategory, remoteName))
        registry->registerComponent(sacDeviceCategory, remoteName, sacUnlimitedInstances, &makeSAC2kRemote);
    return true;
}

PSAC2kRemote::PSAC2kRemote() : PUniRemote(remoteName), nullValue(new PSAC2kNullValue) {
    nullValue->setClient(this, nullValueTag);
    setCommandCategory(commandCategoryName);
    auto* map = new PSAC2kControlMap;
    setControlMap(map);
    map->release();
    PUniRemoteBank* made[] { new PSAC2kMixerBank(map, "ZSP"), new PSAC2kGroupBank(map, "ZSP Group"),
                             new PSAC2kInstrBank(map, "ZSP Instr") };
    for (PUniRemoteBank* bank : made) {
        addBank(bank);
        bank->release();
    }
}

PSAC2kRemote::~PSAC2kRemote() {
    watchTime(nullptr);
    nullValue->setClient(nullptr, 0);
}

void PSAC2kRemote::TimeWatcher::update(CmObject* sender, FChangeMessage message) {
    if (sender != owner.timeValue) return;
    if (message == UValue::valueChanged) owner.showTime();
    if (message == UValue::valueDestroyed) owner.watchTime(nullptr);
}

void PSAC2kRemote::watchTime(UValue* value) {
    if (timeValue) timeValue->removeDependent(&timeWatcher);
    timeValue = value;
    if (timeValue) timeValue->addDependent(&timeWatcher);
}

UValue* PSAC2kRemote::getParameter(std::int32_t tag) const {
    if (tag == nullValueTag) return nullValue.get();
    return tag == bankValueTag ? PUniRemote::getParameter(tag) : nullptr;
}

CmObject* PSAC2kRemote::openWindow(int kind) {
    return PMidiRemote::openWindow(kind);
}

bool PSAC2kRemote::activate() {
    PStudio* studio = PStudio::get();
    if (PDevice* transport = studio ? studio->findDeviceByName(transportName) : nullptr)
        watchTime(transport->getParameter(transportTimeTag));
    return PUniRemote::activate();
}

bool PSAC2kRemote::deactivate() {
    watchTime(nullptr);
    PUniRemote::deactivate();
    return true;
}

int PSAC2kRemote::handleMessage(FMessage* message) {
    if (message->isId(UController::idleTickMessage)) {
        endValueRow();
        flushDisplay();
    }
    return PUniRemote::handleMessage(message);
}

void PSAC2kRemote::refreshParameters() {
    sendSysex(sacResetBytes);
    sendController(midiChannel, resetController, 1);
    PUniRemote::refreshParameters();
    for (const char* layer : { "Pan", "Mute", "Recall" }) selectLayerByName(layer);
}

void PSAC2kRemote::showControlText(const PUniRemoteControlEntry& entry, int, const char* text) {
    const int address = entry.getAddr();
    if (address > lastCellAddress) return;
    constexpr int cellsPerDisplay { 2 * cellsPerRow };
    const std::string cell = fitText(text, cellWidth, alignCentre);
    setRowText(cell.c_str(), address / cellsPerDisplay, (address % cellsPerDisplay) / cellsPerRow,
               (address % cellsPerRow) * cellWidth, cellWidth);
}

void PSAC2kRemote::applyControlValue(int control, int raw) {
    if (control >= PSAC2kControlMap::firstDial && control <= PSAC2kControlMap::lastDial) {
        for (PSAC2kDisplay& display : displays) {
            display.valueRowTime = now();
            if (display.savedLineRow < 0) display.savedLineRow = display.lineRow;
        }
        setLineRow(PSAC2kDisplay::valueRow);
    }
    PUniRemote::applyControlValue(control, raw);
}

bool PSAC2kRemote::parameterChanged(int control, UValue* value) {
    const PUniRemoteControlMap* map = getControlMap();
    const PUniRemoteControlEntry* entry = map ? map->entryAt(control) : nullptr;
    if (!entry || !value || entry->getStat() != PUniRemoteControlEntry::kindJlCooper ||
        !entry->hasFlag(PUniRemoteControlEntry::transmitFlag))
        return PUniRemote::parameterChanged(control, value);
    sendControlValue(*entry, control, value->getValue() != 0 ? lampOn : lampOff);
    return true;
}

void PSAC2kRemote::selectBank(int index) {
    const PUniRemoteBank* bank = getBank(index);
    if (!bank || bank == getCurrentBank()) return;
    for (PSAC2kDisplay& display : displays) display.reset();
    PUniRemote::selectBank(index);
    const CmText name = getBankName(index);
    if (name.isEmpty()) return;
    constexpr int bankColumn { 20 };
    constexpr int bankWidth { 20 };
    setRowText(name.getChars(), 2, PSAC2kDisplay::nameRow, bankColumn, bankWidth);
    selectLamp(name.getChars(), bankLamps.data(), static_cast<int>(bankLamps.size()));
    const std::string previous = layerName;
    if (!selectLayerByName(previous.c_str())) selectLayerByName("Pan");
}

bool PSAC2kRemote::selectLayerByName(const char* name) {
    if (!name) return false;
    const std::string layer = name;
    const bool dialLayer = selectLamp(layer.c_str(), layerLamps.data(), static_cast<int>(layerLamps.size()));
    if (dialLayer) {
        for (PSAC2kDisplay& display : displays) {
            display.rowText[PSAC2kDisplay::valueRow].fill(' ');
            display.displayDirty = true;
        }
        constexpr int layerColumn { 10 };
        setRowText(layer.c_str(), 2, PSAC2kDisplay::nameRow, layerColumn, cellWidth);
        layerName = layer;
    } else if (!selectLamp(layer.c_str(), muteSoloLamps.data(), static_cast<int>(muteSoloLamps.size()))) {
        selectLamp(layer.c_str(), recallStoreLamps.data(), static_cast<int>(recallStoreLamps.size()));
    }
    if (!PUniRemote::selectLayerByName(layer.c_str())) return false;
    if (dialLayer) {
        showDialNames();
        setLineRow(PSAC2kDisplay::labelRow);
    }
    return true;
}

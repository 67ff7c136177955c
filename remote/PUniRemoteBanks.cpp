// The remote's banks: adding, removing and selecting them, layers, the
// channel offset, and binding the current bank's entries to values.

#include "devices/PChannel.h"
#include "devices/PStudio.h"
#include "gui/values/UValue.h"
#include "remote/PUniBankValue.h"
#include "remote/PUniCmArray.h"
#include "remote/PUniRemote.h"
#include "remote/PUniRemoteBank.h"
#include "remote/PUniRemoteBankValueEntry.h"
#include "remote/PUniRemoteControlMap.h"

#include <algorithm>

namespace {

const PUniRemoteBankValueEntry* valueEntry(const PUniDescription* entry) {
    return entry && entry->getKind() == PUniDescription::kindValue ? static_cast<const PUniRemoteBankValueEntry*>(entry)
                                                                   : nullptr;
}

}  // namespace

PUniRemoteBank* PUniRemote::getBank(int index) const {
    return index >= 0 && index < getBankCount() ? banks[index] : nullptr;
}

CmText PUniRemote::getBankName(int index) const {
    const PUniRemoteBank* bank = getBank(index);
    return bank ? bank->getName() : CmText();
}

int PUniRemote::findBankIndex(const char* bankName) const {
    for (int i = 0; i < getBankCount(); ++i)
        if (banks[i]->getName() == bankName) return i;
    return -1;
}

bool PUniRemote::selectBankByName(const char* bankName) {
    const int index = findBankIndex(bankName);
    if (index < 0) return false;
    selectBank(index);
    return true;
}

void PUniRemote::setControlMap(PUniRemoteControlMap* map) {
    releaseTouches();
    unbindAll();
    controlMap.reset(map);
    if (map) map->retain();
}

bool PUniRemote::addBank(PUniRemoteBank* bank) {
    if (!bank) {
        bank = new PUniRemoteBank(controlMap.get(), nullptr);
    } else {
        bank->retain();
    }
    banks.push_back(bank);
    bank->addDependent(this);
    bankValue->setMax(getBankCount() - 1);
    return true;
}

bool PUniRemote::removeBank(int index) {
    PUniRemoteBank* bank = getBank(index);
    if (!bank || getBankCount() <= 1) return false;
    bank->removeDependent(this);
    banks.erase(banks.begin() + index);
    bankValue->setMax(getBankCount() - 1);
    if (bank == currentBank) {
        // The bank after the selector's position in the shortened list, or the first.
        dropCurrentBank();
        nextBank();
    } else {
        const auto position = std::find(banks.begin(), banks.end(), currentBank);
        if (position != banks.end()) bankValue->setValue(static_cast<int>(position - banks.begin()));
    }
    bank->release();
    return true;
}

void PUniRemote::nextBank() {
    const int index = bankValue->getValue() + 1;
    selectBank(index < getBankCount() ? index : 0);
}

void PUniRemote::previousBank() {
    const int index = bankValue->getValue() - 1;
    selectBank(index >= 0 ? index : getBankCount() - 1);
}

void PUniRemote::selectBank(int index) {
    PUniRemoteBank* bank = getBank(index);
    if (!bank || bank == currentBank) return;
    PUniRemoteBank* previous = currentBank;
    bankValue->setValue(index);
    currentBank = bank;
    if (!bank->activate()) {
        currentBank = previous;
        const auto position = std::find(banks.begin(), banks.end(), previous);
        if (position != banks.end()) bankValue->setValue(static_cast<int>(position - banks.begin()));
        return;
    }
    channelShift.setMax(bank->getChannelCount());
    channelShift.setValue(0);
    rebindBank();
    bank->bankSelected();
    if (previous) previous->deactivate();
}

void PUniRemote::dropCurrentBank() {
    if (!currentBank) return;
    releaseTouches();
    unbindAll();
    std::exchange(currentBank, nullptr)->deactivate();
}

void PUniRemote::refreshParameters() {
    dropCurrentBank();
    selectBank(0);
}

void PUniRemote::shiftChannels(int delta) {
    const int before = channelShift.getValue();
    channelShift.setValue(before + delta);
    if (channelShift.getValue() != before) rebindBank();
}

bool PUniRemote::selectLayerByName(const char* layerName) {
    const int layer = currentBank ? currentBank->findLayer(layerName) : -1;
    if (layer < 0) return false;
    for (int control = 0; control < controlCount(); ++control) {
        const PUniDescription* entry = currentBank->findEntry(control, layer);
        if (!entry) continue;
        releaseControlTouch(control);
        const PUniRemoteBankValueEntry* target = valueEntry(entry);
        UValue* value = target ? resolve(*target) : nullptr;
        if (target && value == boundValues[control]) continue;
        unbindControl(control);
        if (!value) continue;
        bindControl(control, value);
        refreshControl(control);
    }
    currentBank->hasLayer(layerName);
    return true;
}

int PUniRemote::controlCount() const {
    return static_cast<int>(boundValues.size());
}

// Bindings follow the map's length, up to the limit of controls a remote drives.
void PUniRemote::rebindBank() {
    releaseTouches();
    unbindAll();
    dropDevices();
    resolveDevices();
    const int count = std::min(controlMap ? controlMap->entryCount() : 0, maxControls);
    boundValues.assign(static_cast<std::size_t>(count), nullptr);
    lastSent.assign(static_cast<std::size_t>(count), 0);
    if (!currentBank) return;
    for (int control = 0; control < count; ++control) {
        const PUniRemoteBankValueEntry* target = valueEntry(currentBank->findEntry(control, PUniDescription::anyLayer));
        if (target && target->getChan() != PUniRemoteBankValueEntry::selectedChannel)
            bindControl(control, resolve(*target));
    }
    rebindSelectedChannelEntries();
    for (int control = 0; control < count; ++control) refreshControl(control);
}

void PUniRemote::rebindSelectedChannelEntries() {
    if (!currentBank) return;
    for (int control = 0; control < controlCount(); ++control) {
        const PUniRemoteBankValueEntry* target = valueEntry(currentBank->findEntry(control, PUniDescription::anyLayer));
        if (!target || target->getChan() != PUniRemoteBankValueEntry::selectedChannel) continue;
        releaseControlTouch(control);
        unbindControl(control);
        if (UValue* value = resolve(*target)) {
            bindControl(control, value);
            refreshControl(control);
        }
    }
}

void PUniRemote::refreshControl(int control) {
    if (control >= controlCount() || !boundValues[control]) return;
    lastSent[control] = -1;
    parameterChanged(control, boundValues[control]);
}

void PUniRemote::resolveDevices() {
    if (!currentBank) return;
    PStudio* studio = PStudio::get();
    for (int i = 0; i < currentBank->deviceCount(); ++i) {
        const char* name = currentBank->deviceName(i);
        PDevice* device = getNameText() == name ? this : (studio ? studio->findDeviceByName(name) : nullptr);
        resolvedDevices.push_back(device);
        UValue* selected = device ? device->getParameter(selectedChannelTag) : nullptr;
        selectedChannelValues.push_back(selected);
        if (device && device != this) device->addDependent(this);
        if (selected) selected->addDependent(this);
    }
}

void PUniRemote::dropDevices() {
    for (PDevice* device : resolvedDevices)
        if (device && device != this) device->removeDependent(this);
    for (UValue* selected : selectedChannelValues)
        if (selected) selected->removeDependent(this);
    resolvedDevices.clear();
    selectedChannelValues.clear();
}

PDevice* PUniRemote::resolvedDevice(int index) const {
    return index >= 0 && index < static_cast<int>(resolvedDevices.size()) ? resolvedDevices[index] : nullptr;
}

PChannel* PUniRemote::getSelectedChannel(int device) const {
    const PDevice* found = resolvedDevice(device);
    const UValue* selected = found ? selectedChannelValues[device] : nullptr;
    return selected ? found->getChannel(selected->getValue()) : nullptr;
}

UValue* PUniRemote::resolve(const PUniRemoteBankValueEntry& entry) const {
    PDevice* device = resolvedDevice(entry.getDevice());
    if (!device) return nullptr;
    PController* controller = nullptr;
    if (entry.getChan() >= 0) {
        const int shift = channelShift.getValue();
        controller = device->findChannelById(currentBank->mapChannel(entry.getChan() + shift, shift));
    } else if (entry.getChan() == PUniRemoteBankValueEntry::deviceChannel) {
        controller = device;
    } else if (entry.getChan() == PUniRemoteBankValueEntry::selectedChannel) {
        controller = getSelectedChannel(entry.getDevice());
    }
    return controller ? controller->getParameter(entry.getTag()) : nullptr;
}

void PUniRemote::bindControl(int control, UValue* value) {
    if (control >= controlCount() || !value) return;
    boundValues[control] = value;
    if (bindings[value]++ == 0 && value != bankValue.get()) value->addDependent(this);
}

void PUniRemote::unbindControl(int control) {
    if (control < 0 || control >= controlCount()) return;
    UValue* value = std::exchange(boundValues[control], nullptr);
    lastSent[control] = 0;
    if (!value) return;
    auto binding = bindings.find(value);
    if (binding == bindings.end() || --binding->second > 0) return;
    bindings.erase(binding);
    if (value != bankValue.get()) value->removeDependent(this);
}

void PUniRemote::unbindAll() {
    for (int control = 0; control < controlCount(); ++control) unbindControl(control);
}

void PUniRemote::releaseControlTouch(int control) {
    UValue* value = getBoundValueAt(control);
    if (!value || !value->isUserEditLocked()) return;
    value->unlockUserEdit();
    value->userSetValue(value->getValue());
}

UValue* PUniRemote::getBoundValueAt(int control) const {
    return control >= 0 && control < controlCount() ? boundValues[control] : nullptr;
}

UValue* PUniRemote::getBoundValue(const char* controlName) const {
    return controlMap ? getBoundValueAt(controlMap->findEntryIndex(controlName)) : nullptr;
}

int PUniRemote::getLastSent(int control) const {
    return control >= 0 && control < controlCount() ? lastSent[control] : 0;
}

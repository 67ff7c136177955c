#include "devices/PStudio.h"

#include "collect/FClass.h"
#include "collect/FClassRegistry.h"
#include "collect/FDependencies.h"
#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "devices/PConnection.h"
#include "devices/PDevice.h"
#include "devices/PDeviceDescription.h"
#include "devices/PPanelMaker.h"
#include "devices/PPort.h"
#include "devices/PSoloMuteState.h"
#include "graphed/GAction.h"
#include "graphed/GCommandManager.h"
#include "gui/application/UController.h"
#include "gui/menus/UMenu.h"
#include "gui/values/UValue.h"
#include "gui/views/UView.h"
#include "gui/windows/UAlert.h"
#include "program/PComponentRegistry.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>

TARVEX_DEFINE_CLASS(PStudio, GModel, 0)

UTranslationRecord PStudio::cannotRemoveText { "This device \"%s\" can not be removed." };
UTranslationRecord PStudio::unavailableDeviceText {
    "The device \"%s\" can not be made here; it stays in the device list."
};
UTranslationRecord PStudio::failedDeviceText {
    "The device \"%s\" failed to start; it has been removed from the studio."
};

namespace {

UValue* newIndicator(std::int32_t tag) {
    auto* value = new UValue;
    value->setTag(tag);
    return value;
}

}  // namespace

PStudio::PStudio()
    : muteIndicator(newIndicator(muteIndicatorTag)),
      soloIndicator(newIndicator(soloIndicatorTag)),
      writeActive(newIndicator(writeActiveTag)),
      readActive(newIndicator(readActiveTag)) {
    if (!current) current = this;
    refreshAutomationValues();
}

PStudio::~PStudio() {
    removeAllPanelMakers();
    if (panelStrip) panelStrip->removeDependent(this);
    deactivateDevices();
    clearLists();
    for (UValue* indicator : { muteIndicator.get(), soloIndicator.get(), writeActive.get(), readActive.get() }) {
        if (indicator->getClient() == this) indicator->setClient(nullptr, indicator->getTag());
    }
    if (current == this) current = nullptr;
}

void PStudio::update(CmObject* sender, FChangeMessage message) {
    if (sender && sender == panelStrip) {
        if (message == UView::viewDestroyed) panelStrip = nullptr;
        return;
    }
    if (sender == muteIndicator.get()) {
        clearAllMute();
        return;
    }
    if (sender == soloIndicator.get()) {
        clearAllSolo();
        return;
    }
    if (sender == writeActive.get()) {
        switchWriteOffEverywhere();
        return;
    }
    if (sender == readActive.get()) {
        switchReadOffEverywhere();
        return;
    }
    if (!activated) return;
    for (int i = 0; i < getDeviceCount(); ++i) getDevice(i)->update(sender, message);
}

int PStudio::handleMessage(FMessage* message) {
    if (!message) return 0;
    if (message->isId(UController::menuChosenMessage) || message->isId(UController::menuEnableMessage))
        return handlePanelCommand(message);
    if (message->isId(GAction::submitMessage) || message->isId(GAction::canPerformMessage))
        return handlePanelAction(message);
    if (!message->isNamed(PDevice::broadcastMessage)) return 0;
    for (int i = 0; i < getDeviceCount(); ++i) getDevice(i)->handleMessage(message);
    return 1;
}

bool PStudio::addDevice(PDevice* device, std::uint32_t flags) {
    if (!device) return false;
    device->setName(uniqueName(device->getNameText()).getChars());
    devices.push_back(std::make_unique<PDeviceDescription>(device, flags));
    if (activated && !startDevice(device)) {
        dropFailedDevices({ device });
        return false;
    }
    changed(1);
    return true;
}

bool PStudio::removeDevice(PDevice* device) {
    const auto entry = findEntry(device);
    if (entry == devices.end()) return false;
    if ((*entry)->hasFlag(PDeviceDescription::fixedFlag)) {
        if (UController::get()) {
            const char* format = getTranslatedString(&cannotRemoveText);
            std::string text(std::snprintf(nullptr, 0, format, device->getNameText().getChars()) + 1, '\0');
            std::snprintf(text.data(), text.size(), format, device->getNameText().getChars());
            UAlert::show(text.c_str());
        }
    } else {
        // Remotes and windows bound to the device let go while it is still whole.
        device->changed(PController::goingAwayMessage);
        if (activated) device->deactivate();
        std::unique_ptr<PDeviceDescription> removed = std::move(devices[entry - devices.begin()]);
        devices.erase(entry);
    }
    changed(1);
    return true;
}

PDevice* PStudio::getDevice(int index) const {
    if (index < 0 || index >= getDeviceCount()) return nullptr;
    return devices[index]->getDevice();
}

std::uint32_t PStudio::getDeviceFlags(int index) const {
    if (index < 0 || index >= getDeviceCount()) return 0;
    return devices[index]->getFlags();
}

PDevice* PStudio::findDeviceByName(const char* name) const {
    if (!name) return nullptr;
    const CmText wanted(name);
    for (const auto& entry : devices) {
        if (entry->getDevice()->getNameText() == wanted) return entry->getDevice();
    }
    return nullptr;
}

PDevice* PStudio::findDeviceByClass(const char* className) const {
    for (const auto& entry : devices) {
        if (entry->getDevice()->isKindOf(className)) return entry->getDevice();
    }
    return nullptr;
}

// An item's tag is the device's place in the whole list.
UMenu* PStudio::buildDeviceMenu(CmObject* target, const char* className) const {
    auto* menu = new UMenu(menuTitle);
    for (int i = 0; i < getDeviceCount(); ++i) {
        PDevice* device = getDevice(i);
        if (!className || device->isKindOf(className)) menu->appendItem(device->getNameText().getChars(), i, target);
    }
    return menu;
}

PStudio::DeviceList::const_iterator PStudio::findEntry(const PDevice* device) const {
    return std::find_if(devices.begin(), devices.end(),
                        [device](const auto& entry) { return entry->getDevice() == device; });
}

// The name itself while no device has it, else the first free "name 2", "name 3", ...
CmText PStudio::uniqueName(const CmText& name) const {
    CmText candidate(name);
    for (int number = 2; findDeviceByName(candidate.getChars()); ++number) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, nameSuffixFormat, number);
        candidate = name + suffix;
    }
    return candidate;
}

// One device that fails to start costs the user that device, not the program: it leaves the
// studio, and the list the next start reads, before anything else talks to it. Every device is
// active before any fills in its parameters, which may ask another.
void PStudio::activateDevices() {
    if (activated) return;
    std::vector<PDevice*> failed;
    for (int i = 0; i < getDeviceCount(); ++i)
        if (!guarded(getDevice(i), [](PDevice* device) { device->activate(); })) failed.push_back(getDevice(i));
    for (int i = 0; i < getDeviceCount(); ++i) {
        PDevice* device = getDevice(i);
        if (std::find(failed.begin(), failed.end(), device) != failed.end()) continue;
        if (!guarded(device, [](PDevice* started) { started->refreshParameters(); })) failed.push_back(device);
    }
    if (GCommandManager* commands = GCommandManager::getGlobal()) commands->addCommandTarget(this);
    activated = true;
    dropFailedDevices(failed);
}

bool PStudio::startDevice(PDevice* device) {
    return guarded(device, [](PDevice* started) { started->activate(); }) &&
           guarded(device, [](PDevice* started) { started->refreshParameters(); });
}

bool PStudio::guarded(PDevice* device, void (*step)(PDevice*)) {
    try {
        step(device);
        return true;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", device->getNameText().getChars(), error.what());
        return false;
    }
}

void PStudio::dropFailedDevices(const std::vector<PDevice*>& failed) {
    if (failed.empty()) return;
    const char* format = getTranslatedString(&failedDeviceText);
    std::string text;
    for (PDevice* device : failed) {
        const CmText name = device->getNameText();
        std::string line(std::snprintf(nullptr, 0, format, name.getChars()) + 1, '\0');
        std::snprintf(line.data(), line.size(), format, name.getChars());
        line.pop_back();
        text += (text.empty() ? "" : "\n") + line;
        if (findEntry(device) == devices.end()) continue;
        device->changed(PController::goingAwayMessage);
        try {
            device->deactivate();
        } catch (const std::exception&) {
            // Half started is still let go of: the entry goes below either way.
        }
        const auto entry = findEntry(device);
        if (entry == devices.end()) continue;
        std::unique_ptr<PDeviceDescription> removed = std::move(devices[entry - devices.begin()]);
        devices.erase(entry);
    }
    storeDeviceList();
    changed(1);
    report(text.c_str());
}

// Deferred notifications are delivered after each device, so that views drop
// their references before the next device goes.
void PStudio::deactivateDevices() {
    if (!activated) return;
    if (GCommandManager* commands = GCommandManager::getGlobal()) commands->removeCommandTarget(this);
    for (int i = getDeviceCount() - 1; i >= 0; --i) {
        getDevice(i)->deactivate();
        if (FDependencies* dependencies = FDependencies::getGlobal()) dependencies->flushDeferred(nullptr);
    }
    activated = false;
}

void PStudio::reactivateDevices() {
    if (!activated) return;
    for (int i = 0; i < getDeviceCount(); ++i) getDevice(i)->reactivate(0);
}

void PStudio::suspendDevices(bool applicationSwitch) {
    if (suspended) return;
    for (int i = 0; i < getDeviceCount(); ++i) getDevice(i)->suspend(applicationSwitch);
    suspended = true;
}

void PStudio::resumeDevices(bool applicationSwitch) {
    if (!suspended) return;
    for (int i = 0; i < getDeviceCount(); ++i) getDevice(i)->resume(applicationSwitch);
    suspended = false;
}

void PStudio::idleDevices() {
    for (int i = 0; i < getDeviceCount(); ++i) getDevice(i)->idle();
}

// The devices go last: as they go they unregister their ports from the lists.
void PStudio::clearLists() {
    dataHandlers.clear();
    previewers.clear();
    while (!devices.empty()) {
        std::unique_ptr<PDeviceDescription> last = std::move(devices.back());
        devices.pop_back();
    }
    ports.clear();
}

bool PStudio::registerDataHandler(PDevice* device, const char* dataClassName) {
    if (!device || !dataClassName) return false;
    return dataHandlers.emplace(dataClassName, device).second;
}

PDevice* PStudio::findDataHandler(const char* dataClassName) const {
    if (!dataClassName) return nullptr;
    const auto found = dataHandlers.find(dataClassName);
    return found == dataHandlers.end() ? nullptr : found->second;
}

bool PStudio::registerPreviewer(PPreviewer* previewer, const char* mediumClassName) {
    if (!previewer || !mediumClassName) return false;
    return previewers.emplace(mediumClassName, previewer).second;
}

void PStudio::unregisterPreviewer(const PPreviewer* previewer) {
    std::erase_if(previewers, [previewer](const auto& entry) { return entry.second == previewer; });
}

PPreviewer* PStudio::lookupPreviewer(const char* mediumClassName) const {
    if (!mediumClassName) return nullptr;
    const auto found = previewers.find(mediumClassName);
    return found == previewers.end() ? nullptr : found->second;
}

void PStudio::registerDeviceKind(const char* name, std::int32_t maxInstances, CmObject* (*factory)(CmObject*)) {
    PComponentRegistry* registry = PComponentRegistry::get();
    if (!registry || !name) return;
    for (int i = 0; i < registry->getCount(PComponentRegistry::studioDevices); ++i)
        if (registry->getName(PComponentRegistry::studioDevices, i) == name) return;
    registry->registerComponent(PComponentRegistry::studioDevices, name, maxInstances, factory);
}

bool PStudio::isKnownKind(const char* typeName) {
    if (!typeName) return false;
    if (const PComponentRegistry* registry = PComponentRegistry::get()) {
        for (int i = 0; i < registry->getCount(PComponentRegistry::studioDevices); ++i)
            if (registry->getName(PComponentRegistry::studioDevices, i) == typeName) return true;
    }
    return FClassRegistry::findClass(typeName) != nullptr;
}

// The component registry's device kinds by display name first; a class of that name after.
PDevice* PStudio::createDeviceByName(const char* typeName) {
    CmObject* made = nullptr;
    if (const PComponentRegistry* registry = PComponentRegistry::get())
        made = registry->createByName(get(), PComponentRegistry::studioDevices, typeName);
    if (!made) made = FClassRegistry::newInstance(typeName);
    if (made && made->isKindOf("PDevice")) return static_cast<PDevice*>(made);
    if (made) made->release();
    return nullptr;
}

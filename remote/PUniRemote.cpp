#include "remote/PUniRemote.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FMessage.h"
#include "devices/PStudio.h"
#include "graphed/GAction.h"
#include "graphed/GCommandManager.h"
#include "gui/application/UController.h"
#include "gui/geometry/UPoint.h"
#include "midi/PMidiSetupView.h"
#include "program/PComponentRegistry.h"
#include "remote/PRemoteContainerView.h"
#include "remote/PUniBankEntryListView.h"
#include "remote/PUniBankValue.h"
#include "remote/PUniCtrlEntryListView.h"
#include "remote/PUniRemoteBank.h"
#include "remote/PUniRemoteControlMap.h"
#include "remote/PUniRemoteSetupWindow.h"
#include "remote/PUniRemoteStatusWindow.h"
#include "remote/PUniStandardMIDIControlMap.h"
#include "remote/PUniStandardMIDIRemoteBank.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"

#include <algorithm>
#include <utility>

TARVEX_DEFINE_CLASS(PUniRemote, PMidiRemote, 0)

namespace {

constexpr const char* startUpHookName { "PUniRemote" };
constexpr std::int32_t unlimitedInstances { 0x7fffffff };
constexpr int deviceCategory { 0 };

CmObject* makeGenericRemote(CmObject*) {
    return new PUniRemote(PUniRemote::genericRemoteName);
}

const FInitializer uniRemoteStartUp(&PUniRemote::startUp, startUpHookName);

// The Devices menu's maker of the remote's status panel.
CmObject* openUniRemoteStatusPanel(void* remote) {
    return static_cast<PUniRemote*>(remote)->openWindow(PUniRemote::statusWindowKind);
}

FDefaults* settingsSection() {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    return pool ? pool->getSection(PUniRemote::defaultsSection, 0) : nullptr;
}

}  // namespace

bool PUniRemote::startUp() {
    if (PComponentRegistry* registry = PComponentRegistry::get())
        registry->registerComponent(deviceCategory, genericRemoteName, unlimitedInstances, &makeGenericRemote);
    FDefaults* section = settingsSection();
    if (!section || !section->isEmpty()) return true;
    section->setString(scriptKey, "");
    section->setObject(statusLocationKey, new UPoint(defaultWindowLocation, defaultWindowLocation));
    section->setObject(setupLocationKey, new UPoint(defaultWindowLocation, defaultWindowLocation));
    return true;
}

PUniRemote::PUniRemote(const char* name) : PMidiRemote(name), bankValue(new PUniBankValue(this)) {
    bankValue->setClient(this, bankValueTag);
    bankValue->addDependent(this);
    current = this;
}

PUniRemote::~PUniRemote() {
    if (current == this) current = nullptr;
    if (statusWindow) statusWindow->detach();
    if (GCommandManager* commands = GCommandManager::getGlobal()) commands->removeCommandTarget(this);
    unbindAll();
    dropDevices();
    dropTransportValues();
    bankValue->removeDependent(this);
    bankValue->setClient(nullptr, 0);
    for (PUniRemoteBank* bank : banks) {
        bank->removeDependent(this);
        bank->release();
    }
}

bool PUniRemote::isGenericRemote() const {
    return getNameText() == genericRemoteName;
}

UValue* PUniRemote::getParameter(std::int32_t id) const {
    return id == bankValueTag ? bankValue.get() : nullptr;
}

bool PUniRemote::activate() {
    if (isActive()) return true;
    PMidiRemote::activate();
    if (PStudio* studio = PStudio::get())
        studio->addPanelMaker(getNameText().getChars(), this, &openUniRemoteStatusPanel);
    lastStatus = 0xFF;
    takeTransportValues();
    readSettings();
    createStandardSetup();
    if (GCommandManager* commands = GCommandManager::getGlobal()) commands->addCommandTarget(this);
    // The bank put to rest on the way off wakes with the remote, its controls on the
    // channels there are now.
    if (std::exchange(bankResting, false) && currentBank && currentBank->activate()) {
        channelShift.setMax(currentBank->getChannelCount());
        rebindBank();
        currentBank->bankSelected();
    }
    return true;
}

// The window locations are shared by every generic remote; the description file is the "Generic Remote"'s alone.
void PUniRemote::readSettings() {
    FDefaults* section = settingsSection();
    if (!section) return;
    if (const auto* place = static_cast<const UPoint*>(section->getObject(statusLocationKey, "UPoint")))
        PUniRemoteStatusWindow::location() = UPoint(place->x, place->y);
    if (const auto* place = static_cast<const UPoint*>(section->getObject(setupLocationKey, "UPoint")))
        PUniRemoteSetupWindow::location() = UPoint(place->x, place->y);
    if (!isGenericRemote()) return;
    const char* path = section ? section->getString(scriptKey) : nullptr;
    if (path && *path) importDescription(std::string(path).c_str());
}

void PUniRemote::writeSettings() {
    FDefaults* section = settingsSection();
    if (!section) return;
    const UPoint& status = PUniRemoteStatusWindow::location();
    const UPoint& setup = PUniRemoteSetupWindow::location();
    section->setObject(statusLocationKey, new UPoint(status.x, status.y));
    section->setObject(setupLocationKey, new UPoint(setup.x, setup.y));
    if (isGenericRemote()) section->setString(scriptKey, scriptPath.c_str());
}

void PUniRemote::createStandardSetup() {
    if (!controlMap) controlMap.reset(new PUniStandardMIDIControlMap);
    if (!banks.empty()) return;
    for (int offset : standardBankOffsets) {
        auto* bank = new PUniStandardMIDIRemoteBank(controlMap.get(), offset);
        addBank(bank);
        bank->release();
    }
}

bool PUniRemote::deactivate() {
    if (!isActive()) return true;
    if (PStudio* studio = PStudio::get()) studio->removePanelMaker(getNameText().getChars(), this);
    if (currentBank) {
        currentBank->deactivate();
        bankResting = true;
    }
    writeSettings();
    if (PUniRemoteSetupWindow* setup = PUniRemoteSetupWindow::getOpen(); setup && setup->getRemote() == this)
        setup->close();
    if (statusWindow) statusWindow->close();
    if (GCommandManager* commands = GCommandManager::getGlobal()) commands->removeCommandTarget(this);
    PMidiRemote::deactivate();
    dropTransportValues();
    releaseTouches();
    unbindAll();
    dropDevices();
    return true;
}

CmObject* PUniRemote::openWindow(int kind) {
    switch (kind) {
    case statusWindowKind:
        if (!statusWindow) statusWindow = new PUniRemoteStatusWindow(this);
        return statusWindow;
    case controlTableKind: return new PUniCtrlEntryListView(this);
    case bankTableKind: return new PUniBankEntryListView(this);
    case setupPanelKind: {
        auto* container = new PRemoteContainerView;
        container->addSubview(new PMidiSetupView(this));
        container->addSubview(new PUniCtrlEntryListView(this));
        container->addSubview(new PUniBankEntryListView(this));
        return container;
    }
    default: return PMidiRemote::openWindow(kind);
    }
}

void PUniRemote::forgetStatusWindow(const UWindow* window) {
    if (window && statusWindow == window) statusWindow = nullptr;
}

bool PUniRemote::reactivate(std::intptr_t) {
    deactivate();
    activate();
    refreshParameters();
    return true;
}

void PUniRemote::takeTransportValues() {
    PStudio* studio = PStudio::get();
    PDevice* transport = studio ? studio->findDeviceByName(transportName) : nullptr;
    if (!transport) return;
    transportStop = transport->getParameter(transportStopTag);
    transportTime = transport->getParameter(transportTimeTag);
    if (transportStop) transportStop->addDependent(this);
    if (transportTime) transportTime->addDependent(this);
}

void PUniRemote::dropTransportValues() {
    if (transportStop) transportStop->removeDependent(this);
    if (transportTime) transportTime->removeDependent(this);
    transportStop = nullptr;
    transportTime = nullptr;
}

int PUniRemote::handleMessage(FMessage* message) {
    if (message->isId(UController::idleTickMessage)) {
        PMidiRemote::handleMessage(message);
        idleTick();
        return 1;
    }
    if (message->isId(actionMessage)) {
        CmObject* object = message->getObjectAttribute(GAction::actionAttribute);
        const auto* action = object && object->isKindOf("GAction") ? static_cast<const GAction*>(object) : nullptr;
        if (action && action->getCategory() == commandCategory.getChars() && handleOwnCommand(action->getName()))
            return 1;
    }
    return PMidiRemote::handleMessage(message);
}

bool PUniRemote::handleOwnCommand(const CmText& name) {
    struct Shift {
        const char* command;
        int delta;
    };
    static constexpr Shift shifts[] {
        { shiftRightCommand, 1 }, { shiftLeftCommand, -1 }, { shiftEightRightCommand, 8 }, { shiftEightLeftCommand, -8 }
    };
    if (name == bankDecrementCommand) {
        previousBank();
        return true;
    }
    if (name == bankIncrementCommand) {
        nextBank();
        return true;
    }
    for (const Shift& shift : shifts) {
        if (name != shift.command) continue;
        shiftChannels(shift.delta);
        return true;
    }
    if (currentBank && currentBank->findLayer(name.getChars()) >= 0) return selectLayerByName(name.getChars());
    return selectBankByName(name.getChars());
}

void PUniRemote::idleTick() {
    commitValues();
    endTouches();
    settleJog();
}

// One user edit per value and tick, however many messages moved it.
void PUniRemote::commitValues() {
    const std::vector<UValue*> moved = std::exchange(valuesToCommit, {});
    for (UValue* value : moved) value->userSetValue(value->getValue());
}

void PUniRemote::endTouches() {
    const std::vector<UValue*> released = std::exchange(valuesToRelease, {});
    for (UValue* value : released) {
        value->unlockUserEdit();
        value->userSetValue(value->getValue());
    }
}

void PUniRemote::releaseTouches() {
    for (int control = 0; control < controlCount(); ++control) releaseControlTouch(control);
}

void PUniRemote::update(CmObject* sender, FChangeMessage message) {
    if (!sender) return;
    if (sender == bankValue.get()) {
        if (message == UValue::valueChanged) selectBank(bankValue->getValue());
        return;
    }
    if (sender == currentBank && message == 1) {
        currentBank->deactivate();
        currentBank->activate();
        channelShift.setMax(currentBank->getChannelCount());
        rebindBank();
        currentBank->bankSelected();
        return;
    }
    auto device = std::find(resolvedDevices.begin(), resolvedDevices.end(), sender);
    if (device != resolvedDevices.end()) {
        releaseTouches();
        unbindAll();
        if (message == PController::goingAwayMessage) {
            sender->removeDependent(this);
            *device = nullptr;
        } else if (currentBank) {
            currentBank->deferChanged(1);
        }
        return;
    }
    if (!sender->isKindOf("UValue")) return;
    auto* value = static_cast<UValue*>(sender);
    if (message == UValue::valueDestroyed) {
        value->removeDependent(this);
        bindings.erase(value);
        std::replace(boundValues.begin(), boundValues.end(), value, static_cast<UValue*>(nullptr));
        std::erase(valuesToCommit, value);
        std::erase(valuesToRelease, value);
        if (value == transportStop) transportStop = nullptr;
        if (value == transportTime) transportTime = nullptr;
        std::replace(selectedChannelValues.begin(), selectedChannelValues.end(), value, static_cast<UValue*>(nullptr));
        return;
    }
    if (message != UValue::valueChanged) return;
    if (value == transportStop && value->getValue() == 1) releaseTouches();
    if (std::find(selectedChannelValues.begin(), selectedChannelValues.end(), value) != selectedChannelValues.end())
        rebindSelectedChannelEntries();
    for (int control = 0; control < controlCount(); ++control)
        if (boundValues[control] == value) parameterChanged(control, value);
}

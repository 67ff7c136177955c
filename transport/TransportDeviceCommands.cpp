// The "Transport" key commands: their table with the default keys, and the
// device's answers to the actions and messages that reach it.

#include "transport/TransportDevice.h"

#include "collect/CmString.h"
#include "collect/FClass.h"
#include "collect/FClassRegistry.h"
#include "collect/FInitializer.h"
#include "collect/FMessage.h"
#include "graphed/GAction.h"
#include "graphed/GCommandManager.h"
#include "gui/application/UController.h"
#include "gui/application/UKeyCode.h"
#include "gui/windows/UModalDialog.h"
#include "transport/TGTransport.h"
#include "transport/TMarkerTarget.h"
#include "transport/TTimeValue.h"

#include <cstring>
#include <iterator>
#include <string>

namespace {

constexpr const char* transportCategory = TransportDevice::commandCategory;
constexpr std::uint8_t shift = UKeyCode::shiftModifier;
constexpr std::uint8_t ctrl = UKeyCode::controlModifier;
constexpr std::uint8_t padMultiply { 34 };
constexpr std::uint8_t padAdd { 35 };
constexpr std::uint8_t padSubtract { 37 };
constexpr std::uint8_t padDivide { 39 };
constexpr std::uint8_t pad(int digit) {
    return static_cast<std::uint8_t>(UKeyCode::codePad0 + digit);
}

constexpr GCommandManager::Entry commands[] = {
    { transportCategory, "Start", 0, UKeyCode::codeEnter, 0 },
    { transportCategory, "Stop", 0, pad(0), 0 },
    { transportCategory, "StartStop", 0, UKeyCode::codeSpace, 0 },
    { transportCategory, "StartStop Preview", 0, 0, 0 },
    { transportCategory, "Record", 0, padMultiply, 0 },
    { transportCategory, "Rewind", 0, padSubtract, 0 },
    { transportCategory, "Forward", 0, padAdd, 0 },
    { transportCategory, "Return to Zero", 0, UKeyCode::codePadDecimal, 0 },
    { transportCategory, "Return to Zero", ',', 0, 0 },
    { transportCategory, "Goto End", 0, 0, 0 },
    { transportCategory, "Restart", 0, 0, 0 },
    { transportCategory, "Play to Next Marker", 0, 0, 0 },
    { transportCategory, "Metronome Setup", 0, 0, 0 },
    { transportCategory, "Sync Setup", 0, 0, 0 },
    { transportCategory, "Cycle", 0, padDivide, 0 },
    { transportCategory, "AutoPunch In", 'i', 0, 0 },
    { transportCategory, "AutoPunch Out", 'o', 0, 0 },
    { transportCategory, "Nudge Up", 0, padAdd, ctrl },
    { transportCategory, "Nudge Down", 0, padSubtract, ctrl },
    { transportCategory, "To Left Locator", 0, pad(1), 0 },
    { transportCategory, "To Left Locator", '1', 0, shift },
    { transportCategory, "To Right Locator", 0, pad(2), 0 },
    { transportCategory, "To Right Locator", '2', 0, shift },
    { transportCategory, "To Marker 3", 0, pad(3), 0 },
    { transportCategory, "To Marker 3", '3', 0, shift },
    { transportCategory, "To Marker 4", 0, pad(4), 0 },
    { transportCategory, "To Marker 4", '4', 0, shift },
    { transportCategory, "To Marker 5", 0, pad(5), 0 },
    { transportCategory, "To Marker 5", '5', 0, shift },
    { transportCategory, "To Marker 6", 0, pad(6), 0 },
    { transportCategory, "To Marker 6", '6', 0, shift },
    { transportCategory, "To Marker 7", 0, pad(7), 0 },
    { transportCategory, "To Marker 7", '7', 0, shift },
    { transportCategory, "To Marker 8", 0, pad(8), 0 },
    { transportCategory, "To Marker 8", '8', 0, shift },
    { transportCategory, "To Marker 9", 0, pad(9), 0 },
    { transportCategory, "To Marker 9", '9', 0, shift },
    { transportCategory, "Set Left Locator", 0, pad(1), ctrl },
    { transportCategory, "Set Left Locator", '1', 0, ctrl },
    { transportCategory, "Set Right Locator", 0, pad(2), ctrl },
    { transportCategory, "Set Right Locator", '2', 0, ctrl },
    { transportCategory, "Set Marker 3", 0, pad(3), ctrl },
    { transportCategory, "Set Marker 3", '3', 0, ctrl },
    { transportCategory, "Set Marker 4", 0, pad(4), ctrl },
    { transportCategory, "Set Marker 4", '4', 0, ctrl },
    { transportCategory, "Set Marker 5", 0, pad(5), ctrl },
    { transportCategory, "Set Marker 5", '5', 0, ctrl },
    { transportCategory, "Set Marker 6", 0, pad(6), ctrl },
    { transportCategory, "Set Marker 6", '6', 0, ctrl },
    { transportCategory, "Set Marker 7", 0, pad(7), ctrl },
    { transportCategory, "Set Marker 7", '7', 0, ctrl },
    { transportCategory, "Set Marker 8", 0, pad(8), ctrl },
    { transportCategory, "Set Marker 8", '8', 0, ctrl },
    { transportCategory, "Set Marker 9", 0, pad(9), ctrl },
    { transportCategory, "Set Marker 9", '9', 0, ctrl },
    { transportCategory, "Locate Next Marker", 'n', 0, shift },
    { transportCategory, "Locate Previous Marker", 'b', 0, shift },
    { transportCategory, "Input Position", 'P', 0, shift },
    { transportCategory, "Input Left Locator", 'L', 0, shift },
    { transportCategory, "Input Right Locator", 'R', 0, shift },
    { transportCategory, "Insert Marker", 0, UKeyCode::codeInsert, 0 },
    { transportCategory, "Metronome On", 'c', 0, 0 },
    { transportCategory, "Sync Online", 't', 0, 0 },
    { transportCategory, "Edit Mode", 0, 0, 0 },
    { transportCategory, "Panel", 0, 0, 0 },
    { transportCategory, "Mastertrack On", 0, 0, 0 },
    { transportCategory, "Use Pre/Post-Roll", 0, 0, 0 },
};

// Commands that toggle the value of their tag.
struct Toggle {
    const char* name;
    std::int32_t tag;
};
constexpr Toggle toggles[] = {
    { "Record", TransportDevice::tagRecord },
    { "Rewind", TransportDevice::tagRewind },
    { "Forward", TransportDevice::tagForward },
    { "Cycle", TransportDevice::tagCycle },
    { "AutoPunch In", TransportDevice::tagAutoPunchIn },
    { "AutoPunch Out", TransportDevice::tagAutoPunchOut },
    { "Sync Online", TransportDevice::tagSyncOnline },
    { "Metronome On", TransportDevice::tagMetronome },
    { "Mastertrack On", TransportDevice::tagMastertrack },
    { "Use Pre/Post-Roll", TransportDevice::tagUsePrePost },
    { "Edit Mode", TransportDevice::tagEditMode },
};

const FInitializer transportDeviceHook(&TransportDevice::startUp, "TransportDevice", GCommandManager::startUpHookName);

const GAction* transportAction(const FMessage* message) {
    CmObject* object = message->getObjectAttribute(GAction::actionAttribute);
    if (!object || !object->isKindOf("GAction")) return nullptr;
    auto* action = static_cast<GAction*>(object);
    return action->getCategory() == TransportDevice::commandCategory ? action : nullptr;
}

bool isKnownCommand(const char* name) {
    for (const GCommandManager::Entry& entry : commands)
        if (std::strcmp(entry.name, name) == 0) return true;
    return false;
}

// The marker number of "To Marker n"/"Set Marker n" and the locator names; 0 for others.
int markerNumber(const std::string& name, const char* prefix, const char* left, const char* right) {
    if (name == left) return 1;
    if (name == right) return 2;
    const std::string start(prefix);
    if (name.rfind(start, 0) != 0) return 0;
    return std::stoi(name.substr(start.size()));
}

// The sync and metronome dialogs live above this library: made by class name,
// run modally and released. False when the class is not in the program.
bool runTransportDialogByName(const char* className) {
    CmObject* made = FClassRegistry::newInstance(className);
    auto* dialog = dynamic_cast<UModalDialog*>(made);
    if (!dialog) {
        if (made) made->release();
        return false;
    }
    dialog->run();
    dialog->release();
    return true;
}

}  // namespace

void TransportDevice::registerCommands(GCommandManager* table) {
    if (table) table->addCommands(commands, static_cast<int>(std::size(commands)));
}

int TransportDevice::handleMessage(FMessage* message) {
    if (message->isId(UController::idleTickMessage)) {
        idle();
        return 1;
    }
    if (message->isId(GAction::submitMessage) || message->isId(GAction::canPerformMessage)) {
        const GAction* action = transportAction(message);
        if (!action) return 0;
        if (message->isId(GAction::canPerformMessage)) {
            // An opening menu asks: its "Panel" items show whether the panel is open.
            if (action->getName() == panelCommand) markPanelMenuItems();
            return canPerform(action) ? 1 : 0;
        }
        if (forwardToPanel(message, action)) return 1;
        return performCommand(action->getName().getChars()) ? 1 : 0;
    }
    if (message->isNamed("Locate")) {
        CmObject* time = message->getObjectAttribute("Time");
        if (time && time->isKindOf("TTime")) positionValue->setTime(*static_cast<TTime*>(time));
        return 1;
    }
    if (message->isNamed(displayMessageName)) {
        CmObject* text = message->getObjectAttribute(textAttribute);
        showStatus(text && text->isKindOf("CmString") ? static_cast<CmString*>(text)->getChars() : "");
        return 1;
    }
    if (message->isNamed("SyncSetupChange")) {
        loadSyncDevices();
        return 1;
    }
    if (message->isNamed("UpdateValue")) {
        CmObject* value = message->getObjectAttribute("Value");
        if (value && value->isKindOf("UValue")) handleValue(static_cast<UValue*>(value));
        return 1;
    }
    return PDevice::handleMessage(message);
}

bool TransportDevice::canPerform(const GAction* action) const {
    return isKnownCommand(action->getName().getChars());
}

bool TransportDevice::performCommand(const char* name) {
    const std::string command(name);
    for (const Toggle& entry : toggles)
        if (command == entry.name) {
            toggle(entry.tag);
            return true;
        }
    if (command == "Start") return press(tagStart), true;
    if (command == "Stop") return press(tagStop), true;
    if (command == "StartStop") return press(isOn(tagStop) ? tagStart : tagStop), true;
    if (command == "Restart") {
        press(tagStop);
        press(tagStop);
        press(tagStart);
        return true;
    }
    if (command == "Return to Zero") return setPosition(TTime()), true;
    if (command == "Goto End") {
        TTime end;
        positionValue->getUpperBound(end);
        setPosition(end);
        return true;
    }
    if (command == "Nudge Up") return press(tagNudgeUp), true;
    if (command == "Nudge Down") return press(tagNudgeDown), true;
    if (command == "Sync Setup") return runTransportDialogByName(syncDialogClassName), true;
    if (command == "Metronome Setup") return runTransportDialogByName(metronomeDialogClassName), true;
    if (command == panelCommand) return togglePanel(), markPanelMenuItems(), true;
    return performMarkerCommand(name);
}

bool TransportDevice::performMarkerCommand(const char* name) {
    const std::string command(name);
    if (const int n = markerNumber(command, "To Marker ", "To Left Locator", "To Right Locator"))
        return press(tagLocateMarker + n - 1), true;
    if (const int n = markerNumber(command, "Set Marker ", "Set Left Locator", "Set Right Locator"))
        return press(tagSetMarker + n - 1), true;
    if (!markerTarget) return isKnownCommand(name);
    const TTime position = positionValue->getTime();
    if (command == "Locate Next Marker") return markerTarget->locateNextMarker(position), true;
    if (command == "Locate Previous Marker") return markerTarget->locatePreviousMarker(position), true;
    if (command == "Insert Marker") return markerTarget->insertMarker(position), true;
    if (command == "Play to Next Marker") {
        TTime next;
        if (!markerTarget->findNextMarker(position, next)) return true;
        TGTransport::get()->setAutoStop(next.getValueIn(TTimeDomain::secondsDomain), true);
        if (!playRequested()) press(tagStart);
        return true;
    }
    return isKnownCommand(name);
}

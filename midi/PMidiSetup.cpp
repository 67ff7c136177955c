#include "midi/PMidiSetup.h"

#include "collect/CmString.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FMessage.h"
#include "collect/FStream.h"
#include "collect/FTerminator.h"
#include "devices/PDevice.h"
#include "devices/PStudio.h"
#include "graphed/GAction.h"
#include "graphed/GCommand.h"
#include "graphed/GCommandManager.h"
#include "graphed/GPreferenceManager.h"
#include "gui/application/UController.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuBar.h"
#include "gui/menus/UMenuItem.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "midi/MGridQuantize.h"
#include "storage/FDefaultPool.h"

#include <algorithm>
#include <cstring>

TARVEX_DEFINE_CLASS(PMidiSetup, CmObject, 0)

namespace {

const FInitializer midiSetupStartUp(&PMidiSetup::startUp, PMidiSetup::startUpHookName);
const FTerminator midiSetupShutDown(&PMidiSetup::shutDown, PMidiSetup::startUpHookName);

// The defaults store's index for objects that are not stored in a file of their own.
constexpr std::int32_t autoSaveIndex { 0 };

struct CheckItem {
    const char* command;
    std::int32_t menuId;
};

constexpr CheckItem checkItems[] {
    { PMidiSetup::cycleMergeCommand, PMidiSetup::cycleMergeMenuId },
    { PMidiSetup::cycleOverwriteCommand, PMidiSetup::cycleOverwriteMenuId },
    { PMidiSetup::autoQuantizeCommand, PMidiSetup::autoQuantizeMenuId },
    { PMidiSetup::mergePartsCommand, PMidiSetup::mergePartsMenuId },
};

bool isCheckItem(const char* name) {
    return std::any_of(std::begin(checkItems), std::end(checkItems),
                       [name](const CheckItem& item) { return std::strcmp(item.command, name) == 0; });
}

// The item of a check command: the one with its menu id, else the one bound to
// the command, as the program's menu tables build it.
UMenuItem* checkItemOf(const UMenu* menu, const CheckItem& check) {
    if (!menu) return nullptr;
    if (UMenuItem* item = menu->findItem(check.menuId, true)) return item;
    for (int index = 0; index < menu->getItemCount(); ++index) {
        UMenuItem* item = menu->getItemAt(index);
        const CmObject* target = item ? item->getTarget() : nullptr;
        if (target && target->isKindOf("GCommand") &&
            static_cast<const GCommand*>(target)->isNamed(PMidiSetup::midiCategory, check.command))
            return item;
    }
    return nullptr;
}

// An item bound to a command of another name belongs to that command.
bool belongsTo(const UMenuItem* item, const char* command) {
    const CmObject* target = item->getTarget();
    if (!target || !target->isKindOf("GCommand")) return true;
    return static_cast<const GCommand*>(target)->getName() == command;
}

}  // namespace

bool PMidiSetup::startUp() {
    if (instance) return true;
    instance = new PMidiSetup;
    if (FDefaultPool* pool = FDefaultPool::getGlobal()) pool->addAutoSaver(instance, autoSaveIndex, false, nullptr);
    registerPreferences(GPreferenceManager::getGlobal());
    // The settings items work in every window, also where no MIDI lane answers them.
    if (GCommandManager* table = GCommandManager::getGlobal()) table->addCommandTarget(instance);
    return true;
}

bool PMidiSetup::shutDown() {
    if (GCommandManager* table = GCommandManager::getGlobal()) table->removeCommandTarget(instance);
    if (FDefaultPool* pool = FDefaultPool::getGlobal(); pool && instance) pool->removeAutoSaver(instance);
    delete instance;
    instance = nullptr;
    return true;
}

PMidiSetup::~PMidiSetup() {
    if (quantize) quantize->removeDependent(this);
}

MMidiQuantize* PMidiSetup::getQuantize() {
    if (!quantize) follow(new MGridQuantize);
    return quantize.get();
}

void PMidiSetup::setQuantize(MMidiQuantize* replacement) {
    if (replacement) replacement->retain();
    follow(replacement);
    changed(quantizeChanged);
}

// Takes over the reference.
void PMidiSetup::follow(MMidiQuantize* replacement) {
    if (quantize) quantize->removeDependent(this);
    quantize.reset(replacement);
    if (quantize) quantize->addDependent(this);
}

void PMidiSetup::update(CmObject* sender, FChangeMessage) {
    if (sender && sender == quantize.get()) changed(quantizeChanged);
}

void PMidiSetup::showQuantizePanel() {
    if (panelOpener) panelOpener();
}

void PMidiSetup::setFlag(std::uint32_t bit, bool on) {
    if (on)
        flags.fetch_or(bit, std::memory_order_relaxed);
    else
        flags.fetch_and(~bit, std::memory_order_relaxed);
}

void PMidiSetup::setStateFlag(std::uint32_t bit, bool on) {
    if (on)
        stateFlags.fetch_or(bit, std::memory_order_relaxed);
    else
        stateFlags.fetch_and(~bit, std::memory_order_relaxed);
}

bool PMidiSetup::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    const bool fields = stream->writeInt32(legatoOverlap) && stream->writeInt32(reserved) &&
                        stream->writeInt32(nonQuantize) && stream->writeInt32(lengthCorrection) &&
                        stream->writeInt32(playParameterDelay) &&
                        stream->writeInt32(static_cast<std::int32_t>(getFlags()));
    return fields && filter.writeTo(archive) && archive->writeSharedObject(quantize.get()) &&
           stream->writeInt32(trailingFieldCount) && stream->writeInt32(randomQuantize) && archive->getError() == 0;
}

bool PMidiSetup::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    std::int32_t storedFlags = 0;
    if (!stream->readInt32(legatoOverlap) || !stream->readInt32(reserved) || !stream->readInt32(nonQuantize) ||
        !stream->readInt32(lengthCorrection) || !stream->readInt32(playParameterDelay) ||
        !stream->readInt32(storedFlags))
        return false;
    flags.store(static_cast<std::uint32_t>(storedFlags), std::memory_order_relaxed);
    if (!filter.readFrom(archive)) return false;
    CmObject* stored = archive->readSharedObject("MMidiQuantize");
    if (stored && stored->isKindOf("MMidiQuantize"))
        follow(static_cast<MMidiQuantize*>(stored));
    else
        FArchive::discardRead(stored);
    std::int32_t count = 0;
    if (archive->getError() == 0 && stream->remaining() > 0 && stream->readInt32(count) && count > 0)
        stream->readInt32(randomQuantize);
    return archive->getError() == 0;
}

bool PMidiSetup::isChecked(const char* command) const {
    if (std::strcmp(command, cycleMergeCommand) == 0) return !hasFlag(cycleRecordOverwrite);
    if (std::strcmp(command, cycleOverwriteCommand) == 0) return hasFlag(cycleRecordOverwrite);
    if (std::strcmp(command, autoQuantizeCommand) == 0) return hasFlag(autoQuantizeInRecord);
    if (std::strcmp(command, mergePartsCommand) == 0) return hasFlag(mergeRecordParts);
    return false;
}

int PMidiSetup::handleMessage(FMessage* message) {
    const bool query = message->isId(GAction::canPerformMessage);
    if (!query && !message->isId(GAction::submitMessage)) return CmObject::handleMessage(message);
    CmObject* object = message->getObjectAttribute(GAction::actionAttribute);
    auto* action = object && object->isKindOf("GAction") ? static_cast<GAction*>(object) : nullptr;
    return handleMidiCommand(action, query);
}

int PMidiSetup::handleMidiCommand(GAction* action, bool isQuery) {
    if (!action || action->getCategory() != midiCategory) return 0;
    const char* name = action->getName().getChars();
    if (std::strcmp(name, quantizeSetupCommand) == 0 || std::strcmp(name, resetCommand) == 0) {
        if (!isQuery) performMidiCommand(name);
        return 1;
    }
    if (!isCheckItem(name)) return 0;
    if (isQuery)
        queryMenus();
    else
        performMidiCommand(name);
    return 1;
}

int PMidiSetup::performMidiCommand(const char* name) {
    if (std::strcmp(name, quantizeSetupCommand) == 0) {
        showQuantizePanel();
    } else if (std::strcmp(name, resetCommand) == 0) {
        sendResetMidi();
    } else if (std::strcmp(name, cycleMergeCommand) == 0) {
        setFlag(cycleRecordOverwrite, false);
    } else if (std::strcmp(name, cycleOverwriteCommand) == 0) {
        setFlag(cycleRecordOverwrite, true);
    } else if (std::strcmp(name, autoQuantizeCommand) == 0) {
        setFlag(autoQuantizeInRecord, !hasFlag(autoQuantizeInRecord));
    } else if (std::strcmp(name, mergePartsCommand) == 0) {
        setFlag(mergeRecordParts, !hasFlag(mergeRecordParts));
    }
    return 1;
}

void PMidiSetup::sendResetMidi() {
    PStudio* studio = PStudio::get();
    if (!studio) return;
    UController* controller = UController::get();
    if (controller) controller->showBusyCursor(true);
    FSharedHolder<FMessage> broadcast(new FMessage(PDevice::broadcastMessage));
    broadcast->addObjectAttribute(PDevice::broadcastTextAttribute, new CmString(resetMidiText), true);
    studio->handleMessage(broadcast.get());
    if (controller) controller->showBusyCursor(false);
}

void PMidiSetup::applyCheckMarks(UMenuBar* bar) const {
    for (int menuIndex = 0; bar && menuIndex < bar->getMenuCount(); ++menuIndex) {
        const UMenu* menu = bar->getMenuAt(menuIndex);
        for (const CheckItem& check : checkItems) {
            UMenuItem* item = checkItemOf(menu, check);
            if (item && belongsTo(item, check.command)) item->setChecked(isChecked(check.command));
        }
    }
}

// The shared menu bar, and the bars of windows that have their own.
void PMidiSetup::queryMenus() const {
    const std::vector<UMenuBar*> bars = UController::allMenuBars();
    for (UMenuBar* bar : bars) applyCheckMarks(bar);
}

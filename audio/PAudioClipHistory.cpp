// The clip's edit history: entries of the commands that changed its samples,
// their positions, clearing, rewriting an older edit and reconstruction.

#include "audio/PAudioClip.h"
#include "audio/PAudioCommand.h"
#include "audio/PAudioEditData.h"
#include "audio/PAudioEditFiles.h"
#include "audiofile/AudioCluster.h"
#include "collect/CmText.h"
#include "collect/FSharedHolder.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "graphed/GActionFilter.h"
#include "graphed/GActionProcessor.h"
#include "media/PPool.h"

#include <vector>

namespace {

// Accepts the action that carries the command itself.
class CommandFilter : public GActionFilter {
public:
    explicit CommandFilter(const PAudioCommand* command) : command(command) { }
    bool accept(GAction* action) override { return action->getObjectAttribute(MCommand::commandAttribute) == command; }

private:
    const PAudioCommand* command { nullptr };
};

// A macro whose other commands changed another node stays in the history.
bool touchesOtherNodes(const GAction* action, const PAudioClip* clip) {
    std::vector<const GAction*> pending { action };
    while (!pending.empty()) {
        const GAction* next = pending.back();
        pending.pop_back();
        if (auto* command = dynamic_cast<MCommand*>(next->getObjectAttribute(MCommand::commandAttribute))) {
            MCommand::NodeList nodes;
            command->getAffectedObjects(&nodes, nullptr);
            for (const MDataNode* node : nodes)
                if (node != clip) return true;
        }
        for (int n = 0; n < next->countSubActions(false); ++n) pending.push_back(next->getSubActionAt(n));
    }
    return false;
}

}  // namespace

// ---- Entries --------------------------------------------------------------------------------

int PAudioClip::getEditCount() const {
    return editHistory.getCount();
}

PAudioEditData* PAudioClip::getEditEntry(int index) const {
    if (index < 0 || index >= editHistory.getCount()) return nullptr;
    return static_cast<PAudioEditData*>(editHistory.at(index));
}

int PAudioClip::indexOfEditCommand(const PAudioCommand* command) const {
    for (int n = 0; n < editHistory.getCount(); ++n)
        if (getEditEntry(n)->getCommand() == command) return n;
    return -1;
}

void PAudioClip::addEditEntry(PAudioEditData* entry) {
    editHistory.add(entry);
}

bool PAudioClip::removeEditEntryOf(const PAudioCommand* command) {
    const int index = indexOfEditCommand(command);
    return index >= 0 && editHistory.removeAtIndex(index);
}

void PAudioClip::adoptEditCommands() {
    for (int n = 0; n < getEditCount(); ++n)
        if (PAudioCommand* command = getEditEntry(n)->getCommand()) command->setClip(this);
    updateEditPositions();
}

void PAudioClip::updateEditPositions() {
    const int count = getEditCount();
    for (int n = 0; n < count; ++n) {
        PAudioEditData* entry = getEditEntry(n);
        entry->setPosition(entry->getCommand() ? entry->getCommand()->getStart() : 0);
    }
    for (int n = 0; n < count; ++n) {
        const PAudioEditData* later = getEditEntry(n);
        const PAudioCommand* command = later->getCommand();
        if (command == nullptr || command->getLengthChange() == 0 || command->overwrites()) continue;
        for (int older = 0; older < n; ++older) {
            PAudioEditData* entry = getEditEntry(older);
            if (entry->getPosition() > later->getPosition())
                entry->setPosition(entry->getPosition() + command->getLengthChange());
        }
    }
}

FNPath* PAudioClip::getProjectFolder() const {
    PPool* pool = getPool();
    return pool ? pool->getProjectDirectory() : nullptr;
}

void PAudioClip::deleteUnusedEditFiles() {
    PAudioEditFiles::deleteUnusedFiles(cluster.get(), getProjectFolder());
}

// ---- Undo history ---------------------------------------------------------------------------

GActionProcessorBase* PAudioClip::actionProcessor() const {
    PPool* pool = getPool();
    return MCommand::processorOf(pool ? pool->getRoot() : nullptr);
}

GAction* PAudioClip::findActionOf(const PAudioCommand* command) const {
    GActionProcessorBase* processor = actionProcessor();
    if (processor == nullptr) return nullptr;
    CommandFilter filter(command);
    return processor->findTopAction(filter);
}

void PAudioClip::dropActionOf(const PAudioCommand* command) {
    GAction* action = findActionOf(command);
    if (action == nullptr || touchesOtherNodes(action, this)) return;
    actionProcessor()->removeAction(action);
}

void PAudioClip::clearEditHistory() {
    if (editHistory.getCount() == 0) return;
    if (GActionProcessorBase* processor = actionProcessor()) {
        processor->setUpdateMenus(false, false);
        for (int n = 0; n < getEditCount(); ++n) dropActionOf(getEditEntry(n)->getCommand());
        processor->setUpdateMenus(true, true);
    }
    editHistory.removeAll();
    setChangeFlag(historyChanged, true);
}

// ---- Modify and remove ----------------------------------------------------------------------

bool PAudioClip::canModifyEdit(const PAudioEditData* entry) const {
    const PAudioCommand* command = entry ? entry->getCommand() : nullptr;
    if (command == nullptr || !command->isKindOf("PAudioProcessCommand")) return false;
    return command->getLengthChange() == 0 || command->overwrites() ||
           indexOfEditCommand(command) == getEditCount() - 1;
}

bool PAudioClip::canRemoveEdit(const PAudioEditData* entry) const {
    const PAudioCommand* command = entry ? entry->getCommand() : nullptr;
    if (command == nullptr) return false;
    if (command->getLengthChange() != 0 && !command->overwrites())
        return indexOfEditCommand(command) == getEditCount() - 1;
    return true;
}

bool PAudioClip::modifyEdit(int index, const char* processKind, const char* processName) {
    return rewriteEdit(index, false, processKind, processName);
}

bool PAudioClip::removeEdit(int index) {
    return rewriteEdit(index, true, nullptr, nullptr);
}

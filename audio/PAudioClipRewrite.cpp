// Rewriting the clip's edit history (modifying or removing an older edit and
// doing the later ones again) and rebuilding the clip from its source file.

#include "audio/PAudioClip.h"
#include "audio/PAudioCommand.h"
#include "audio/PAudioEditData.h"
#include "audio/PAudioImage.h"
#include "audio/PAudioProcessCommand.h"
#include "audio/PAudioQuestion.h"
#include "audio/PClipPluginProcess.h"
#include "audio/PClipProcess.h"
#include "audiofile/AudioCluster.h"
#include "collect/CmText.h"
#include "collect/FClassRegistry.h"
#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessorBase.h"
#include "media/PPool.h"
#include "program/PComponentRegistry.h"

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace {

constexpr const char* processKind { "Process" };
constexpr const char* pluginKind { "Process Plugin" };
constexpr const char* modifyNotPossible { "Modify not possible." };
constexpr const char* removeNotPossible { "Remove not possible." };
constexpr const char* noParameterText { "Modification of a process without parameter is not possible." };
constexpr const char* replaceButton { "Replace" };
constexpr const char* removeButton { "Remove" };
constexpr const char* noButton { "No" };
constexpr const char* finalRemoveQuestion { "Are you sure? You can not undo this!" };
constexpr int noPreviewFlag { 1 };
UTranslationRecord replaceQuestion { "Are you sure you want to replace \"%s\" ?" };
UTranslationRecord removeQuestion { "Are you sure you want to remove \"%s\" ?" };

std::string withName(UTranslationRecord* record, const CmText& name) {
    std::string text = getTranslatedString(record);
    const std::size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, name.getChars());
    return text;
}

std::int64_t extentOf(const PAudioCommand* command) {
    return command->getLength() + (command->overwrites() ? command->getLengthChange() : 0);
}

bool intersects(std::int64_t start, std::int64_t length, std::int64_t otherStart, std::int64_t otherLength) {
    return start < otherStart + otherLength && otherStart < start + length;
}

}  // namespace

// The answer is the new result length, or -1 when the edit may not or will not change.
std::int64_t PAudioClip::prepareRewrite(int index, bool remove, const char* kind, const char* name) {
    PAudioEditData* entry = getEditEntry(index);
    PAudioCommand* command = entry ? entry->getCommand() : nullptr;
    if (command == nullptr) return -1;
    const bool newest = index == getEditCount() - 1;
    const bool isProcess = command->isKindOf("PAudioProcessCommand");
    const bool changedLength = command->getLengthChange() != 0 && !command->overwrites();
    if ((changedLength || (!remove && !isProcess)) && !newest) {
        PAudioQuestion::alert(remove ? removeNotPossible : modifyNotPossible);
        return -1;
    }
    if (!remove && !isProcess) {
        PAudioQuestion::alert(modifyNotPossible);
        return -1;
    }
    if (remove) {
        const CmText title = command->getName();
        const std::string question = title.isEmpty() ? finalRemoveQuestion : withName(&removeQuestion, title);
        return PAudioQuestion::ask(question.c_str(), removeButton, noButton) == 1 ? 0 : -1;
    }
    auto* processCommand = static_cast<PAudioProcessCommand*>(command);
    return kind ? prepareNewProcess(processCommand, kind, name) : prepareOwnProcess(processCommand);
}

std::int64_t PAudioClip::prepareNewProcess(PAudioProcessCommand* command, const char* kind, const char* name) {
    const std::string question = withName(&replaceQuestion, command->getName());
    if (PAudioQuestion::ask(question.c_str(), replaceButton, noButton) != 1) return -1;
    FSharedHolder<CmObject> made;
    if (name && std::string(kind) == processKind) {
        if (PComponentRegistry* registry = PComponentRegistry::get())
            made.reset(registry->createByName(this, PComponentRegistry::audioProcesses, name));
    } else if (name && std::string(kind) == pluginKind) {
        // The plug-in host lies above this layer: it is made by its class name.
        made.reset(FClassRegistry::newInstance(PClipPluginProcess::className));
        auto* plugin = dynamic_cast<PClipPluginProcess*>(made.get());
        if (plugin) plugin->setPluginName(name);
        if (!plugin || !plugin->prepare()) made.reset();
    }
    auto* process = dynamic_cast<PClipProcess*>(made.get());
    if (process == nullptr) {
        PAudioQuestion::alert(modifyNotPossible);
        return -1;
    }
    process->setClip(this);
    process->setRange(command->getStart(), command->getLength());
    if (!process->runInteractively(noPreviewFlag)) return -1;
    command->setProcess(made.get());
    return process->getExtentLength();
}

std::int64_t PAudioClip::prepareOwnProcess(PAudioProcessCommand* command) {
    PClipProcess* process = command->getProcess();
    if (process == nullptr || !process->hasParameters()) {
        PAudioQuestion::alert(noParameterText);
        return -1;
    }
    if (!process->runInteractively(noPreviewFlag)) return -1;
    return process->getExtentLength();
}

bool PAudioClip::rewriteEdit(int index, bool remove, const char* kind, const char* name) {
    const std::int64_t resultLength = prepareRewrite(index, remove, kind, name);
    if (resultLength < 0) return false;
    PAudioEditData* chosen = getEditEntry(index);
    const FSharedHolder<PAudioCommand> command(chosen->getCommand());
    command->retain();
    {
        const PAudioCommand::RewriteScope rewriting;
        const std::int64_t from = chosen->getPosition();
        const std::int64_t extent = std::max(extentOf(command.get()), resultLength);
        std::deque<PAudioCommand*> replay;
        for (int n = getEditCount() - 1; n >= index; --n) {
            PAudioEditData* entry = getEditEntry(n);
            PAudioCommand* later = entry->getCommand();
            const bool process = later->isKindOf("PAudioProcessCommand");
            if (process && !intersects(entry->getPosition(), extentOf(later), from, extent)) continue;
            later->undoInHistory();
            replay.push_front(later);
        }
        for (PAudioCommand* again : replay)
            if (!(remove && again == command.get())) again->execute();
    }
    finishRewrite(command.get(), remove);
    return true;
}

void PAudioClip::finishRewrite(PAudioCommand* command, bool remove) {
    if (remove) {
        dropActionOf(command);
        removeEditEntryOf(command);
        setChangeFlag(historyChanged, true);
    } else if (GAction* action = findActionOf(command)) {
        action->setTitle(command->getName().getChars());
        GActionProcessorBase::postUpdateMenus(actionProcessor());
    }
    if (PPool* pool = getPool(); pool && pool->getRoot()) pool->getRoot()->setModified();
    deleteUnusedEditFiles();
    updateEditPositions();
    rebuildChangedImage();
    changed(1);
}

void PAudioClip::rebuildChangedImage() {
    std::int64_t from = 0;
    std::int64_t count = 0;
    if (!(getChangeFlags() & samplesChanged) || !getChangedRange(from, count)) {
        buildImageRange(0, getFrameCount());
        return;
    }
    buildImageRange(from, (getChangeFlags() & lengthChanged) ? getFrameCount() - from : count);
}

// ---- Reconstruction -------------------------------------------------------------------------

bool PAudioClip::canReconstruct() {
    if (getMediaStatus() == available || !cluster || getEditCount() == 0) return false;
    AudioStream* source = cluster->getFirstStream();
    if (source == nullptr || !source->isValid()) return false;
    for (int n = 0; n < getEditCount(); ++n) {
        const PAudioCommand* command = getEditEntry(n)->getCommand();
        if (command == nullptr || !command->canReapply()) return false;
    }
    return true;
}

bool PAudioClip::reconstruct() {
    if (!canReconstruct()) return false;
    replaceImage(nullptr);
    AudioStream* source = cluster->getFirstStream();
    source->retain();
    const FSharedHolder<AudioStream> kept(source);
    cluster.reset(new AudioCluster(source));
    std::vector<FSharedHolder<PAudioCommand>> commands;
    for (int n = 0; n < getEditCount(); ++n) {
        PAudioCommand* command = getEditEntry(n)->getCommand();
        command->retain();
        command->discardUndoData();
        commands.emplace_back(command);
    }
    editHistory.removeAll();
    for (const auto& command : commands) command->execute();
    replaceImage(new PAudioImage(cluster.get(), nullptr, false));
    buildImageRange(0, getFrameCount());
    if (PPool* pool = getPool()) pool->setModified();
    updateMediaStatus();
    return true;
}

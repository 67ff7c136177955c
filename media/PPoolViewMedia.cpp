// The pool window's commands over media: origin, insertion into the project,
// versions and the trash.

#include "collect/CmLinkedList.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "engine/MMacroCommand.h"
#include "engine/MRoot.h"
#include "graphed/GActionProcessorBase.h"
#include "graphed/GTree.h"
#include "graphed/GTreeEntry.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "media/MOriginTimeCommand.h"
#include "media/PMediaDescriptor.h"
#include "media/PMediaFinder.h"
#include "media/PMediaInsertion.h"
#include "media/PPool.h"
#include "media/PPoolInteraction.h"
#include "media/PPoolView.h"
#include "transport/TGTransport.h"
#include "transport/TTimeDomain.h"

#include <string>

double PPoolView::cursorTimecode() {
    TGTransport* transport = TGTransport::get();
    if (!transport) return 0.0;
    return transport->getPositionSeconds() + transport->getStartTime().getValueIn(TTimeDomain::secondsDomain);
}

std::vector<PMediaDescriptor*> PPoolView::mediaOffOrigin(double origin, bool firstOnly) const {
    std::vector<PMediaDescriptor*> media;
    for (CmObject* object : selectedObjects()) {
        auto* medium = dynamic_cast<PMediaDescriptor*>(object);
        if (!medium || medium->getOriginTime() == origin) continue;
        media.push_back(medium);
        if (firstOnly) break;
    }
    return media;
}

int PPoolView::selectInProject(bool query) {
    MRoot* root = pool->getRoot();
    if (!root) return disabled;
    CmLinkedList used;
    for (CmObject* object : selectedObjects()) {
        auto* medium = dynamic_cast<PMediaDescriptor*>(object);
        if (!medium || medium->getUseCount() <= 0) continue;
        used.add(medium);
        if (query) break;
    }
    UDesktop* desktop = UDesktop::get();
    UWindow* editor = desktop ? desktop->findWindow(projectEditorClass, root) : nullptr;
    if (used.isEmpty() || !editor) return notMine;
    if (query) return enabled;
    FMessage message(selectObjectsMessage);
    message.addObjectAttribute(listAttribute, &used, false);
    editor->handleMessage(&message);
    return enabled;
}

int PPoolView::updateOrigin(bool query) {
    const double origin = cursorTimecode();
    const std::vector<PMediaDescriptor*> media = mediaOffOrigin(origin, query);
    if (media.empty()) return disabled;
    if (query) return enabled;
    FSharedHolder<MMacroCommand> macro(new MMacroCommand);
    for (PMediaDescriptor* medium : media) macro->append(new MOriginTimeCommand(medium, origin));
    if (pool->getRoot())
        macro->performIfNotEmpty(updateOriginTitle, pool->getRoot());
    else
        macro->execute();
    return enabled;
}

int PPoolView::insertIntoProject(const char* command, bool query) {
    std::vector<CmObject*> objects;
    for (CmObject* object : selectedObjects()) {
        auto* medium = dynamic_cast<PMediaDescriptor*>(object);
        const bool insertable =
            medium ? (!pool->isInTrash(medium) && medium->getMediaStatus() == PMediaDescriptor::available)
                   : object->isKindOf(PMediaInsertion::regionClipClass);
        if (!insertable) continue;
        objects.push_back(object);
        if (query) break;
    }
    const int answer = PMediaInsertion::insertMediaIntoProject(pool, command, objects, query);
    return answer == 0 ? disabled : answer;
}

int PPoolView::newVersion(bool query) {
    PMediaDescriptor* medium = getFirstSelectedMedium();
    if (!medium || medium->getMediaStatus() != PMediaDescriptor::available) return disabled;
    if (!query) pool->newVersion(medium);
    return enabled;
}

int PPoolView::emptyTrash(bool query) {
    GActionProcessorBase* processor = getWindowActionProcessor();
    GTreeEntry* trash = pool->getTrashFolder();
    if (!processor || !trash || !trash->hasChildren()) return disabled;
    if (query) return enabled;
    const std::vector<PMediaDescriptor*> media = pool->collectTrashMedia();
    bool erase = !media.empty();
    if (erase) {
        const std::string question = eraseQuestionFor(PPool::countEventsOf(media));
        const int answer = PPoolInteraction::askCurrent(question.c_str(), "Erase", "Remove from Pool", "Cancel");
        if (answer != 1 && answer != 2) return disabled;
        erase = answer == 1;
    }
    pool->emptyTrash(processor, erase);
    return enabled;
}

std::string PPoolView::eraseQuestionFor(int events) {
    if (events <= 0) return eraseQuestion;
    return std::to_string(events) + (events == 1 ? oneEventLeavesText : eventsLeaveText) + "\n" + eraseQuestion;
}

int PPoolView::removeUnusedMedia(bool query) {
    GActionProcessorBase* processor = getWindowActionProcessor();
    if (!processor || pool->countMedia() <= static_cast<int>(pool->collectTrashMedia().size())) return disabled;
    if (query) return enabled;
    const int answer = PPoolInteraction::askCurrent(unusedQuestion, "Trash", "Remove from Pool", "Cancel");
    if (answer != 1 && answer != 2) return disabled;
    pool->removeUnusedMedia(processor, answer == 1);
    return enabled;
}

int PPoolView::removeMissingFiles(bool query) {
    if (!pool->collectMissingFiles(nullptr)) return disabled;
    GActionProcessorBase* processor = getWindowActionProcessor();
    if (!processor) return disabled;
    if (!query) pool->removeMissingFiles(processor);
    return enabled;
}

bool PPoolView::selectedAudioClips(std::vector<PMediaDescriptor*>& clips) const {
    bool anyAvailable = false;
    for (CmObject* object : selectedObjects()) {
        auto* clip = dynamic_cast<PMediaDescriptor*>(object);
        if (!clip || !clip->isKindOf(PMediaDescriptor::audioClipClass)) continue;
        clips.push_back(clip);
        anyAvailable = anyAvailable || clip->getMediaStatus() == PMediaDescriptor::available;
    }
    return clips.empty() || anyAvailable;
}

int PPoolView::conformFiles(bool query) {
    std::vector<PMediaDescriptor*> clips;
    if (isLibrary() || !selectedAudioClips(clips)) return disabled;
    if (!query) pool->conformFiles(clips.empty() ? nullptr : &clips, true);
    return enabled;
}

int PPoolView::convertFiles(bool query) {
    std::vector<PMediaDescriptor*> clips;
    if (!selectedAudioClips(clips)) return disabled;
    if (!query) pool->convertFiles(clips.empty() ? nullptr : &clips);
    return enabled;
}

int PPoolView::prepareArchive(bool query) {
    if (pool->countMedia() <= static_cast<int>(pool->collectTrashMedia().size())) return disabled;
    if (!query) pool->prepareArchive();
    return enabled;
}

int PPoolView::findMedia(bool query) {
    if (pool->countMedia() == 0 || !getWindow()) return disabled;
    if (!query) PMediaFinder::openFor(pool, getWindow());
    return enabled;
}

#include "media/PMediaInsertion.h"

#include "collect/CmText.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "engine/MProject.h"
#include "engine/MRoot.h"
#include "engine/MTransferMatrix.h"
#include "graphed/GAction.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "media/PMediaDescriptor.h"
#include "media/PPool.h"
#include "media/PPoolInformer.h"
#include "media/PPoolInteraction.h"
#include "transport/TGTransport.h"
#include "transport/TTime.h"

#include <cstring>

namespace PMediaInsertion {

namespace {

MRoot* projectOf(PPool* pool) {
    if (pool->getRoot()) return pool->getRoot();
    MProject* project = MProject::get();
    return project ? project->getActiveRoot() : nullptr;
}

double projectStartSeconds() {
    TGTransport* transport = TGTransport::get();
    return transport ? transport->getStartTime().getValueIn(TTimeDomain::secondsDomain) : 0.0;
}

bool askPosition(double& seconds) {
    TGTransport* transport = TGTransport::get();
    seconds = transport ? transport->getPositionSeconds() : 0.0;
    PPoolInteraction* interaction = PPoolInteraction::current();
    return interaction && interaction->askTime(positionDialogTitle, seconds);
}

FSharedHolder<MTransferMatrix> transferList(const std::vector<CmObject*>& objects, Mode mode, double chosen) {
    FSharedHolder<MTransferMatrix> list(new MTransferMatrix);
    const double start = projectStartSeconds();
    for (CmObject* object : objects) {
        auto* shared = dynamic_cast<FShared*>(object);
        if (!shared) continue;
        shared->retain();
        double position = 0.0;
        if (mode == Mode::origin) position = originTarget(object, start);
        if (mode == Mode::timecode) position = chosen;
        list->addEntry({ position, shared });
    }
    return list;
}

bool onlyRegions(const std::vector<CmObject*>& objects) {
    for (CmObject* object : objects)
        if (!object->isKindOf(regionClipClass)) return false;
    return true;
}

}  // namespace

Mode modeOf(const char* command) {
    if (command && std::strcmp(command, atOriginCommand) == 0) return Mode::origin;
    if (command && std::strcmp(command, atTimecodeCommand) == 0) return Mode::timecode;
    return Mode::cursor;
}

double originTarget(CmObject* object, double projectStart) {
    double origin = PPoolInformer::getOriginTimeOf(object);
    if (origin < 0.0) origin = 0.0;
    double target = origin - projectStart;
    if (target < 0.0) target += oneDay;
    return target;
}

int insertMediaIntoProject(PPool* pool, const char* command, const std::vector<CmObject*>& objects, bool query) {
    MRoot* root = pool ? projectOf(pool) : nullptr;
    if (!root || objects.empty()) return 0;
    UDesktop* desktop = UDesktop::get();
    UWindow* editor = desktop ? desktop->findWindow(timeEditorClass, root) : nullptr;
    if (!editor) return 0;
    if (query) return 1;
    const Mode mode = modeOf(command);
    double chosen = 0.0;
    if (mode == Mode::timecode && !askPosition(chosen)) return -1;
    FSharedHolder<MTransferMatrix> list = transferList(objects, mode, chosen);
    // The time editor reads the entries' times as absolute project times from this zero.
    TTime zero;
    FSharedHolder<GAction> action(new GAction(actionCategory, actionName));
    action->addObjectAttribute(transferAttribute, list.get(), false);
    if (mode != Mode::cursor) action->addObjectAttribute(timeAttribute, &zero, false);
    action->addIntAttribute(selectedTrackAttribute, 1);
    if (mode == Mode::origin && onlyRegions(objects)) action->addIntAttribute(oneTrackAttribute, 1);
    FMessage message(GAction::submitMessage);
    message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
    editor->handleMessage(&message);
    return 1;
}

}  // namespace PMediaInsertion

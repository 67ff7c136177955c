#include "audio/editors/PAudioFunctions.h"

#include "audio/MAudioEvent.h"
#include "audio/MAudioPartEvent.h"
#include "audio/MSnapPointCommand.h"
#include "audio/PAudioClip.h"
#include "collect/CmIterator.h"
#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "engine/MCommandBatch.h"
#include "engine/MDataNode.h"
#include "engine/MEditContext.h"
#include "engine/MRemoveOverlapsPostCommand.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "graphed/GEditor.h"
#include "graphed/GSelection.h"
#include "timeedit/MTimeView.h"
#include "timeedit/MTimeViewFinder.h"
#include "timeedit/PEventEdit.h"
#include "timeedit/PRangeSelection.h"
#include "transport/TGTransport.h"
#include "transport/TransportDevice.h"

#include <cstring>
#include <map>
#include <string>
#include <utility>

namespace {

UTranslationRecord moveToOriginRecord { PAudioFunctions::moveToOriginTitle };
UTranslationRecord syncPointRecord { PAudioFunctions::syncPointTitle };

std::map<std::string, PAudioFunctions::ExtraHandler>& extraHandlers() {
    static std::map<std::string, PAudioFunctions::ExtraHandler> handlers;
    return handlers;
}

int dispatchAnswer(bool done) {
    return done ? 1 : -1;
}

bool hasActionName(const GAction* action, const char* name) {
    return std::strcmp(action->getName().getChars(), name) == 0;
}

}  // namespace

PAudioFunctions::PAudioFunctions(MTimeView* view, MTimeViewFinder* finder) : view(view), finder(finder) {
}

// ---- Targets --------------------------------------------------------------------------------

MEditContext* PAudioFunctions::contextFor(MEvent* event) const {
    if (finder)
        if (MEditContext* found = finder->getContextFor(event)) return found;
    return view ? view->getContext() : nullptr;
}

bool PAudioFunctions::collectTargets(PEventTargetList& list, bool queryOnly, bool topLevelOnly) {
    GSelection* selection = view ? view->getSelection() : nullptr;
    if (!selection) return false;
    if (auto* range = dynamic_cast<PRangeSelection*>(selection)) {
        MEditContext* context = view->getContext();
        if (!context) return false;
        TTime first;
        TTime second;
        context->toGlobalTime(range->getStart(), first);
        context->toGlobalTime(range->getEnd(), second);
        rangeStart = first.getValue();
        rangeEnd = second.getValue();
        hasRange = true;
    }
    for (auto walk = selection->createIterator(); !walk->isDone();) {
        auto* event = dynamic_cast<MEvent*>(walk->next());
        if (!event || event->hasFlag(MEvent::lockedForOthersFlag)) continue;
        auto* audio = dynamic_cast<MAudioEvent*>(event);
        if (audio && audio->getClip()) {
            MEditContext* context = contextFor(audio);
            if (!context || (context->getEvent() && context->getEvent()->isLocked())) continue;
            if (!passesRange(context, audio)) continue;
            list.emplace_back(audio, context);
            if (queryOnly) return true;
        } else if (!audio && !topLevelOnly && dynamic_cast<MAudioPartEvent*>(event)) {
            if (collectFromPart(event, list, queryOnly) && queryOnly) return true;
        }
    }
    return !list.empty();
}

bool PAudioFunctions::collectFromPart(MEvent* partEvent, PEventTargetList& list, bool queryOnly) {
    MDataNode* part = partEvent->getNode();
    if (!part || part->getEventCount() == 0) return false;
    MEditContext* outer = contextFor(partEvent);
    if (!outer || (outer->getEvent() && outer->getEvent()->isLocked())) return false;
    FSharedHolder<MEditContext> inner(new MEditContext(outer, partEvent));
    bool added = false;
    for (int index = 0; index < part->getEventCount(); ++index) {
        auto* audio = dynamic_cast<MAudioEvent*>(part->getEventAt(index));
        if (!audio || !audio->getClip() || !passesRange(inner.get(), audio)) continue;
        list.emplace_back(audio, inner.get());
        added = true;
        if (queryOnly) break;
    }
    return added;
}

// An event that only touches the range is outside it.
bool PAudioFunctions::passesRange(MContext* context, MEvent* event) const {
    return !hasRange || (context->getEnd(event) > rangeStart && context->getStart(event) < rangeEnd);
}

// ---- Dispatch -------------------------------------------------------------------------------

int PAudioFunctions::doAction(GAction* action, bool perform, bool query) {
    if (!action) return 0;
    if (hasActionName(action, openProcessHistoryName))
        return runExtraHandler(openProcessHistoryName, action, perform, query);
    if (hasActionName(action, openFadeEditorsName)) return dispatchAnswer(openFadeEditors(action, perform, query));
    if (hasActionName(action, toOriginName)) return dispatchAnswer(moveToOrigin(action, perform, query));
    if (hasActionName(action, applyFadeCurveName)) return dispatchAnswer(applyFadeCurve(action, perform, query, false));
    if (hasActionName(action, applyCrossfadeCurvesName))
        return dispatchAnswer(applyFadeCurve(action, perform, query, true));
    if (hasActionName(action, applyCrossfadeLengthName))
        return dispatchAnswer(applyCrossfadeLength(action, perform, query, nullptr));
    if (hasActionName(action, bounceName)) return runExtraHandler(bounceName, action, perform, query);
    if (hasActionName(action, syncPointToCursorName)) return dispatchAnswer(syncPointToCursor(action, perform, query));
    if (hasActionName(action, adjustFadesToRangeName))
        return dispatchAnswer(adjustFadesToRange(action, perform, query));
    if (std::strcmp(action->getCategory().getChars(), audioCategory) == 0) {
        for (const char* name : { freezeEditsName, eventAsRegionName, eventsFromRegionsName })
            if (hasActionName(action, name)) return runExtraHandler(name, action, perform, query);
        if (hasActionName(action, removeFadesName)) return dispatchAnswer(removeFades(action, perform, query));
    }
    return runExtraHandler(offlineProcessEntry, action, perform, query);
}

void PAudioFunctions::setExtraHandler(const char* name, ExtraHandler handler) {
    if (handler)
        extraHandlers()[name] = std::move(handler);
    else
        extraHandlers().erase(name);
}

PAudioFunctions::ExtraHandler PAudioFunctions::getExtraHandler(const char* name) {
    auto found = extraHandlers().find(name);
    return found == extraHandlers().end() ? ExtraHandler() : found->second;
}

int PAudioFunctions::runExtraHandler(const char* name, GAction* action, bool perform, bool query) {
    auto found = extraHandlers().find(name);
    return found == extraHandlers().end() ? 0 : found->second(*this, action, perform, query);
}

bool PAudioFunctions::finishBatch(MCommandBatch& batch, GAction* action, bool perform, const char* title) {
    if (batch.isEmpty()) return false;
    return perform ? batch.performWithAction(action, title) : batch.fillAction(action, title);
}

UWindow* PAudioFunctions::editorWindow() const {
    return view ? view->getEditor() : nullptr;
}

// ---- "To Origin" and "Sync Point To Cursor" ----------------------------------------------------

bool PAudioFunctions::moveToOrigin(GAction* action, bool perform, bool query) {
    GSelection* selection = view ? view->getSelection() : nullptr;
    if (!selection || selection->getKind() != GSelection::listKind) return false;
    PEventTargetList targets;
    if (!collectTargets(targets, query, true)) return false;
    if (query) return true;
    TGTransport* transport = TGTransport::get();
    const double projectStart = transport ? transport->getStartTime().getValueIn(TTimeDomain()) : 0.0;
    MRoot* root = view->getContext() ? view->getContext()->getRoot() : nullptr;
    MCommandBatch batch(root, nullptr, false);
    const bool deleteOverlaps = PEventEdit::isDeleteOverlapsOn() && dynamic_cast<MTimeView*>(view->getSuperview());
    for (const PEventTarget& target : targets) {
        MAudioEvent* event = target.getEvent();
        MContext* context = target.getContext();
        double origin = event->getClip()->getOriginTime() - projectStart;
        if (origin < 0.0) origin += oneDay;
        if (context->getContentStart(event) == origin) continue;
        batch.moveEvent(event, context, context->toLocal(origin + context->getOffset(event)), false, 0);
        if (deleteOverlaps) batch.addPostCommand(new MRemoveOverlapsPostCommand(context, event));
    }
    finishBatch(batch, action, perform, getTranslatedString(&moveToOriginRecord));
    return true;
}

bool PAudioFunctions::syncPointToCursor(GAction* action, bool perform, bool query) {
    GSelection* selection = view ? view->getSelection() : nullptr;
    TransportDevice* transport = TransportDevice::get();
    if (!selection || !transport) return false;
    const double cursor = transport->getPosition().getValueIn(TTimeDomain());
    MRoot* root = view->getContext() ? view->getContext()->getRoot() : nullptr;
    MCommandBatch batch(root, nullptr, false);
    for (auto walk = selection->createIterator(); !walk->isDone();) {
        auto* event = dynamic_cast<MAudioEvent*>(walk->next());
        if (!event || event->hasFlag(MEvent::lockedForOthersFlag)) continue;
        MEditContext* context = contextFor(event);
        if (!context || (context->getEvent() && context->getEvent()->isLocked())) continue;
        if (cursor < context->getStart(event) || cursor > context->getEnd(event)) continue;
        if (query) return true;
        const double snapPoint = context->globalToContent(event, cursor);
        if (snapPoint != event->getSnapPoint())
            batch.addCommand(new MSnapPointCommand(event, context->getNode(), snapPoint));
    }
    if (query) return false;
    return finishBatch(batch, action, perform, getTranslatedString(&syncPointRecord));
}

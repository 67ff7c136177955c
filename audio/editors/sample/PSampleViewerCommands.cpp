// The sample viewer's commands: cut, copy, paste, delete and silence as
// undoable replace commands (after the question about audio that other
// events share), selections, regions from the selection or the hitpoints,
// the sync point, and processes and analyses made by their registry names.

#include "audio/MAudioClipReplaceCommand.h"
#include "audio/MAudioEvent.h"
#include "audio/MHitPointEvent.h"
#include "audio/MRegionMarker.h"
#include "audio/MSnapPointCommand.h"
#include "audio/PAudioClip.h"
#include "audio/PAudioQuestion.h"
#include "audio/PAudioReplaceCommand.h"
#include "audio/editors/PAudioProcessFunctions.h"
#include "audio/editors/PAudioProcessPreferences.h"
#include "audio/editors/PBounceFunctions.h"
#include "audio/editors/PEditHistoryPanel.h"
#include "audio/editors/sample/PRegionListDef.h"
#include "audio/editors/sample/PRegionView.h"
#include "audio/editors/sample/PSampleEditor.h"
#include "audio/editors/sample/PSampleViewer.h"
#include "audiofile/AudioCluster.h"
#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "engine/MAccessor.h"
#include "engine/MDataNode.h"
#include "engine/MEditContext.h"
#include "engine/MInsertCommand.h"
#include "engine/MMacroCommand.h"
#include "engine/MRemoveCommand.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessorBase.h"
#include "graphed/GEditor.h"
#include "graphed/GSelectionList.h"
#include "graphed/GTool.h"
#include "gui/application/UKeyCode.h"
#include "gui/dragdrop/UClipboard.h"
#include "timeedit/PRangeSelection.h"
#include "transport/TGTransport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

UTranslationRecord viewerCommandRegionName { PSampleViewer::regionNameFormat };
UTranslationRecord viewerCommandCreateRegions { PSampleViewer::createRegionsTitle };
UTranslationRecord viewerCommandSyncTitle { PSampleViewer::syncToCursorTitle };

// Edits of the audio need the clip available and not in the middle of another edit;
// an edited clip's several segments are no obstacle, unlike for processes writing in place.
bool viewerCommandWritable(PAudioClip* clip) {
    return clip && clip->getMediaStatus() == PMediaDescriptor::available &&
           !clip->hasMediaFlag(PMediaDescriptor::beingEditedFlag) && clip->getAudioCluster();
}

bool viewerCommandIs(const CmText& text, const char* chars) {
    return std::strcmp(text.getChars(), chars) == 0;
}

MRoot* viewerCommandRoot(MEditContext* context, PAudioClip* clip) {
    if (context && context->getRoot()) return context->getRoot();
    return clip ? clip->getRoot() : nullptr;
}

// The command's name as the user reads it.
std::string viewerCommandTitle(const GAction* action) {
    UTranslationRecord record;
    record.text = action->getName().getChars();
    return getTranslatedString(&record);
}

}  // namespace

int PSampleViewer::handleMessage(FMessage* message) {
    if (message->isNamed(GEditor::navigationMessage))
        return navigate(message->getIntAttribute(GEditor::directionAttribute));
    const std::int32_t id = message->getId();
    if (id != GAction::canPerformMessage && id != GAction::submitMessage) return MTimeView::handleMessage(message);
    auto* action = dynamic_cast<GAction*>(message->getObjectAttribute(GAction::actionAttribute));
    if (!action) return MTimeView::handleMessage(message);
    if (!getClip()) return -1;
    const int answer = routeCommand(action, id == GAction::canPerformMessage);
    return answer != 0 ? answer : MTimeView::handleMessage(message);
}

bool PSampleViewer::isElementMode() const {
    GTool* tool = getTool();
    return tool && (tool->getSelectionKinds() & 0x1);
}

int PSampleViewer::routeCommand(GAction* action, bool query) {
    const CmText& category = action->getCategory();
    const CmText& name = action->getName();
    if (viewerCommandIs(category, editCategory)) return editCommand(action, query);
    if (viewerCommandIs(category, audioCategory)) {
        if (viewerCommandIs(name, "Create Regions")) return createRegions(query);
        if (viewerCommandIs(name, "Bounce")) return bounceSelection(query);
        if (viewerCommandIs(name, "Sync Point To Cursor")) return syncPointToCursor(action, query);
        if (viewerCommandIs(name, "Open Process History")) return openProcessHistory(query);
        if (viewerCommandIs(name, "Freeze Edits")) return freezeEdits(query);
        return 0;
    }
    if (viewerCommandIs(category, PAudioProcessFunctions::processCategory) ||
        viewerCommandIs(category, PAudioProcessFunctions::pluginCategory) ||
        viewerCommandIs(category, PAudioProcessFunctions::analyzeCategory))
        return processCommand(action, query);
    return 0;
}

int PSampleViewer::editCommand(GAction* action, bool query) {
    const CmText& name = action->getName();
    const bool elements = isElementMode();
    if (viewerCommandIs(name, "Select All")) return selectAll(elements, query);
    if (viewerCommandIs(name, "Select None")) return selectNone(query);
    if (viewerCommandIs(name, "Select in Loop")) return selectInLoop(query);
    if (viewerCommandIs(name, "Select Event")) return selectEvent(query);
    if (viewerCommandIs(name, "Select")) return selectFromAction(action, query);
    const bool audioEdit = viewerCommandIs(name, "Cut") || viewerCommandIs(name, "Copy") ||
                           viewerCommandIs(name, "Paste") || viewerCommandIs(name, "Move") ||
                           viewerCommandIs(name, "Duplicate");
    if (elements && audioEdit) return -1;
    if (viewerCommandIs(name, "Delete"))
        return elements ? deleteSelectedElements(action, query) : cutOrDelete(action, false, query);
    if (viewerCommandIs(name, "Cut")) return cutOrDelete(action, true, query);
    if (viewerCommandIs(name, "Copy")) return copyRange(query);
    if (viewerCommandIs(name, "Paste")) return paste(action, query);
    if (viewerCommandIs(name, "Insert Silence")) return elements ? 0 : insertSilence(action, query);
    return 0;
}

// ---- Audio edits ---------------------------------------------------------------------------

bool PSampleViewer::rangeOfAtLeast(std::int64_t frames, std::int64_t& start, std::int64_t& count) {
    return getRange(start, count) && count >= frames;
}

int PSampleViewer::copyRange(bool query) {
    if (query) return 1;
    PAudioClip* clip = getClip();
    std::int64_t start = 0;
    std::int64_t count = 0;
    if (!getRange(start, count)) {
        start = 0;
        count = clip->getFrameCount();
    }
    if (count < 1) return -1;
    if (UClipboard* clipboard = UClipboard::getInstance()) clipboard->removeAll();
    return clip->copyRangeToClipboard(start, count) ? 1 : -1;
}

int PSampleViewer::cutOrDelete(GAction* action, bool cut, bool query) {
    PAudioClip* clip = getClip();
    std::int64_t start = 0;
    std::int64_t count = 0;
    if (!viewerCommandWritable(clip) || !rangeOfAtLeast(1, start, count)) return -1;
    if (query) return 1;
    if (cut && copyRange(false) != 1) return 0;
    return performAudioEdit(
        action, [=](PAudioClip* target) { return new PAudioReplaceCommand(target, start, count, 0, nullptr); });
}

int PSampleViewer::insertSilence(GAction* action, bool query) {
    PAudioClip* clip = getClip();
    std::int64_t start = 0;
    std::int64_t count = 0;
    if (!viewerCommandWritable(clip) || !rangeOfAtLeast(1, start, count)) return -1;
    if (query) return 1;
    return performAudioEdit(
        action, [=](PAudioClip* target) { return new PAudioReplaceCommand(target, start, 0, count, nullptr); });
}

AudioCluster* PSampleViewer::clipboardCluster() const {
    UClipboard* clipboard = UClipboard::getInstance();
    for (int index = 0; clipboard && index < clipboard->getCount(); ++index)
        if (auto* cluster = dynamic_cast<AudioCluster*>(clipboard->getObjectAs(index, clusterClass))) return cluster;
    return nullptr;
}

int PSampleViewer::paste(GAction* action, bool query) {
    PAudioClip* clip = getClip();
    if (!viewerCommandWritable(clip)) return -1;
    AudioCluster* cluster = clipboardCluster();
    if (!cluster) return query ? -1 : 0;
    if (!acceptsClusterFormat(cluster->getSampleRate(), cluster->getChannelCount())) return -1;
    if (query) return 1;
    std::int64_t start = 0;
    std::int64_t count = 0;
    if (!getRange(start, count)) {
        start = std::max<std::int64_t>(0, clip->getFrameCount() - 1);
        count = 0;
    } else if (count < 2) {
        count = 0;
    }
    FSharedHolder<AudioCluster> copy(static_cast<AudioCluster*>(cluster->clone()));
    const std::int64_t length = copy->getLength();
    return performAudioEdit(action, [&](PAudioClip* target) {
        copy->retain();
        return new PAudioReplaceCommand(target, start, count, length, copy.get());
    });
}

// -1 cancelled, 0 on with the shared clip, 1 a version of its own for the editor's event.
int PSampleViewer::sharedMaterialChoice() {
    MAudioEvent* event = getEvent();
    MEditContext* context = getContext();
    PAudioClip* clip = getClip();
    if (!event || !context || std::max<int>(clip->getUseCount(), clip->getReferrerCount()) < 2) return 0;
    const int mode = PAudioProcessPreferences::getNewVersionMode();
    if (mode == PAudioProcessPreferences::newVersionsMode) return 1;
    if (mode == PAudioProcessPreferences::skippingMode) return 0;
    bool ticked = false;
    const int answer = PAudioQuestion::askWithDontAskAgain(
        sharedMaterialQuestion, PAudioProcessFunctions::continueButton, PAudioProcessFunctions::newVersionButton,
        PAudioProcessFunctions::cancelButton, ticked);
    if (answer != 1 && answer != 2) return -1;
    if (ticked)
        PAudioProcessPreferences::setNewVersionMode(answer == 2 ? PAudioProcessPreferences::newVersionsMode
                                                                : PAudioProcessPreferences::skippingMode);
    return answer == 2 ? 1 : 0;
}

// The event's clip gives way to a version over the same audio and history; the
// replacement is the first sub-action, so undo leaves the event on its old clip.
PAudioClip* PSampleViewer::addVersionAction(GAction* main) {
    PAudioClip* clip = getClip();
    MEditContext* lane = getContext() ? getContext()->getParent() : nullptr;
    MDataNode* holder = lane ? lane->getNode() : dynamic_cast<MDataNode*>(getEvent()->getParent());
    if (!holder) return nullptr;
    auto* version = static_cast<PAudioClip*>(clip->clone());
    version->setRoot(clip->getRoot());
    FSharedHolder<MAudioClipReplaceCommand> replace(new MAudioClipReplaceCommand(getEvent(), holder, version));
    replace->setFlag(MAudioClipReplaceCommand::poolModeFlag | 0x1, true);
    version->release();
    auto* sub = new GAction(main->getCategory().getChars(), main->getName().getChars());
    replace->fillAction(sub, PAudioProcessFunctions::subActionTitle, clip->getRoot());
    main->addSubAction(sub);
    return replace->getClip();
}

bool PSampleViewer::performAction(GAction* main) {
    GActionProcessorBase* processor = sampleEditor ? sampleEditor->getActionProcessor() : nullptr;
    if (!processor) processor = MCommand::processorOf(viewerCommandRoot(getContext(), getClip()));
    if (processor) return processor->perform(main);
    return main->perform();
}

int PSampleViewer::performAudioEdit(GAction* action, const std::function<MCommand*(PAudioClip*)>& make) {
    const int choice = sharedMaterialChoice();
    if (choice < 0) return -1;
    PAudioClip* target = getClip();
    MRoot* root = viewerCommandRoot(getContext(), target);
    FSharedHolder<GAction> main(new GAction(action->getCategory().getChars(), action->getName().getChars()));
    main->setTitle(viewerCommandTitle(action).c_str());
    if (choice == 1) {
        target = addVersionAction(main.get());
        if (!target) return -1;
    }
    FSharedHolder<MCommand> command(make(target));
    auto* sub = new GAction(action->getCategory().getChars(), action->getName().getChars());
    command->fillAction(sub, viewerCommandTitle(action).c_str(), root);
    main->addSubAction(sub);
    performAction(main.get());
    return 1;
}

// ---- Selections ----------------------------------------------------------------------------

int PSampleViewer::selectAll(bool elements, bool query) {
    if (query) return 1;
    if (elements) return selectAllElements(true) ? 1 : 1;
    setRange(0, getClip()->getFrameCount(), true);
    return 1;
}

int PSampleViewer::selectNone(bool query) {
    std::int64_t start = 0;
    std::int64_t count = 0;
    const bool hasRange = getRange(start, count);
    const bool hasElements = elementSelection && elementSelection->getCount() > 0;
    if (!hasRange && !hasElements) return query ? 0 : 0;
    if (query) return 1;
    if (hasElements) selectAllElements(false);
    if (hasRange) setRange(-1, 0, true);
    return 1;
}

int PSampleViewer::selectEvent(bool query) {
    MAudioEvent* event = getEvent();
    if (!event) return -1;
    if (query) return 1;
    setRange(static_cast<std::int64_t>(event->getOffset()), static_cast<std::int64_t>(event->getLength()), true);
    return 1;
}

int PSampleViewer::selectFromAction(GAction* action, bool query) {
    if (action->getObjectAttribute("Clip") != getClip()) return 0;
    if (query) return 1;
    setRange(action->getIntAttribute("StartFrame"), action->getIntAttribute("NumFrames"), true);
    return 1;
}

int PSampleViewer::selectInLoop(bool query) {
    TGTransport* transport = TGTransport::get();
    MEditContext* context = getContext();
    if (!transport || !context) return -1;
    TTime left;
    TTime right;
    context->toLocalTime(transport->getLeftLocator(), left);
    context->toLocalTime(transport->getRightLocator(), right);
    const double frames = static_cast<double>(getClip()->getFrameCount());
    const double start = std::max(0.0, left.getValueIn(sampleDomain));
    const double end = std::min(frames, right.getValueIn(sampleDomain));
    if (start >= end) return -1;
    if (query) return 1;
    selectAllElements(false);
    setRange(static_cast<std::int64_t>(std::llround(start)), static_cast<std::int64_t>(std::llround(end - start)),
             true);
    return 1;
}

bool PSampleViewer::selectAllElements(bool select) {
    const int before = elementSelection->getCount();
    if (!select) {
        if (before == 0) return false;
        elementSelection->removeAll();
        invalidate();
        return true;
    }
    FSharedHolder<MAccessor> accessor(getClip()->createAccessor(MAccessor::readMode));
    for (accessor->first(); accessor && !accessor->isDone();) {
        MEvent* element = accessor->next();
        const int kind = getElementKind(element);
        if (kind != regionBoundsKind && isElementKindShown(kind, element)) elementSelection->add(element);
    }
    if (elementSelection->getCount() == before) return false;
    invalidate();
    return true;
}

int PSampleViewer::deleteSelectedElements(GAction* action, bool query) {
    std::vector<MEvent*> doomed;
    for (int index = 0; index < elementSelection->getCount(); ++index) {
        auto* element = dynamic_cast<MEvent*>(elementSelection->at(index));
        if (!element || element->hasFlag(MEvent::disabledFlag | MEvent::lockedForOthersFlag | MEvent::notRemovableFlag))
            continue;
        if (query) return 1;
        doomed.push_back(element);
    }
    if (doomed.empty()) return -1;
    FSharedHolder<MMacroCommand> macro(new MMacroCommand);
    for (MEvent* element : doomed) macro->append(new MRemoveCommand(element, getClip()));
    elementSelection->removeAll();
    macro->perform(viewerCommandTitle(action).c_str(), viewerCommandRoot(getContext(), getClip()));
    return 1;
}

// ---- Regions and the sync point ------------------------------------------------------------

std::vector<MRegionMarker*> PSampleViewer::regionsFromHitpoints() const {
    std::vector<MRegionMarker*> made;
    PAudioClip* clip = getClip();
    const double gap = 0.1 * clip->getSampleRate();
    double p = 0.0;
    char name[64];
    FSharedHolder<MAccessor> accessor(clip->createAccessor(MAccessor::readMode));
    auto makeRegion = [&](double from, double to) {
        std::snprintf(name, sizeof name, getTranslatedString(&viewerCommandRegionName),
                      static_cast<int>(made.size()) + 1);
        auto* region = new MRegionMarker(name);
        region->setStart(from);
        region->setLength(to - from);
        region->setFlag(autoRegionFlag, true);
        made.push_back(region);
    };
    for (accessor->first(); accessor && !accessor->isDone();) {
        MEvent* element = accessor->next();
        if (!element || std::strcmp(element->getClassName(), "MHitPointEvent") != 0) continue;
        const double start = element->getStart();
        if (start - p > gap) makeRegion(p, start);
        p = start;
        if (element->getLength() > gap) {
            makeRegion(start, start + element->getLength());
            p = start + element->getLength();
        }
    }
    return made;
}

int PSampleViewer::createRegions(bool query) {
    std::int64_t start = 0;
    std::int64_t count = 0;
    auto* list = sampleEditor ? dynamic_cast<PRegionView*>(sampleEditor->getRegionView()) : nullptr;
    if (rangeOfAtLeast(1, start, count) && showRegions && list) {
        if (query) return 1;
        if (showRegions->getValue() == 0) showRegions->userSetValue(showRegions->getMax());
        list->addRegionFromSelection();
        return 1;
    }
    std::vector<MRegionMarker*> made = regionsFromHitpoints();
    if (made.empty()) return -1;
    if (query) {
        for (MRegionMarker* region : made) region->release();
        return 1;
    }
    PAudioClip* clip = getClip();
    FSharedHolder<MMacroCommand> macro(new MMacroCommand);
    for (MRegionMarker* region : PRegionListDef::regionsOf(clip))
        if (!region->hasFlag(autoRegionFlag)) macro->append(new MRemoveCommand(region, clip));
    for (MRegionMarker* region : made) macro->append(new MInsertCommand(region, clip));
    macro->perform(getTranslatedString(&viewerCommandCreateRegions), viewerCommandRoot(getContext(), clip));
    if (showRegions && showRegions->getValue() == 0) showRegions->userSetValue(showRegions->getMax());
    return 1;
}

int PSampleViewer::syncPointToCursor(GAction*, bool query) {
    PTimeEditor* editor = getTimeEditor();
    MEditContext* context = getContext();
    if (!editor || !context) return -1;
    TTime local;
    context->toLocalTime(editor->getCursorTime(), local);
    const double frame = local.getValueIn(sampleDomain);
    MAudioEvent* event = getEvent();
    if (!event) {
        if (query) return 1;
        getClip()->setMarkerPosition(PAudioClip::syncPoint, std::max(0.0, std::floor(frame)));
        invalidate();
        return -1;
    }
    MEditContext* lane = context->getParent();
    if (!lane || frame < event->getOffset() || frame > event->getOffset() + event->getLength()) return -1;
    const double snap = frame - event->getOffset();
    if (snap == event->getSnapPoint()) return -1;
    if (query) return 1;
    FSharedHolder<MSnapPointCommand> command(new MSnapPointCommand(event, lane->getNode(), snap));
    command->perform(getTranslatedString(&viewerCommandSyncTitle), viewerCommandRoot(context, getClip()));
    return 1;
}

int PSampleViewer::openProcessHistory(bool query) {
    if (query) return 1;
    UWindow* window = PEditHistoryPanel::openFor(getClip());
    if (window && sampleEditor) sampleEditor->addOwnedWindow(window);
    return window ? 1 : -1;
}

int PSampleViewer::freezeEdits(bool query) {
    PAudioClip* clip = getClip();
    if (!clip->hasEditHistory()) return -1;
    if (query) return 1;
    return PBounceFunctions::freezeClips({ clip }) ? 1 : -1;
}

// The visible duration stays; only where the view starts changes.
int PSampleViewer::navigate(std::int32_t direction) {
    const bool left = direction == UKeyCode::codeLeft;
    if (!left && direction != UKeyCode::codeRight) return 1;
    PSampleEditor* editor = sampleEditor;
    MEditContext* context = editor ? editor->getModel() : nullptr;
    std::int64_t start = 0;
    std::int64_t count = 0;
    TTime visibleStart;
    TTime visibleEnd;
    if (!context || !getRange(start, count) || !editor->getVisibleRange(visibleStart, visibleEnd)) return 1;
    TTime localStart;
    TTime localEnd;
    context->toLocalTime(visibleStart, localStart);
    context->toLocalTime(visibleEnd, localEnd);
    const double width = localEnd.getValueIn(sampleDomain) - localStart.getValueIn(sampleDomain);
    const double middle = static_cast<double>(left ? start : start + count);
    const double first = std::max(0.0, middle - width / 2.0);
    TTime from;
    TTime to;
    context->toGlobalTime(TTime(sampleDomain, first), from);
    context->toGlobalTime(TTime(sampleDomain, first + width), to);
    editor->setVisibleRange(from, to, true);
    return 1;
}

// ---- Processes and analyses ----------------------------------------------------------------

int PSampleViewer::processCommand(GAction* action, bool query) {
    PAudioClip* clip = getClip();
    std::int64_t start = 0;
    std::int64_t count = 0;
    const bool analysis = viewerCommandIs(action->getCategory(), PAudioProcessFunctions::analyzeCategory);
    const bool ranged = analysis ? rangeOfAtLeast(2, start, count) : rangeOfAtLeast(1, start, count);
    if (!ranged) {
        start = 0;
        count = clip->getFrameCount();
    }
    if (count < 1) return -1;
    if (query) return PAudioProcessFunctions::processClip(clip, action, start, count, true, false) > 0 ? 1 : -1;
    if (analysis) {
        const int answer = PAudioProcessFunctions::processClip(clip, action, start, count, false, false);
        return answer > 0 ? 1 : -1;
    }
    const int choice = sharedMaterialChoice();
    if (choice < 0) return -1;
    FSharedHolder<GAction> main(new GAction(action->getCategory().getChars(), action->getName().getChars()));
    PAudioClip* target = clip;
    if (choice == 1) target = addVersionAction(main.get());
    if (!target) return -1;
    auto* sub = new GAction(action->getCategory().getChars(), action->getName().getChars());
    sub->setTitle(viewerCommandTitle(action).c_str());
    if (PAudioProcessFunctions::processClip(target, sub, start, count, false, false) <= 0) {
        sub->release();
        return -1;
    }
    main->setTitle(sub->getTitle().getChars());
    main->addSubAction(sub);
    performAction(main.get());
    return 1;
}

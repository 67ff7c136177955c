// The notices and messages of MTimeEditor: the solo switch, the transport,
// range selections in edit mode, the project root's changes, the editor's
// own "Edit" actions, and activating the project and the play focus.
#include "collect/CmArray.h"
#include "collect/FInitializer.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "engine/MEditContext.h"
#include "engine/MEvent.h"
#include "engine/MListNode.h"
#include "engine/MProject.h"
#include "engine/MReplaceCommand.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "graphed/GCommand.h"
#include "graphed/GCommandManager.h"
#include "graphed/GDocument.h"
#include "graphed/GSelection.h"
#include "gui/application/UKeyCode.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/values/UValue.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindowPlane.h"
#include "timeedit/MTimeEditor.h"
#include "timeedit/MTimeView.h"
#include "timeedit/PRangeSelection.h"
#include "timeedit/PTimeScale.h"
#include "timeedit/PTimeScaleView.h"
#include "transport/TGTransport.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTempoTrack.h"
#include "transport/TTime.h"
#include "transport/TransportDevice.h"

#include <vector>

namespace {

constexpr const char* editCategory { "Edit" };

// The window layouts the project's document keeps, so the window manager stores into them.
UWindowLayoutSet* windowStatesOf(MRoot* root) {
    auto* document = dynamic_cast<GDocument*>(root->getDocument());
    return document ? document->getWindowStates() : nullptr;
}

const GCommandManager::Entry openEditorKeyTable[] {
    { "Edit", "Open/Close Editor", 0, UKeyCode::codeReturn, 0 },
};

const FInitializer timeEditorHook(&MTimeEditor::registerKeyCommands, MTimeEditor::startUpHookName,
                                  GCommandManager::startUpHookName);

// Holds back the delivery of queued messages for its life.
class HeldMessages {
public:
    HeldMessages() : messenger(FMessenger::getGlobal()), was(messenger && messenger->setSuspended(true)) { }
    ~HeldMessages() {
        if (messenger) messenger->setSuspended(was);
    }
    HeldMessages(const HeldMessages&) = delete;
    HeldMessages& operator=(const HeldMessages&) = delete;

private:
    FMessenger* messenger { nullptr };
    bool was { false };
};

MTimeEditor* editorOf(CmObject* object) {
    return object && object->isKindOf("MTimeEditor") ? static_cast<MTimeEditor*>(object) : nullptr;
}

}  // namespace

bool MTimeEditor::registerKeyCommands() {
    if (GCommandManager* manager = GCommandManager::getGlobal())
        manager->addCommands(openEditorKeyTable,
                             static_cast<int>(sizeof openEditorKeyTable / sizeof openEditorKeyTable[0]));
    return true;
}

// ---- Notices -----------------------------------------------------------------------------

void MTimeEditor::update(CmObject* sender, FChangeMessage message) {
    if (!sender) return PTimeEditor::update(sender, message);
    if (soloValue && sender == soloValue.get()) return onSoloValue();
    if (sender == TGTransport::get()) return onTransport(message);
    if (sender == model.get()) {
        recordedOffset = eventOffset();
        if (infoView && model->getParent()) infoView->update(sender, message);
        return;
    }
    if (sender == getTimeScale()) {
        if (infoView) infoView->update(sender, message);
        return PTimeEditor::update(sender, message);
    }
    if (sender->isKindOf("PRangeSelection")) return onRangeSelection(sender);
    if (modelRoot && sender == modelRoot) return onRoot(message);
    PTimeEditor::update(sender, message);
}

void MTimeEditor::onSoloValue() {
    if (soloValue->getValue())
        bindModel(true);
    else if (model && model->getParent())
        bindModel(false);
}

void MTimeEditor::onTransport(FChangeMessage message) {
    for (int index = 0; index < getViewCount(); ++index) {
        GViewer* view = getViewAt(index);
        if (view != getTimeRuler()) view->update(TGTransport::get(), message);
    }
}

void MTimeEditor::onRangeSelection(CmObject* sender) {
    TransportDevice* device = TransportDevice::get();
    if (!device || !device->isEditMode() || !device->isStopped() || !model) return;
    auto* range = static_cast<PRangeSelection*>(sender);
    const bool notifying = range->isNotifying();
    const bool endDragged = (range->getFlags() & PRangeSelection::anchorAtStartFlag) && !notifying;
    TTime global;
    model->toGlobalTime(endDragged ? range->getEnd() : range->getStart(), global);
    if (global.isEqual(device->getPosition()) && !notifying) return;
    setTracking(false);
    if (notifying)
        device->setPosition(global);
    else
        device->showPosition(global);
}

void MTimeEditor::onRoot(FChangeMessage message) {
    if (eventLost()) return;
    const bool moved = eventOffset() != recordedOffset;
    TTempoTrack* tempo = modelRoot->getTempoTrack();
    TSignatureTrack* signature = modelRoot->getSignatureTrack();
    const bool tempoChanged = tempo && tempo->hasChanges();
    const bool signatureChanged = signature && signature->isModified();
    if (infoView && tempoChanged) infoView->update(tempo, message);
    if (infoView && signatureChanged) infoView->update(signature, message);
    if (PTimeScaleView* timeRuler = ruler(); timeRuler && getTimeScale()) {
        const bool musicalShown = getTimeScale()->getDisplayDomain().isMusical();
        if ((signatureChanged && musicalShown) || (tempoChanged && musicalShown != getTimeScale()->isBarsBeatsLinear()))
            timeRuler->invalidate();
        // The cursor keeps its time: its column follows the new tempo.
        if (tempoChanged) PTimeEditor::followPosition(TTime(getCursorTime()));
    }
    for (int index = 0; index < getViewCount(); ++index) getViewAt(index)->update(modelRoot, message);
    if (infoView) infoView->update(modelRoot, message);
    if (moved) {
        recordedOffset = eventOffset();
        refreshViews();
    }
}

// A switched-off event, or one whose parent chain lost its event, closes the
// window from the message loop; an event that left its container hands the
// editor to the event that replaced it, when the project recorded one.
bool MTimeEditor::eventLost() {
    MEvent* event = model ? model->getEvent() : nullptr;
    if (!event || !model->getParent()) return false;
    if (!event->isEnabled()) {
        postClose();
        return true;
    }
    if (eventOffset() != recordedOffset) return false;
    if (!event->getParent()) {
        if (MEvent* replacement = findReplacement(event)) {
            rebindTo(replacement);
        } else {
            postClose();
        }
        return true;
    }
    for (MEditContext* level = model->getParent(); level && level->getEvent() != modelRoot; level = level->getParent())
        if (level->getEvent() && !level->getEvent()->getParent()) {
            postClose();
            return true;
        }
    return false;
}

// The first recorded replacement of the same class that is still in this project.
MEvent* MTimeEditor::findReplacement(const MEvent* event) const {
    MCommand::EventList replacements;
    if (!MReplaceCommand::findReplacements(event, replacements)) return nullptr;
    for (MEvent* candidate : replacements)
        if (candidate && candidate->getClass() == event->getClass() && candidate->getParent() &&
            candidate->getRoot() == modelRoot)
            return candidate;
    return nullptr;
}

void MTimeEditor::rebindTo(MEvent* replacement) {
    FSharedHolder<MEditContext> old(model.get());
    model->retain();
    FSharedHolder<MEditContext> context(new MEditContext(model->getParent(), replacement));
    setModel(context.get());
    for (int index = 0; index < getViewCount(); ++index) {
        GViewer* view = getViewAt(index);
        if (view == getTimeRuler() || view->getModel() != old->getNode()) continue;
        view->setModel(context->getNode());
        if (GSelection* selection = view->getSelection()) selection->removeAll();
        if (view->isKindOf("MTimeView")) static_cast<MTimeView*>(view)->setContext(context.get());
        view->update(modelRoot, 0);
    }
    const bool wasDeferred = getState() & DrawingDeferred;
    setDrawingDeferred(true);
    updateRange(true);
    fitRange();
    setDrawingDeferred(wasDeferred);
    if (!wasDeferred) paint(false);
}

void MTimeEditor::postClose() {
    if (FMessenger* messenger = FMessenger::getGlobal()) messenger->post(this, new FMessage(closeWindowMessage));
}

void MTimeEditor::refreshViews() {
    const bool wasDeferred = getState() & DrawingDeferred;
    setDrawingDeferred(true);
    updateRange(false);
    fitRange();
    for (int index = 0; index < getViewCount(); ++index) {
        GViewer* view = getViewAt(index);
        if (view == getTimeRuler()) continue;
        view->update(model.get(), 0);
        if (auto* timeView = dynamic_cast<PTimeView*>(view)) timeView->setCursorPosition(getCursorColumn(), false);
        view->invalidate();
    }
    setDrawingDeferred(wasDeferred);
    if (!wasDeferred) paint(false);
}

// ---- Messages ----------------------------------------------------------------------------

int MTimeEditor::handleMessage(FMessage* message) {
    if (message->isNamed(locateMessage)) return onLocate(message);
    if (message->isNamed(MProject::loosePlayFocusMessage) || message->isNamed(MProject::takePlayFocusMessage)) {
        if (soloValue) soloValue->setValue(message->isNamed(MProject::takePlayFocusMessage) ? 1 : 0);
        return 0;
    }
    if (message->isNamed(modelCompareMessage)) {
        MEvent* event = model ? model->getEvent() : nullptr;
        return event && message->getObjectAttribute(modelAttribute) == event ? 1 : 0;
    }
    const bool query = message->isId(GAction::canPerformMessage);
    if (query || message->isId(GAction::submitMessage)) {
        if (!message->getObjectAttribute(GAction::actionAttribute)) return -1;
        const int answer = onEditAction(message, query);
        if (answer != 0) return answer;
    }
    return PTimeEditor::handleMessage(message);
}

int MTimeEditor::onLocate(FMessage* message) {
    if (!modelRoot || !modelRoot->hasFlag(MEvent::lockedForOthersFlag)) return PTimeEditor::handleMessage(message);
    const bool wasTracking = getStateFlags() & trackingFlag;
    setTracking(true);
    PTimeEditor::handleMessage(message);
    setTracking(wasTracking);
    return 0;
}

int MTimeEditor::onEditAction(FMessage* message, bool query) {
    auto* action = dynamic_cast<GAction*>(message->getObjectAttribute(GAction::actionAttribute));
    if (!action || action->getCategory() != editCategory) return 0;
    if (action->getName() == "Zoom to Selection") return onZoomToSelection(query);
    if (action->getName() == "Solo" && soloValue && model && model->getParent()) return onSolo(query);
    if (action->getName() == "Open/Close Editor") return onOpenClose(query);
    return 0;
}

int MTimeEditor::onZoomToSelection(bool query) {
    TTime start;
    TTime end;
    if (!getSelectionTimeRange(start, end)) return -1;
    if (query) return 1;
    const double margin = (end.getValue() - start.getValue()) * zoomMargin;
    const double from = std::max(0.0, start.getValue() - margin);
    setVisibleRange(TTime(TTimeDomain(), from), TTime(TTimeDomain(), end.getValue() + margin), true);
    return 1;
}

int MTimeEditor::onSolo(bool query) {
    if (query) return 1;
    MProject* projects = MProject::get();
    bindModel(!projects || projects->getPlayFocusHolder() != this);
    return 1;
}

int MTimeEditor::onOpenClose(bool query) {
    if (query) return 1;
    if (model && model->getParent()) {
        postClose();
        return 1;
    }
    if (GCommandManager* manager = GCommandManager::getGlobal())
        if (GCommand* open = manager->findCommand(editCategory, "Open")) open->execute();
    return 1;
}

// ---- Activation --------------------------------------------------------------------------

void MTimeEditor::bindModel(bool activate) {
    if (activate) {
        if (modelRoot) activateProject(modelRoot);
        return;
    }
    releasePlayFocus();
}

void MTimeEditor::activateProject(MRoot* root) {
    MProject* projects = MProject::get();
    if (!projects) return;
    HeldMessages held;
    MRoot* active = projects->getActiveRoot();
    std::vector<MTimeEditor*> noted;
    if (root != active) {
        if (UWindowManager* manager = UWindowManager::getInstance()) manager->setCurrentOwner(nullptr, nullptr, false);
        CmArray editors;
        if (UDesktop* desktop = UDesktop::get()) desktop->collectWindows("MTimeEditor", &editors);
        for (int index = 0; index < editors.getCount(); ++index) {
            MTimeEditor* editor = editorOf(editors.at(index));
            PTimeScaleView* timeRuler = editor ? editor->ruler() : nullptr;
            if (!editor) continue;
            if (active && editor->modelRoot == active && !editor->isOwnTime() && timeRuler) {
                editor->getTimeScale()->setEditor(nullptr);
                timeRuler->setMode(PTimeScaleView::inactiveMode);
                timeRuler->invalidate();
                FMessage deactivated(projectDeactivateMessage);
                editor->handleMessage(&deactivated);
            } else if (editor->modelRoot == root) {
                noted.push_back(editor);
                editor->getTimeScale()->setEditor(editor);
                editor->getTimeScale()->setFlag(PTimeScale::keepFormatFlag, true);
                if (timeRuler) {
                    timeRuler->setMode(PTimeScaleView::activeMode);
                    timeRuler->invalidate();
                }
                FMessage activated(projectActivateMessage);
                editor->handleMessage(&activated);
            }
        }
    }
    MEditContext* focusContext = model->getParent() ? model->getParent() : model.get();
    projects->setPlayFocus(this, focusContext, model->getEvent());
    if (root == active) return;
    projects->setActiveRoot(root);
    if (UWindowManager* manager = UWindowManager::getInstance())
        manager->setCurrentOwner(root, windowStatesOf(root), true);
    TGTransport* transport = TGTransport::get();
    UDesktop* desktop = UDesktop::get();
    for (MTimeEditor* editor : noted) {
        const bool inDocuments = desktop && desktop->getDocumentPlane()->holds(editor);
        const TTimeDomain& shown = editor->getTimeScale()->getDisplayDomain();
        if (inDocuments && transport && shown.getKind() == transport->getDisplayDomain().getKind() &&
            shown.getFactor() == transport->getDisplayDomain().getFactor())
            editor->getTimeScale()->setFlag(PTimeScale::keepFormatFlag, false);
    }
}

void MTimeEditor::releasePlayFocus() {
    MProject* projects = MProject::get();
    if (!projects || projects->getPlayFocusHolder() != this) return;
    UDesktop* desktop = UDesktop::get();
    MTimeEditor* rootEditor =
        model && model->getParent() && desktop ? editorOf(desktop->findWindow("MTimeEditor", modelRoot)) : nullptr;
    if (rootEditor && rootEditor != this) {
        rootEditor->bindModel(true);
        return;
    }
    projects->setPlayFocus(nullptr, nullptr, nullptr);
}

void MTimeEditor::activate() {
    PTimeEditor::activate();
    UWindow* owner = getOwnerWindow();
    UDesktop* desktop = UDesktop::get();
    if (!owner || owner == desktop) return;
    while (owner->getOwnerWindow() && owner->getOwnerWindow() != desktop) owner = owner->getOwnerWindow();
    if (MTimeEditor* top = editorOf(owner)) top->bindModel(true);
}

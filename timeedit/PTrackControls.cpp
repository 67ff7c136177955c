#include "timeedit/PTrackControls.h"

#include "collect/CmIterator.h"
#include "collect/CmLinkedList.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "engine/MCommandBatch.h"
#include "engine/MListNode.h"
#include "engine/MRemoveTrackCommand.h"
#include "engine/MRoot.h"
#include "engine/MTrackEvent.h"
#include "graphed/GAction.h"
#include "graphed/GCommand.h"
#include "graphed/GCommandManager.h"
#include "graphed/GContextMenu.h"
#include "gui/application/UController.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UPen.h"
#include "gui/menus/UContextMenu.h"
#include "gui/windows/UWindow.h"
#include "timeedit/PTrackList.h"
#include "timeedit/PTrackListEntry.h"
#include "transport/TGTransport.h"

#include <vector>

TARVEX_DEFINE_CLASS(PTrackControls, UView, 0)

namespace {

UTranslationRecord removeTrackText { "Remove Track" };
UTranslationRecord removeSelectedText { "Remove Selected Tracks" };
UTranslationRecord selectAllEventsText { "Select All Events" };
UTranslationRecord duplicateTrackText { "Duplicate Track" };

bool isWithin(const UView* view, const UView* outer) {
    for (const UView* at = view; at; at = at->getSuperview())
        if (at == outer) return true;
    return false;
}

MRoot* rootOf(const MTrackEvent* track) {
    MListNode* parent = track ? track->getParent() : nullptr;
    return parent ? parent->getRoot() : nullptr;
}

}  // namespace

PTrackControls::PTrackControls() = default;

PTrackControls::PTrackControls(const URect& frame, MTrackEvent* track)
    : UView(frame, nullptr), background(backgroundColorIndex), track(track) {
    updateClientRect();
}

PTrackControls::~PTrackControls() {
    if (entry) entry->removeView(this);
}

void PTrackControls::setTrackListEntry(PTrackListEntry* newEntry) {
    if (newEntry) newEntry->retain();
    entry.reset(newEntry);
}

void PTrackControls::updateClientRect() {
    URect client(getFrame().getWidth(), getFrame().getHeight());
    client.inset(1);
    setClientRectField(client);
}

bool PTrackControls::drawContent(const URect&) {
    UDrawPort port(this);
    port.enterFrameCoordinates();
    URect rect(getFrame().getWidth(), getFrame().getHeight());
    port.setBrush(background);
    port.fillRect(rect);
    if (entry && entry->isSelected()) {
        port.setPen(UPen(selectedOutlineIndex));
        port.frameRect(rect);
        return true;
    }
    const int right = rect.right - 1;
    const int bottom = rect.bottom - 1;
    port.setPenColorIndex(lightEdgeIndex);
    port.moveTo(UPoint(0, bottom));
    port.lineTo(UPoint(0, 0));
    port.lineTo(UPoint(right - 1, 0));
    port.setPenColorIndex(darkEdgeIndex);
    port.moveTo(UPoint(1, bottom));
    port.lineTo(UPoint(right, bottom));
    port.lineTo(UPoint(right, 0));
    return true;
}

// Front to back: a subview that does not take the press lets the one behind it try.
bool PTrackControls::mouseDown(const UPoint& point) {
    if (getSubviewCount() == 0 || isDisabled()) return false;
    std::vector<UView*> front;
    auto walk = createSubviewIterator();
    while (!walk->isDone()) front.insert(front.begin(), static_cast<UView*>(walk->next()));
    for (UView* subview : front)
        if (subview->isVisible() && !subview->isDisabled() && subview->getFrame().contains(point) &&
            offerPress(subview, point))
            return true;
    return false;
}

bool PTrackControls::offerPress(UView* subview, const UPoint& point) {
    UPoint inFrame(point.x - subview->getFrame().left, point.y - subview->getFrame().top);
    if (!subview->getClientRect().contains(inFrame) && subview->mouseDownInBorder(inFrame)) return true;
    UController* controller = UController::get();
    if (subview->canFocus() && controller && controller->getMouseButtons() == UController::leftButton) {
        UView* focus = controller->getFocusView();
        const bool related = focus && (focus == subview || isWithin(focus, subview) || isWithin(subview, focus));
        if (!related) controller->focusView(subview);
    }
    if (!subview->getClientRect().contains(inFrame)) return false;
    const UPoint inClient(inFrame.x - subview->getClientRect().left, inFrame.y - subview->getClientRect().top);
    return subview->mouseDown(inClient);
}

int PTrackControls::handleMessage(FMessage* message) {
    if (message->isNamed(requestFocusMessage)) return onRequestFocus();
    if (message->isId(UContextMenu::contextMenuMessage)) return onContextMenu(message);
    if (message->isId(UController::menuChosenMessage)) return onItemChosen(message->getIntAttribute("Tag"));
    return UView::handleMessage(message);
}

int PTrackControls::onRequestFocus() {
    if (entry && entry->getList()) {
        PTrackList* list = entry->getList();
        UWindow* window = getWindow();
        const bool wasDeferred = window && window->isUpdateDeferred();
        if (window) window->setDrawingDeferred(true);
        for (int index = 0; index < list->countEntries(); ++index) {
            PTrackListEntry* each = list->entryAt(index);
            if (each->isSelected() != (each == entry.get())) each->setSelected(each == entry.get());
        }
        if (window) {
            window->setDrawingDeferred(wasDeferred);
            if (!wasDeferred) window->paint(false);
        }
    }
    if (UController* controller = UController::get(); controller && getSuperview())
        controller->focusView(getSuperview());
    return 1;
}

int PTrackControls::onContextMenu(FMessage* message) {
    auto* menu = dynamic_cast<UContextMenu*>(message->getObjectAttribute(UContextMenu::contextMenuAttribute));
    if (!menu) return -1;
    if (canRemoveTrack()) menu->addItem(getTranslatedString(&removeTrackText), removeTrackItem, this);
    addRemoveSelectedItem(menu);
    menu->addItem(getTranslatedString(&selectAllEventsText), selectAllEventsItem, this);
    if (track && track->isEnabled() && !track->hasFlag(noDuplicateFlag))
        menu->addItem(getTranslatedString(&duplicateTrackText), duplicateTrackItem, this);
    return 1;
}

bool PTrackControls::canRemoveTrack() const {
    MRoot* root = rootOf(track);
    TGTransport* transport = TGTransport::get();
    const bool recording = transport && transport->isRecording();
    MListNode* parent = track ? track->getParent() : nullptr;
    return parent && root && !recording && parent == root->getNode();
}

void PTrackControls::addRemoveSelectedItem(UContextMenu* menu) {
    auto* contextMenu = dynamic_cast<GContextMenu*>(menu);
    GCommandManager* commands = GCommandManager::getGlobal();
    GCommand* remove = commands ? commands->findCommand("Project", "Remove Track") : nullptr;
    if (contextMenu && remove && remove->canExecute())
        contextMenu->addCommandItem("Project", "Remove Track", getTranslatedString(&removeSelectedText), 0);
}

int PTrackControls::onItemChosen(std::int32_t tag) {
    switch (tag) {
    case removeTrackItem: removeTrack(); return 1;
    case selectAllEventsItem: selectAllEvents(); return 1;
    case duplicateTrackItem: duplicateTrack(); return 0;
    default: return 0;
    }
}

void PTrackControls::removeTrack() {
    MTrackEvent* shown = entry ? entry->getTrack() : nullptr;
    MRoot* root = rootOf(shown);
    if (!root) return;
    FSharedHolder<MRemoveTrackCommand> command(new MRemoveTrackCommand(shown, root->getNode()));
    command->perform(getTranslatedString(&removeTrackText), root);
}

void PTrackControls::selectAllEvents() {
    for (int index = 0; entry && index < entry->countViews(); ++index) {
        UView* view = entry->viewAt(index);
        if (!view->isKindOf("PTrackView")) continue;
        FSharedHolder<GAction> action(new GAction("Edit", "Select All on Tracks"));
        action->addObjectAttribute("TrackView", view, false);
        FMessage message(GAction::submitMessage);
        message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
        view->getSuperview() ? view->getSuperview()->handleMessage(&message) : view->handleMessage(&message);
        return;
    }
}

void PTrackControls::duplicateTrack() {
    if (!entry || !track) return;
    bool hasLane = false;
    for (int index = 0; index < entry->countViews(); ++index)
        hasLane = hasLane || entry->viewAt(index)->isKindOf("PTrackView");
    MRoot* root = rootOf(track);
    if (!hasLane || !root) return;
    MEvent* copy = track->duplicate(MEvent::deepCopy);
    if (!copy) return;
    MCommandBatch batch(root, nullptr, false);
    const int index = entry->getList() ? entry->getList()->indexOfEntry(entry.get()) : -1;
    batch.addInsertTrack(copy, index, true);
    batch.perform(getTranslatedString(&duplicateTrackText));
}

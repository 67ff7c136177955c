#include "graphed/GViewer.h"

#include "collect/CmIterator.h"
#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "graphed/GAction.h"
#include "graphed/GEditor.h"
#include "graphed/GManipulator.h"
#include "graphed/GSelectionList.h"
#include "graphed/GTool.h"
#include "graphed/GViewerDragFeedback.h"
#include "gui/application/UController.h"
#include "gui/application/UKeyCode.h"
#include "gui/dragdrop/UClipboard.h"
#include "gui/dragdrop/UDragPack.h"

TARVEX_DEFINE_CLASS(GViewer, GView, 0)

namespace {

// One manipulation at a time in the whole program (GUI thread only).
bool manipulationRunning = false;

// Holds the flag for one press and clears it on every way out.
class ManipulationScope {
public:
    ManipulationScope() { manipulationRunning = true; }
    ~ManipulationScope() { manipulationRunning = false; }
    ManipulationScope(const ManipulationScope&) = delete;
    ManipulationScope& operator=(const ManipulationScope&) = delete;
};

bool isModifierKey(const UKeyCode& key) {
    const int code = key.getCode();
    return key.getCharacter() == 0 &&
           (code == UKeyCode::codeShift || code == UKeyCode::codeControl || code == UKeyCode::codeAlt);
}

}  // namespace

GViewer::GViewer() = default;

GViewer::GViewer(const URect& frame, CmObject* model) : GView(frame, model) {
}

GViewer::~GViewer() {
    if (tool) tool->setView(nullptr);
    tool.reset();
    if (selection) selection->setNotify(false);
    selection.reset();
}

bool GViewer::isManipulationRunning() {
    return manipulationRunning;
}

// ---- Tool and selection -------------------------------------------------------------------

void GViewer::setTool(GTool* newTool) {
    if (tool) {
        tool->hover(UPoint(0, 0), false);
        tool->setView(nullptr);
        tool.reset();
    }
    if (!newTool) return;
    setWantsFocus(true);
    newTool->retain();
    tool.reset(newTool);
    newTool->setView(this);
}

GSelection* GViewer::getSelection() {
    if (!selection) selection.reset(createSelection());
    return selection.get();
}

GSelection* GViewer::createSelection() {
    return new GSelectionList(this);
}

bool GViewer::getSelectionRect(GSelection*, URect& out) {
    out = URect();
    return false;
}

bool GViewer::getGrabOffset(const UPoint&, UDragPack*, UPoint& out) {
    out = UPoint(0, 0);
    return true;
}

// ---- Messages ------------------------------------------------------------------------------

int GViewer::handleMessage(FMessage* message) {
    if (message->isId(GAction::canPerformMessage)) return answerEditQuery(message);
    return GView::handleMessage(message);
}

int GViewer::answerEditQuery(FMessage* message) {
    auto* action = dynamic_cast<GAction*>(message->getObjectAttribute(GAction::actionAttribute));
    if (!action || action->getCategory() != "Edit") return 0;
    const CmText& name = action->getName();
    if (name == "Select All") return getSelection() ? 1 : 0;
    if (name == "Delete" || name == "Cut" || name == "Copy" || name == "Select None") {
        GSelection* current = getSelection();
        return current && current->getCount() > 0 ? 1 : 0;
    }
    if (name == "Paste") return UClipboard::getInstance()->getCount() > 0 ? 1 : 0;
    return 0;
}

bool GViewer::drawSubviews(const URect& updateRect) {
    GView::drawSubviews(updateRect);
    return true;
}

// ---- The mouse gesture ---------------------------------------------------------------------

bool GViewer::mouseDown(const UPoint& point) {
    if (GView::mouseDown(point)) return true;
    if (!tool) return false;
    if (manipulationRunning) return true;
    ManipulationScope scope;
    FSharedHolder<GTool> pressTool(tool.get());
    pressTool->retain();
    GManipulator* manipulator = createManipulatorFor(pressTool.get(), point);
    if (!manipulator) manipulator = pressTool->createManipulator(this, point);
    if (!manipulator) return false;
    FSharedHolder<GManipulator> held(manipulator);
    if (editor) editor->setManipulating(true);
    manipulator->track();
    if (editor) editor->setManipulating(false);
    GViewer* target = manipulator->getView() ? manipulator->getView() : this;
    if (target->finishManipulation(manipulator)) return true;
    return pressTool->finishManipulation(manipulator);
}

bool GViewer::mouseMoved(const UPoint& point) {
    if (tool) tool->hover(point, true);
    return false;
}

bool GViewer::mouseExited(const UPoint& point) {
    if (tool) tool->hover(point, false);
    return true;
}

bool GViewer::mouseEntered(const UPoint& point) {
    if (!tool) return false;
    if (UController* controller = UController::get()) controller->setCursor(tool->getCursor(point), this);
    return true;
}

void GViewer::hoverAtMouse() {
    if (!tool) return;
    UPoint point;
    getMousePosition(point);
    tool->hover(point, true);
}

bool GViewer::keyDown(const UKeyCode& key) {
    if (isModifierKey(key)) hoverAtMouse();
    return GView::keyDown(key);
}

bool GViewer::keyUp(const UKeyCode& key) {
    if (isModifierKey(key)) hoverAtMouse();
    return false;
}

// ---- Editor membership ---------------------------------------------------------------------

bool GViewer::didAppear(UView* superview) {
    if (auto* window = dynamic_cast<GEditor*>(getWindow())) {
        if (findAncestorOfKind("GViewer"))
            setEditor(window);
        else
            window->addView(this);
    }
    return GView::didAppear(superview);
}

bool GViewer::didDisappear(UView* superview) {
    setEditor(nullptr);
    return GView::didDisappear(superview);
}

// ---- Drag and drop -------------------------------------------------------------------------

namespace {

// Every object is one of these; asking a pack for it lets the converter's filters answer.
constexpr const char* anyClassName { "CmObject" };

GSelection* draggedSelection(UDragPack* pack) {
    if (!pack || pack->getCount() == 0) return nullptr;
    return dynamic_cast<GSelection*>(pack->getObjectAt(UDataPackage::kindObject, 0, nullptr, "GSelection"));
}

// What the owner makes of the selection becomes the pack's one object; null when it makes nothing.
CmObject* packSelectionAsObject(GViewer* owner, GSelection* dragged, UDragPack* pack) {
    CmObject* single = owner ? owner->selectionAsObject(dragged) : nullptr;
    if (!single) return nullptr;
    pack->removeAll();
    pack->addObject(single);
    single->release();
    return single;
}

// A range selection stands for the objects inside its rectangle.
void collectSelected(GViewer* owner, GSelection* dragged, CmContainer& out) {
    if (owner && dragged->getKind() == GSelection::rangeKind) {
        URect range;
        owner->getSelectionRect(dragged, range);
        owner->collectObjectsInRect(range, out);
        return;
    }
    auto walk = dragged->createIterator();
    while (!walk->isDone()) out.add(walk->next());
}

}  // namespace

bool GViewer::findDropTarget(const UPoint& point, UDragPack* pack) {
    if (!pack) return false;
    if (pack->isFromView(this)) return true;
    GSelection* dragged = draggedSelection(pack);
    if (!dragged) return acceptsAnyOf(point, pack);
    return acceptsSelection(point, pack, dragged);
}

CmObject* GViewer::droppedObjectAt(UDragPack* pack, int index) {
    return pack ? pack->getObjectAs(index, anyClassName) : nullptr;
}

bool GViewer::acceptsAnyOf(const UPoint& point, UDragPack* pack) {
    for (int i = pack->getCount() - 1; i >= 0; --i) {
        if (acceptsObject(point, droppedObjectAt(pack, i))) return true;
    }
    return false;
}

bool GViewer::acceptsSelection(const UPoint& point, UDragPack* pack, GSelection* dragged) {
    auto* owner = dynamic_cast<GViewer*>(dragged->getOwner());
    if (CmObject* single = packSelectionAsObject(owner, dragged, pack)) return acceptsObject(point, single);
    CmLinkedList objects;
    collectSelected(owner, dragged, objects);
    auto walk = objects.createIterator();
    while (!walk->isDone()) {
        if (acceptsObject(point, walk->next())) return true;
    }
    return false;
}

bool GViewer::convertDraggedSelection(UDragPack* pack) {
    GSelection* dragged = draggedSelection(pack);
    if (!dragged || dragged->isEmpty()) return false;
    // The pack may hold the selection's last reference, and it lets it go below.
    FSharedHolder<GSelection> kept(dragged);
    dragged->retain();
    auto* owner = dynamic_cast<GViewer*>(dragged->getOwner());
    if (packSelectionAsObject(owner, dragged, pack)) return true;
    CmLinkedList objects;
    collectSelected(owner, dragged, objects);
    pack->removeAll();
    auto walk = objects.createIterator();
    while (!walk->isDone()) pack->addObject(walk->next());
    return true;
}

bool GViewer::dragEnter(const UPoint& point, UDragPack* pack) {
    CmText label;
    URect rect;
    if (pack->isFromView(this) || getDragLabel(point, pack, label) || getObjectRect(pack, rect)) {
        if (editor) editor->setManipulating(true);
        pack->setFeedback(new GViewerDragFeedback(this, pack));
        return true;
    }
    return findDropTarget(point, pack);
}

bool GViewer::dragLeave(const UPoint&, UDragPack*) {
    if (editor) editor->setManipulating(false);
    return true;
}

int GViewer::drop(const UPoint& point, UDragPack* pack) {
    if (!pack || !pack->isFromView(this)) return dropRefused;
    const GViewerDragFeedback record(this, pack);
    const int modifiers = UController::get() ? UController::get()->pollModifiers() : 0;
    const bool duplicate = modifiers & UController::altBit;
    FSharedHolder<GAction> action(new GAction("Edit", duplicate ? "Duplicate" : "Move"));
    if (duplicate && (modifiers & UController::shiftBit)) action->addIntAttribute("LightCopy", 1);
    UPoint origin(pack->getStartPoint());
    UPoint destination(point);
    record.toHotPoints(origin, destination, pack->getFlags());
    action->addObjectAttribute("Origin", new UPoint(origin), true);
    action->addObjectAttribute("Destination", new UPoint(destination), true);
    URect packSize(pack->getDragRect());
    action->addObjectAttribute("Pack Size", &packSize, false);
    FMessage message(GAction::submitMessage);
    message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
    const int answer = handleMessage(&message);
    action->removeAttribute("Origin");
    action->removeAttribute("Destination");
    action->removeAttribute("Pack Size");
    if (answer <= 0) return dropRefused;
    return duplicate ? dropDuplicated : dropMoved;
}

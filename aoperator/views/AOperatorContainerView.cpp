#include "aoperator/views/AOperatorContainerView.h"

#include "aoperator/ANode.h"
#include "aoperator/AOperator.h"
#include "aoperator/AOperatorContainer.h"
#include "aoperator/views/ANodeView.h"
#include "aoperator/views/AOperatorView.h"
#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "gui/controls/UPressTracker.h"
#include "gui/dragdrop/UDataPackage.h"
#include "gui/dragdrop/UDragPack.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UPen.h"
#include "gui/drawing/URubberBand.h"

#include <vector>

TARVEX_DEFINE_CLASS(AOperatorContainerView, UView, 0)

AOperatorContainerView::AOperatorContainerView(const URect& frame, AOperatorContainer* container)
    : UView(frame, nullptr), container(container) {
    build();
}

AOperatorContainerView::~AOperatorContainerView() = default;

void AOperatorContainerView::build() {
    while (UView* subview = getFirstSubview()) {
        removeSubview(subview);
        subview->release();
    }
    boxes = 0;
    for (int i = 0; container && i < container->getOperatorCount(); ++i)
        if (AOperator* op = container->getOperator(i)) addBox(op);
}

void AOperatorContainerView::addBox(AOperator* op) {
    addSubview(new AOperatorView(op));
    ++boxes;
}

AOperatorView* AOperatorContainerView::findBox(const AOperator* op) const {
    for (UView* view = getFirstSubview(); view; view = getNextSubview(view))
        if (auto* box = dynamic_cast<AOperatorView*>(view); box && box->getOperator() == op) return box;
    return nullptr;
}

ANodeView* AOperatorContainerView::firstNodeViewOf(const AOperatorView* box) {
    return box ? box->getFirstNodeView() : nullptr;
}

bool AOperatorContainerView::isOrdered(const AOperator* op) const {
    for (AOperator* each = container ? container->firstInOrder() : nullptr; each; each = each->nextInOrder)
        if (each == op) return true;
    return false;
}

// An operator gets a box when its first output node (or, without outputs, first input node)
// has no node view yet; operators without nodes get none.
void AOperatorContainerView::addMissingBoxes() {
    for (int i = 0; container && i < container->getOperatorCount(); ++i) {
        AOperator* op = container->getOperator(i);
        if (!op || (op->hasNoInputs() && op->hasNoOutputs())) continue;
        ANode* node = op->hasNoOutputs() ? op->getInputNode(0) : op->getOutputNode(0);
        bool shown = false;
        for (UView* view = getFirstSubview(); view && !shown; view = getNextSubview(view))
            for (ANodeView* each = firstNodeViewOf(dynamic_cast<AOperatorView*>(view)); each && !shown;
                 each = each->getNext())
                shown = each->getNode() == node;
        if (!shown) addBox(op);
    }
}

bool AOperatorContainerView::drawSubviews(const URect& updateRect) {
    if (container && container->takeOrderChanged()) build();
    addMissingBoxes();
    UView::drawSubviews(updateRect);
    UDrawPort port(this);
    port.setPen(UPen(0));
    for (UView* view = getFirstSubview(); view; view = getNextSubview(view)) {
        auto* box = dynamic_cast<AOperatorView*>(view);
        for (ANodeView* output = firstNodeViewOf(box); output; output = output->getNext()) {
            ANode* node = output->getNode();
            if (!node || node->isInput() || !node->getDestination()) continue;
            ANodeView* input = nullptr;
            for (UView* other = getFirstSubview(); other && !input; other = getNextSubview(other))
                for (ANodeView* each = firstNodeViewOf(dynamic_cast<AOperatorView*>(other)); each && !input;
                     each = each->getNext())
                    if (each->getNode() == node->getDestination()) input = each;
            if (!input) continue;
            port.moveTo(output->centreInContainer());
            port.lineTo(input->centreInContainer());
        }
    }
    return true;
}

ANodeView* AOperatorContainerView::nodeViewAt(const UPoint& point) const {
    for (UView* view = getFirstSubview(); view; view = getNextSubview(view)) {
        auto* box = dynamic_cast<AOperatorView*>(view);
        if (!box || !box->getFrame().contains(point)) continue;
        for (ANodeView* each = box->getFirstNodeView(); each; each = each->getNext()) {
            URect frame = each->getFrame();
            frame.offset(box->getFrame().left, box->getFrame().top);
            if (frame.contains(point)) return each;
        }
    }
    return nullptr;
}

void AOperatorContainerView::graphChanged() {
    if (container) container->rebuildOrder();
    invalidate();
}

bool AOperatorContainerView::mouseDown(const UPoint& point) {
    if (ANodeView* node = nodeViewAt(point)) {
        pressNode(node, point);
        return true;
    }
    AOperatorView* pressed = nullptr;
    for (UView* view = getFirstSubview(); view; view = getNextSubview(view)) {
        auto* box = dynamic_cast<AOperatorView*>(view);
        if (box && box->getFrame().contains(point)) pressed = box;
    }
    if (!pressed) return true;
    for (UView* view = getFirstSubview(); view; view = getNextSubview(view))
        if (auto* box = dynamic_cast<AOperatorView*>(view)) box->setSelected(box == pressed);
    return pressed->mouseDown(UPoint(point.x - pressed->getFrame().left, point.y - pressed->getFrame().top));
}

// A connected node lets go of all its connections; another starts a rubber line to the node
// where the button is released.
void AOperatorContainerView::pressNode(ANodeView* pressed, const UPoint& point) {
    ANode* node = pressed->getNode();
    if (!node) return;
    if (node->isConnected()) {
        node->disconnectAll();
        graphChanged();
        return;
    }
    UPoint end = point;
    {
        UPressTracker tracker(this);
        FSharedHolder<URubberBand> band(
            new URubberBand(this, URect(point.x, point.y, point.x + 2, point.y + 2), point, URubberBand::modeLine));
        band->show();
        while (tracker.waitAndPaint()) {
            end = tracker.getMouse();
            band->track(end);
        }
        band->hide();
    }
    ANodeView* target = nodeViewAt(end);
    if (!target || target == pressed || !target->getNode()) return;
    node->connect(target->getNode());
    graphChanged();
}

// Entering decides whether the canvas is the drop target at all.
bool AOperatorContainerView::dragEnter(const UPoint& point, UDragPack* pack) {
    return dragOver(point, pack);
}

bool AOperatorContainerView::dragOver(const UPoint&, UDragPack* pack) {
    return pack && pack->testObject(UDataPackage::kindObject, 0, nullptr, operatorClass);
}

int AOperatorContainerView::drop(const UPoint& point, UDragPack* pack) {
    auto* op = pack ? dynamic_cast<AOperator*>(pack->getObjectAt(UDataPackage::kindObject, 0, nullptr, operatorClass))
                    : nullptr;
    return op && placeOperator(op, point) ? 1 : 0;
}

bool AOperatorContainerView::placeOperator(AOperator* op, const UPoint& point) {
    if (!container || !op) return false;
    AOperator* added = container->addOperator(op, nullptr);
    if (!added) return false;
    added->setPosition(point.x, point.y);
    if (!findBox(added)) addBox(added);
    invalidate();
    return true;
}

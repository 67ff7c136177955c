#include "aoperator/views/AOperatorView.h"

#include "aoperator/AOperator.h"
#include "aoperator/views/ANodeView.h"
#include "aoperator/views/AOperatorContainerView.h"
#include "aoperator/views/AOperatorDisplay.h"
#include "collect/CmText.h"
#include "collect/FClass.h"
#include "devices/PStudio.h"
#include "gui/application/UController.h"
#include "gui/controls/UPressTracker.h"
#include "gui/drawing/UBrush.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UPen.h"
#include "gui/drawing/UScheme.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(AOperatorView, UView, 0)

UPoint AOperatorView::boxSize(int nameLength, int inputs, int outputs) {
    return UPoint(std::max(characterWidth * nameLength + widthMargin, minimumWidth),
                  rowHeight * std::max(inputs, outputs) + heightMargin);
}

AOperatorView::AOperatorView(AOperator* op) : UView(URect(), nullptr), op(op) {
    if (!op) return;
    op->retain();
    const UPoint size = boxSize(op->getDisplayName().getLength(), op->getNumInputs(), op->getNumOutputs());
    setFrame(URect(op->getX(), op->getY(), op->getX() + size.x, op->getY() + size.y), false);
    createNodeViews();
}

AOperatorView::~AOperatorView() {
    if (op) op->release();
}

// Inputs first, then outputs, chained in that order.
void AOperatorView::createNodeViews() {
    const int width = getFrame().getWidth();
    ANodeView* last = nullptr;
    auto add = [&](ANode* node, int left, int row) {
        if (!node) return;
        const int top = nodeTop + rowHeight * row;
        auto* view = new ANodeView(URect(left, top, left + ANodeView::size, top + ANodeView::size), node);
        addSubview(view);
        if (last)
            last->setNext(view);
        else
            firstNode = view;
        last = view;
        ++nodeViews;
    };
    for (int k = 0; k < op->getNumInputs(); ++k) add(op->getInputNode(k), 0, k);
    for (int k = 0; k < op->getNumOutputs(); ++k) add(op->getOutputNode(k), width - ANodeView::size, k);
}

void AOperatorView::setSelected(bool on) {
    if (selected == on) return;
    selected = on;
    invalidate();
}

bool AOperatorView::drawSubviews(const URect& updateRect) {
    UDrawPort port(this);
    const URect area(areaInset, 0, getFrame().getWidth() - areaInset, getFrame().getHeight());
    auto* container = dynamic_cast<AOperatorContainerView*>(getSuperview());
    const bool ordered = container && container->isOrdered(op);
    const int fill = ordered && op->isProcessing() ? processingColorIndex
                     : ordered                     ? orderedColorIndex
                                                   : outsideColorIndex;
    const int selectedStep = fill == outsideColorIndex ? 3 : 2;
    if (const UScheme* scheme = getScheme()) {
        port.setBrush(UBrush(scheme->getColor(fill + (selected ? selectedStep : 0))));
        port.fillRect(area);
        port.setPen(UPen(scheme->getColor(frameColorIndex)));
        port.frameRect(area);
        port.setFont(scheme->getFont(nameFontIndex));
    }
    port.drawTextInRect(op ? op->getDisplayName().getChars() : "", URect(nameLeft, 0, area.right, area.bottom), 0, 0);
    return UView::drawSubviews(updateRect);
}

void AOperatorView::moveBy(const UPoint& offset) {
    URect frame = getFrame();
    const int left = std::max(0, frame.left + offset.x);
    const int top = std::max(0, frame.top + offset.y);
    frame.offset(left - frame.left, top - frame.top);
    setFrame(frame, false);
    if (op) op->setPosition(left, top);
    if (UView* container = getSuperview()) container->invalidate();
}

bool AOperatorView::mouseDown(const UPoint& point) {
    UController* controller = UController::get();
    if (controller && controller->isDoubleClick()) {
        openEditor();
        return true;
    }
    UPressTracker tracker(this);
    UPoint last = point;
    while (tracker.waitAndPaint()) {
        // The mouse in the box's coordinates moves with the box: the offset is from the grab point.
        const UPoint mouse = tracker.getMouse();
        const UPoint offset(mouse.x - last.x, mouse.y - last.y);
        if (offset.x == 0 && offset.y == 0) continue;
        moveBy(offset);
    }
    return true;
}

// The plug-in's own editor when it has one; else the parameter window, except for a send
// effect, whose window is the mixer's.
void AOperatorView::openEditor() {
    if (op == nullptr) return;
    if (op->getHasEditor()) {
        op->openEditor();
        return;
    }
    if (op->getSlotIndex() == AOperator::noSlot) {
        if (op->isInstantiable()) AOperatorDisplay::openFor(op);
        return;
    }
    PStudio* studio = PStudio::get();
    if (PDevice* mixer = studio != nullptr ? studio->findDeviceByClass(mixerDeviceClass) : nullptr)
        mixer->openWindow(sendEffectsWindow);
}

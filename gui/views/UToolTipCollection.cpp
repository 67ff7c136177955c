#include "gui/views/UToolTipCollection.h"

#include "collect/CmIterator.h"
#include "collect/CmLinkedList.h"
#include "collect/FClass.h"
#include "gui/application/UController.h"
#include "gui/views/UView.h"
#include "gui/windows/UWindow.h"

TARVEX_DEFINE_CLASS(UToolTipCollection, FShared, 0)

namespace {

UToolTipCollection* theCollection = nullptr;

}  // namespace

UToolTipCollection::~UToolTipCollection() {
    hide();
    if (theCollection == this) theCollection = nullptr;
}

UToolTipCollection* UToolTipCollection::get() {
    return theCollection;
}

void UToolTipCollection::setGlobal(UToolTipCollection* collection) {
    UToolTipCollection* old = theCollection;
    theCollection = collection;
    if (old && old != collection) old->release();
}

UView* UToolTipCollection::findTooltipView(UView* view, const UPoint& point) {
    const CmLinkedList* subviews = view ? view->getSubviews() : nullptr;
    if (!subviews) return nullptr;
    auto iterator = subviews->createIterator();
    while (!iterator->isDone()) {
        auto* subview = static_cast<UView*>(iterator->next());
        if (!subview->isVisible()) continue;
        UPoint local = point;
        subview->superviewToLocal(local);
        if (!subview->containsClientPoint(local)) continue;
        if (UView* inner = findTooltipView(subview, local)) return inner;
        if (!subview->getTooltip().isEmpty()) return subview;
    }
    return nullptr;
}

bool UToolTipCollection::update(UWindow* window, const UPoint& point) {
    const UController* controller = UController::get();
    if (!window || (controller && controller->getEditView())) return true;
    UView* view = findTooltipView(window, point);
    if (!view || view == shownView) return true;
    hide();
    if (window->addTooltipTool(view, view->getTooltip().getChars())) {
        shownView = view;
        shownWindow = window->getHandle();
    }
    return true;
}

bool UToolTipCollection::hide() {
    if (!shownView) return true;
    UView* going = shownView;
    shownView = nullptr;
    // The view may have left its window since: the window is found by its handle.
    if (UWindow* window = UWindow::fromHandle(shownWindow)) window->removeTooltipTool(going);
    shownWindow = {};
    return true;
}

void UToolTipCollection::viewDestroyed(UView* view) {
    if (view && view == shownView) hide();
}

void UToolTipCollection::viewRemoved(UView* view) {
    for (UView* inside = shownView; inside && view; inside = inside->getSuperview()) {
        if (inside == view) {
            hide();
            return;
        }
    }
}

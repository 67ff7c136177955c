#include "gui/windows/UWindowPlane.h"

#include "collect/CmLinkedList.h"
#include "collect/FClass.h"
#include "gui/windows/UWindow.h"

TARVEX_DEFINE_CLASS(UWindowPlane, UView, 0)

UWindowPlane::~UWindowPlane() {
    if (getSubviews()) getSubviews()->removeAll();
}

bool UWindowPlane::addSubview(UView* view) {
    if (!view) return false;
    prependToSubviews(view);
    return true;
}

bool UWindowPlane::removeSubview(UView* view) {
    if (!getSubviews()) return false;
    getSubviews()->removeObject(view);
    return true;
}

bool UWindowPlane::sendToBack(UWindow* window) {
    CmLinkedList* list = getSubviews();
    if (!list) return false;
    if (list->removeObject(window)) list->append(window);
    return true;
}

UWindow* UWindowPlane::getFrontWindow() const {
    return static_cast<UWindow*>(getFirstSubview());
}

UWindow* UWindowPlane::getBackWindow() const {
    return static_cast<UWindow*>(getLastSubview());
}

bool UWindowPlane::holds(const UWindow* window) const {
    return getSubviews() && getSubviews()->includes(window);
}

std::vector<UWindow*> UWindowPlane::getWindows() const {
    std::vector<UWindow*> windows;
    for (UView* view : subviewsInOrder()) windows.push_back(static_cast<UWindow*>(view));
    return windows;
}

#include "gui/views/UView.h"

#include "collect/CmIterator.h"
#include "collect/CmLinkedList.h"
#include "collect/FClass.h"
#include "gui/application/UController.h"
#include "gui/application/UKeyCode.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/UScreen.h"
#include "gui/geometry/UTransform2D.h"
#include "gui/values/UValue.h"
#include "gui/views/UScrollView.h"
#include "gui/views/UToolTipCollection.h"
#include "gui/windows/UWindow.h"
#include "platform/win/WindowSystem.h"

#include <algorithm>
#include <ostream>

TARVEX_DEFINE_CLASS(UView, FShared, 0)

UView::UView() = default;

UView::UView(const URect& frame, const char* title)
    : flags(Visible | PropagateLayout),
      clientRect(frame.getWidth(), frame.getHeight()),
      frame(frame),
      title(title != nullptr ? title : "") {
}

UView::UView(const UView& other)
    : FShared(other),
      flags(other.flags),
      clientRect(other.clientRect),
      frame(other.frame),
      title(other.title),
      tooltipText(other.tooltipText) {
}

UView::~UView() {
    for (UView* view : subviewsInOrder()) {
        view->superview = nullptr;
        view->release();
    }
    delete subviews;
    subviews = nullptr;
    // The cache is not a reference: a device still drawing for this view
    // only has to stop pointing at it.
    if (drawDevice && drawDevice->isKindOf("UScreen")) static_cast<UScreen*>(drawDevice)->forgetView();
    drawDevice = nullptr;
    if (UController* controller = UController::get()) controller->forgetView(this);
    if (UToolTipCollection* tooltips = UToolTipCollection::get()) tooltips->viewDestroyed(this);
    changed(viewDestroyed);
    removeDependent(nullptr);
}

void UView::printOn(std::ostream& out) const {
    out << getClassName() << " - " << title.getChars() << " ";
    if (flags & Visible) out << "Visible ";
    if (flags & Hilited) out << "Hilited ";
    if (flags & WantFocus) out << "WantFocus ";
    frame.printOn(out);
    if (subviews) {
        out << "\n";
        subviews->printOn(out);
    }
}

// ---- Tree ------------------------------------------------------------------------------

std::vector<UView*> UView::subviewsInOrder() const {
    std::vector<UView*> views;
    if (!subviews) return views;
    views.reserve(subviews->getCount());
    auto iterator = subviews->createIterator();
    while (!iterator->isDone()) views.push_back(static_cast<UView*>(iterator->next()));
    return views;
}

void UView::appendToSubviews(UView* view) {
    if (!subviews) subviews = new CmLinkedList;
    subviews->append(view);
}

void UView::prependToSubviews(UView* view) {
    if (!subviews) subviews = new CmLinkedList;
    subviews->prepend(view);
}

std::unique_ptr<CmIterator> UView::createSubviewIterator() const {
    return subviews ? subviews->createIterator() : nullptr;
}

int UView::getSubviewCount() const {
    return subviews ? subviews->getCount() : 0;
}

UView* UView::getFirstSubview() const {
    return subviews && !subviews->isEmpty() ? static_cast<UView*>(subviews->at(0)) : nullptr;
}

UView* UView::getLastSubview() const {
    return subviews && !subviews->isEmpty() ? static_cast<UView*>(subviews->at(subviews->getCount() - 1)) : nullptr;
}

UView* UView::getNextSubview(const UView* view) const {
    const std::vector<UView*> views = subviewsInOrder();
    for (std::size_t i = 0; i + 1 < views.size(); ++i) {
        if (views[i] == view) return views[i + 1];
    }
    return nullptr;
}

UView* UView::getPreviousSubview(const UView* view) const {
    const std::vector<UView*> views = subviewsInOrder();
    for (std::size_t i = 1; i < views.size(); ++i) {
        if (views[i] == view) return views[i - 1];
    }
    return nullptr;
}

bool UView::isDescendantOf(const UView* view) const {
    for (const UView* above = superview; above; above = above->superview) {
        if (above == view) return true;
    }
    return false;
}

bool UView::containsSubview(const UView* view) const {
    return view && view != this && view->isDescendantOf(this);
}

UView* UView::findAncestorOfClass(const char* className) const {
    for (UView* above = superview; above; above = above->superview) {
        if (above->isClass(className)) return above;
    }
    return nullptr;
}

UView* UView::findAncestorOfKind(const char* className) const {
    for (UView* above = superview; above; above = above->superview) {
        if (above->isKindOf(className)) return above;
    }
    return nullptr;
}

bool UView::addSubview(UView* view) {
    if (!view) return false;
    appendToSubviews(view);
    view->superview = this;
    view->updateClientRect();
    if (isVisible()) {
        view->didAppear(this);
        invalidateRect(view->frame);
    }
    return true;
}

bool UView::removeSubview(UView* view) {
    // A tooltip shown for the leaving view (or inside it) must not stay with the window.
    if (UToolTipCollection* tooltips = UToolTipCollection::get()) {
        tooltips->viewDestroyed(this);
        tooltips->viewRemoved(view);
    }
    if (!subviews) return false;
    if (view && isVisible()) {
        view->didDisappear(this);
        invalidateRect(view->frame);
    }
    subviews->removeObject(view);
    if (view) view->superview = nullptr;
    return true;
}

bool UView::orderSubviewFirst(UView* view) {
    if (!subviews) return false;
    if (subviews->removeObject(view)) subviews->prepend(view);
    return true;
}

// ---- Searches --------------------------------------------------------------------------

UView* UView::findSubview(Test test, void* userValue) const {
    for (UView* view : subviewsInOrder()) {
        if (test(view, userValue)) return view;
    }
    return nullptr;
}

UView* UView::findSubviewFromFront(Test test, void* userValue) const {
    const std::vector<UView*> views = subviewsInOrder();
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        if (test(*it, userValue)) return *it;
    }
    return nullptr;
}

UView* UView::findSubviewAfter(Test test, void* userValue, const UView* start) const {
    bool passed = false;
    for (UView* view : subviewsInOrder()) {
        if (passed && test(view, userValue)) return view;
        if (view == start) passed = true;
    }
    return nullptr;
}

UView* UView::findSubviewBefore(Test test, void* userValue, const UView* start) const {
    const std::vector<UView*> views = subviewsInOrder();
    bool passed = false;
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        if (passed && test(*it, userValue)) return *it;
        if (*it == start) passed = true;
    }
    return nullptr;
}

// Each subview's subtree is searched before the subview is tested. With
// `after`, nothing is answered until that view has been passed.
UView* UView::searchSubtree(Test test, void* userValue, bool fromFront, const UView* after, bool& passed) const {
    std::vector<UView*> views = subviewsInOrder();
    if (fromFront) std::reverse(views.begin(), views.end());
    for (UView* view : views) {
        if (UView* found = view->searchSubtree(test, userValue, fromFront, after, passed)) return found;
        if (passed && test(view, userValue)) return view;
        if (view == after) passed = true;
    }
    return nullptr;
}

UView* UView::findInSubtree(Test test, void* userValue) const {
    bool passed = true;
    return searchSubtree(test, userValue, false, nullptr, passed);
}

UView* UView::findInSubtreeFromFront(Test test, void* userValue) const {
    bool passed = true;
    return searchSubtree(test, userValue, true, nullptr, passed);
}

UView* UView::findNextFocusable(Test test, void* userValue, const UView* start) const {
    bool passed = false;
    return searchSubtree(test, userValue, false, start, passed);
}

UView* UView::findFocusableBackward(Test test, void* userValue, const UView* start) const {
    bool passed = false;
    return searchSubtree(test, userValue, true, start, passed);
}

UView* UView::findFirstFocusable() const {
    return findInSubtree(&canTakeFocusTest, nullptr);
}

UView* UView::findLastFocusable() const {
    return findInSubtreeFromFront(&canTakeFocusTest, nullptr);
}

void UView::collectSubviewsOfClass(const char* className, CmContainer* container) {
    for (UView* view : subviewsInOrder()) {
        if (view->isKindOf(className)) container->add(view);
        view->collectSubviewsOfClass(className, container);
    }
}

UView* UView::findSubviewAt(const UPoint& point, bool deep) {
    if (!subviews) return this;
    const std::vector<UView*> views = subviewsInOrder();
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        UView* view = *it;
        UPoint local = point;
        view->superviewToLocal(local);
        if (view->isVisible() && view->containsClientPoint(local))
            return deep ? view->findSubviewAt(local, true) : view;
    }
    return this;
}

// ---- State -----------------------------------------------------------------------------

bool UView::hasFocus() const {
    const UController* controller = UController::get();
    return controller && controller->getFocusView() == this;
}

bool UView::canTakeFocus() const {
    if (!(flags & WantFocus) || !(flags & Visible) || (flags & Disabled)) return false;
    URect visible;
    return getVisibleClientRect(visible);
}

bool UView::isVisible() const {
    return (flags & Visible) && superview && superview->isVisible();
}

bool UView::isUpdateDeferred() const {
    return superview ? superview->isUpdateDeferred() : true;
}

bool UView::show() {
    if (flags & Visible) return true;
    flags |= Visible;
    if (isInWindow()) didAppear(superview);
    invalidateFrame();
    return true;
}

bool UView::hide() {
    if (UToolTipCollection* tooltips = UToolTipCollection::get()) tooltips->viewRemoved(this);
    if (!(flags & Visible)) return true;
    if (isInWindow()) didDisappear(superview);
    flags &= ~Visible;
    invalidateFrame();
    return true;
}

bool UView::setHilited(bool on) {
    const bool was = flags & Hilited;
    setFlag(Hilited, on);
    if (was != on) invalidate();
    return true;
}

bool UView::setWindowActive(bool active) {
    if (!subviews || (flags & Disabled)) return false;
    const std::vector<UView*> views = subviewsInOrder();
    for (auto it = views.rbegin(); it != views.rend(); ++it) (*it)->setWindowActive(active);
    return true;
}

bool UView::setEnabled(bool on) {
    setFlag(Disabled, !on);
    return true;
}

bool UView::setWantsFocus(bool on) {
    setFlag(WantFocus, on);
    return true;
}

bool UView::setTitle(const char* text) {
    title.assign(text);
    return true;
}

UScheme* UView::getScheme() const {
    return superview ? superview->getScheme() : UScheme::getCurrent();
}

const UBrush& UView::getBackgroundBrush() const {
    static const UBrush noScheme;
    const UScheme* scheme = getScheme();
    return scheme ? scheme->getBrush(backgroundBrushIndex) : noScheme;
}

UWindow* UView::getWindow() const {
    return superview ? superview->getWindow() : nullptr;
}

bool UView::isInWindow() const {
    return superview && superview->isInWindow();
}

UDrawDevice* UView::getDrawDevice() {
    if (drawDevice) {
        drawDevice->retain();
        return drawDevice;
    }
    return superview ? superview->getDrawDevice() : nullptr;
}

bool UView::didAppear(UView*) {
    if (!subviews) return false;
    for (UView* view : subviewsInOrder()) {
        if (view->flags & Visible) view->didAppear(this);
    }
    return true;
}

bool UView::didDisappear(UView*) {
    if (!subviews) return false;
    for (UView* view : subviewsInOrder()) {
        if (view->flags & Visible) view->didDisappear(this);
    }
    return true;
}

void UView::drawFocusMark(bool on) {
    if (UView* scroller = findAncestorOfKind("UScrollView")) scroller->drawFocusMark(on);
}

bool UView::keyDown(const UKeyCode& key) {
    if (key.getCode() != pageUpCode && key.getCode() != pageDownCode) return false;
    auto* scroller = static_cast<UScrollView*>(findAncestorOfKind("UScrollView"));
    if (!scroller) return false;
    return scroller->scrollByPage(key.getCode() == pageUpCode ? -UScrollView::verticalForward
                                                              : UScrollView::verticalForward);
}

namespace {

// Moves one axis so that [low, high) shows within [visibleLow, visibleHigh);
// true when the value changed.
bool scrollAxisToShow(UValue* value, int unit, int low, int high, int visibleLow, int visibleHigh) {
    if (!value) return false;
    if (low >= visibleLow && high <= visibleHigh) return false;
    if (low <= visibleLow && high >= visibleHigh) return false;
    const int current = unit > 0 ? value->getValue() * unit : value->getValue();
    const bool taller = high - low > visibleHigh - visibleLow;
    int target = (low < visibleLow || taller) ? current + low - visibleLow : current + high - visibleHigh;
    if (unit > 0) target /= unit;
    const int before = value->getValue();
    value->userSetValue(target);
    return value->getValue() != before;
}

}  // namespace

bool UView::scrollRectIntoView(const URect& rect) {
    int levels = 0;
    UView* above = superview;
    while (above && !above->isKindOf("UScrollView")) {
        above = above->superview;
        ++levels;
    }
    if (!above) return false;
    if (levels > 1) {
        UPoint origin;
        localToSuperview(origin);
        URect moved = rect;
        moved.offset(origin.x, origin.y);
        return superview->scrollRectIntoView(moved);
    }
    auto* scroller = static_cast<UScrollView*>(above);
    URect visible;
    getVisibleClientRect(visible);
    const bool vertical = scrollAxisToShow(scroller->getVerticalScrollValue(), scroller->getVerticalUnit(), rect.top,
                                           rect.bottom, visible.top, visible.bottom);
    const bool horizontal = scrollAxisToShow(scroller->getHorizontalScrollValue(), scroller->getHorizontalUnit(),
                                             rect.left, rect.right, visible.left, visible.right);
    const bool changed = vertical || horizontal;
    if (changed && !isUpdateDeferred()) {
        if (UController* controller = UController::get()) controller->flushPaint();
    }
    return changed;
}

void UView::setControlsEnabled(bool on) {
    for (UView* view : subviewsInOrder()) {
        if (view->isKindOf("UControl")) {
            view->setEnabled(on);
        } else {
            view->setControlsEnabled(on);
        }
    }
}

// ---- Coordinates -----------------------------------------------------------------------

UPoint& UView::superviewToLocal(UPoint& point) const {
    return frameLocalToLocal(superviewToFrameLocal(point));
}

UPoint& UView::localToSuperview(UPoint& point) const {
    return frameLocalToSuperview(localToFrameLocal(point));
}

UPoint& UView::superviewToFrameLocal(UPoint& point) const {
    point.x -= frame.left;
    point.y -= frame.top;
    return point;
}

UPoint& UView::frameLocalToSuperview(UPoint& point) const {
    point.x += frame.left;
    point.y += frame.top;
    return point;
}

bool UView::getWindowOffset(UPoint& point) const {
    for (const UView* view = this; view && view->superview; view = view->superview) view->localToSuperview(point);
    return true;
}

UPoint& UView::localToWindow(UPoint& point) const {
    getWindowOffset(point);
    return point;
}

UPoint& UView::windowToLocal(UPoint& point) const {
    UPoint offset;
    getWindowOffset(offset);
    point = point.minus(offset);
    return point;
}

UPoint& UView::frameLocalToLocal(UPoint& point) const {
    point.x -= clientRect.left;
    point.y -= clientRect.top;
    return point;
}

UPoint& UView::localToFrameLocal(UPoint& point) const {
    point.x += clientRect.left;
    point.y += clientRect.top;
    return point;
}

UPoint& UView::frameLocalToWindow(UPoint& point) const {
    return localToWindow(frameLocalToLocal(point));
}

UPoint& UView::windowToFrameLocal(UPoint& point) const {
    return localToFrameLocal(windowToLocal(point));
}

UPoint& UView::localToScreen(UPoint& point) const {
    getWindowOffset(point);
    UWindow* window = getWindow();
    win::WindowSystem* system = win::WindowSystem::get();
    if (!window || !system) return point;
    const UController* controller = UController::get();
    const win::WindowHandle mdiClient = controller ? controller->getMdiClientWindow() : win::WindowHandle {};
    win::Point native { point.x, point.y };
    if (mdiClient && !controller->isNoMdi() && window->isMdiChild()) {
        UPoint inClient = point;
        window->localToSuperview(inClient);
        native = { inClient.x, inClient.y };
        system->clientToScreen(mdiClient, native);
    } else {
        system->clientToScreen(window->getHandle(), native);
    }
    point = UPoint(native.x, native.y);
    return point;
}

UPoint& UView::screenToLocal(UPoint& point) const {
    UPoint origin;
    localToScreen(origin);
    point = point.minus(origin);
    return point;
}

UPoint& UView::frameLocalToScreen(UPoint& point) const {
    return localToScreen(frameLocalToLocal(point));
}

UPoint& UView::screenToFrameLocal(UPoint& point) const {
    return localToFrameLocal(screenToLocal(point));
}

// ---- Visible parts ---------------------------------------------------------------------

// rect arrives in the superview's client coordinates, offset from the
// coordinates it answers in: it is cut by each ancestor's client area on the
// way up to the root and moved back.
bool UView::clipByAncestors(URect& rect, UPoint offset) const {
    for (const UView* ancestor = superview; ancestor; ancestor = ancestor->superview) {
        rect.offset(ancestor->clientRect.left, ancestor->clientRect.top);
        offset.x += ancestor->clientRect.left;
        offset.y += ancestor->clientRect.top;
        rect.intersect(ancestor->clientRect);
        if (!ancestor->superview) break;
        rect.offset(ancestor->frame.left, ancestor->frame.top);
        offset.x += ancestor->frame.left;
        offset.y += ancestor->frame.top;
    }
    rect.offset(-offset.x, -offset.y);
    return !rect.isEmpty();
}

bool UView::getVisibleClientRect(URect& out) const {
    out = clientRect;
    out.offset(frame.left, frame.top);
    return clipByAncestors(out, UPoint(clientRect.left + frame.left, clientRect.top + frame.top));
}

bool UView::getVisibleFrameRect(URect& out) const {
    out = frame;
    return clipByAncestors(out, frame.getTopLeft());
}

// ---- Drawing ---------------------------------------------------------------------------

bool UView::drawSubviews(const URect& updateRect) {
    if (!subviews) return false;
    UDrawPort port(this);
    for (UView* view : subviewsInOrder()) {
        if (!(view->flags & Visible)) continue;
        URect part = updateRect;
        part.intersect(view->frame);
        if (part.isEmpty()) continue;
        part.offset(-view->frame.left, -view->frame.top);
        view->drawWithClip(part);
    }
    return true;
}

bool UView::drawContent(const URect&) {
    return true;
}

void UView::collectWholePainters(std::vector<URect>& out) const {
    if (!subviews) return;
    for (const UView* view : subviewsInOrder()) {
        if (!(view->flags & Visible)) continue;
        if (view->paintsWholeClient()) {
            URect area;
            if (!view->getVisibleClientRect(area)) continue;
            UPoint offset;
            view->getWindowOffset(offset);
            area.offset(offset.x, offset.y);
            out.push_back(area);
            continue;
        }
        view->collectWholePainters(out);
    }
}

void UView::drawWithClip(const URect& rect) {
    drawContent(rect);
    URect client = rect;
    client.intersect(clientRect);
    client.offset(-clientRect.left, -clientRect.top);
    drawSubviews(client);
    if (flags & WantFocus) drawFocusMark(hasFocus());
}

bool UView::redrawRect(const URect& rect) {
    if (!isVisible()) return true;
    if (isUpdateDeferred()) {
        invalidateRect(rect);
        return true;
    }
    UDrawPort port(this);
    port.eraseRect(rect);
    drawSubviews(rect);
    return true;
}

bool UView::redraw() {
    URect visible;
    if (!getVisibleClientRect(visible)) return true;
    return redrawRect(visible);
}

bool UView::invalidateRect(const URect& rect) {
    UWindow* window = getWindow();
    if (!window) return false;
    URect visible;
    getVisibleClientRect(visible);
    URect part = rect;
    part.intersect(visible);
    UPoint offset;
    getWindowOffset(offset);
    return window->invalidateRect(UTransform2D(offset).toDevice(part));
}

bool UView::validateRect(const URect& rect) {
    UWindow* window = getWindow();
    if (!window) return false;
    UPoint offset;
    getWindowOffset(offset);
    return window->validateRect(UTransform2D(offset).toDevice(rect));
}

bool UView::invalidate() {
    return invalidateRect(URect(getWidth(), getHeight()));
}

bool UView::invalidateFrame() {
    return superview ? superview->invalidateRect(frame) : false;
}

// ---- Mouse -----------------------------------------------------------------------------

bool UView::mouseDown(const UPoint& point) {
    if (!subviews || (flags & Disabled)) return false;
    UController* controller = UController::get();
    const std::vector<UView*> views = subviewsInOrder();
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        UView* candidate = *it;
        if (!candidate->isVisible() || candidate->isDisabled() || !candidate->frame.contains(point)) continue;
        UPoint local = point;
        candidate->superviewToLocal(local);
        const bool inClient = candidate->containsClientPoint(local);
        if (!inClient) {
            UPoint inFrame = point;
            candidate->superviewToFrameLocal(inFrame);
            if (candidate->mouseDownInBorder(inFrame)) return true;
        }
        if ((candidate->flags & WantFocus) && controller && controller->getClickButton() == UController::leftButton) {
            UView* focus = controller->getFocusView();
            if (focus != candidate &&
                !(focus && (focus->isDescendantOf(candidate) || candidate->isDescendantOf(focus)))) {
                controller->focusView(candidate);
            }
        }
        if (inClient && candidate->mouseDown(local)) return true;
    }
    return false;
}

bool UView::mouseUp(const UPoint& point) {
    if (!subviews || (flags & Disabled)) return false;
    const std::vector<UView*> views = subviewsInOrder();
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        UView* view = *it;
        if (!view->isVisible() || view->isDisabled()) continue;
        UPoint local = point;
        view->superviewToLocal(local);
        if (view->containsClientPoint(local) && view->mouseUp(local)) return true;
    }
    return false;
}

void UView::getMousePosition(UPoint& out) const {
    const UController* controller = UController::get();
    out = controller ? controller->getMousePosition() : UPoint();
    screenToLocal(out);
}

int UView::getMouseButtons() const {
    UController* controller = UController::get();
    return controller ? controller->getMouseButtons() : 0;
}

void UView::requestTicks() {
    if (UController* controller = UController::get()) controller->addTickView(this);
}

void UView::setCursor(UCursor* cursor) {
    if (UController* controller = UController::get()) controller->setCursor(cursor, this);
}

// ---- Geometry --------------------------------------------------------------------------

void UView::updateClientRect() {
    clientRect = URect(frame.getWidth(), frame.getHeight());
}

void UView::frameMoved() {
    for (UView* view : subviewsInOrder()) view->frameMoved();
}

void UView::setFrameInSuperview(const URect& rect) {
    if (UView* superview = getSuperview()) {
        superview->setSubviewFrame(this, rect, isVisible());
    } else {
        setFrame(rect, false);
    }
}

void UView::setWidthKeepingLeft(int width) {
    URect rect = getFrame();
    if (rect.getWidth() == width) return;
    rect.right = rect.left + width;
    setFrameInSuperview(rect);
}

bool UView::setSubviewFrame(UView* subview, const URect& rect, bool invalidate) {
    subview->setFrame(rect, invalidate);
    return true;
}

void UView::invalidateResizedArea(const URect& oldFrame, const URect& newFrame) {
    const int smallerRight = std::min(oldFrame.right, newFrame.right);
    const int largerRight = std::max(oldFrame.right, newFrame.right);
    const int smallerBottom = std::min(oldFrame.bottom, newFrame.bottom);
    const int largerBottom = std::max(oldFrame.bottom, newFrame.bottom);
    const int bottomOfWider = oldFrame.right >= newFrame.right ? oldFrame.bottom : newFrame.bottom;
    // The strips reach inside the border, which a size change redraws too.
    const int rightBorder = oldFrame.getWidth() - clientRect.right;
    const int bottomBorder = oldFrame.getHeight() - clientRect.bottom;
    URect right(smallerRight, oldFrame.top, largerRight, bottomOfWider);
    URect below(oldFrame.left, smallerBottom, smallerRight, largerBottom);
    if (!right.isEmpty()) {
        right.left -= rightBorder + 1;
        superview->invalidateRect(right);
    }
    if (!below.isEmpty()) {
        below.top -= bottomBorder + 1;
        superview->invalidateRect(below);
    }
}

bool UView::setFrame(const URect& rect, bool invalidate) {
    if (rect.equals(frame)) return true;
    const URect oldClient = clientRect;
    const URect oldFrame = frame;
    const bool moved = rect.left != frame.left || rect.top != frame.top;
    if (superview && invalidate) {
        if (!moved) {
            invalidateResizedArea(oldFrame, rect);
        } else {
            superview->invalidateRect(oldFrame);
            superview->invalidateRect(rect);
        }
    }
    frame = rect;
    updateClientRect();
    layoutSubviews(oldClient);
    if (moved) frameMoved();
    return true;
}

bool UView::layoutSubviews(const URect& oldClientRect) {
    if (!subviews || (flags & LayoutFrozen)) return true;
    const int dw = clientRect.getWidth() - oldClientRect.getWidth();
    const int dh = clientRect.getHeight() - oldClientRect.getHeight();
    for (UView* view : subviewsInOrder()) {
        if (!(view->flags & LayoutMask)) continue;
        URect r = view->frame;
        if (view->flags & AutosizeFollowRight) {
            r.right += dw;
            if (!(view->flags & AutosizeKeepLeft)) r.left += dw;
        }
        if (view->flags & AutosizeFollowBottom) {
            r.bottom += dh;
            if (!(view->flags & AutosizeKeepTop)) r.top += dh;
        }
        if (r.differs(view->frame)) {
            view->setFrame(r, view->isVisible());
        } else if (view->flags & PropagateLayout) {
            const URect own = view->clientRect;
            view->layoutSubviews(own);
        }
    }
    return true;
}

void UView::sizeToFitSubviews(int extraRight, int extraBottom) {
    if (!subviews || subviews->isEmpty()) return;
    URect all(fitStartLimit, fitStartLimit, -fitStartLimit, -fitStartLimit);
    for (UView* view : subviewsInOrder()) all.unionWith(view->frame);
    URect r = frame;
    if (extraBottom >= 0)
        r.bottom = frame.top + (frame.getHeight() - clientRect.getHeight()) + all.bottom + extraBottom;
    if (extraRight >= 0) r.right = frame.left + (frame.getWidth() - clientRect.getWidth()) + all.right + extraRight;
    if (r.equals(frame)) return;
    setFrameInSuperview(r);
}

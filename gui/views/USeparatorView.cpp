#include "gui/views/USeparatorView.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "gui/application/UController.h"
#include "gui/controls/UPressTracker.h"
#include "gui/dragdrop/USprite.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UScheme.h"
#include "gui/resources/UCursorCache.h"
#include "gui/windows/UWindow.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(USeparatorView, UView, 0)

namespace {

// A view's client area in its window's coordinates.
URect windowRectOf(const UView* view) {
    UPoint origin;
    view->localToWindow(origin);
    return URect(origin.x, origin.y, origin.x + view->getWidth(), origin.y + view->getHeight());
}

void tellWindow(UWindow* window, const char* name) {
    auto* message = new FMessage(name);
    window->handleMessage(message);
    message->release();
}

}  // namespace

USeparatorView::USeparatorView(UView* first, UView* second, std::uint32_t flags)
    : UView(URect(), nullptr), separatorFlags(flags) {
    firstViews.push_back(first);
    secondViews.push_back(second);
    if (flags & boundFirst) {
        secondLimit = first->getWidth();
    } else if (flags & boundSecond) {
        firstLimit = second->getWidth();
    }
    place(first, second);
}

void USeparatorView::place(UView* first, UView* second) {
    URect f = first->getFrame();
    URect s = second->getFrame();
    URect own;
    if (!isStacked()) {
        first->setAutosizeFlags(AutosizeKeepLeft | AutosizeKeepTop | AutosizeFollowBottom);
        setAutosizeFlags(AutosizeKeepLeft | AutosizeKeepTop | AutosizeFollowBottom);
        const int gap = s.left - f.right;
        if (gap < minimumGap) {
            const int middle = s.left - gap / 2;
            f.right = middle - barHalfWidth;
            s.left = middle + barHalfWidth;
        }
        own = URect(f.right, std::min(f.top, s.top), s.left, std::max(f.bottom, s.bottom));
    } else {
        first->setAutosizeFlags(AutosizeKeepLeft | AutosizeKeepTop | AutosizeFollowRight);
        setAutosizeFlags(AutosizeKeepLeft | AutosizeKeepTop | AutosizeFollowRight);
        const int gap = s.top - f.bottom;
        if (gap < minimumGap) {
            const int middle = s.top - gap / 2;
            f.bottom = middle - barHalfWidth;
            s.top = middle + barHalfWidth;
        }
        own = URect(std::min(f.left, s.left), f.bottom, std::max(f.right, s.right), s.top);
    }
    first->setFrame(f, true);
    second->setFrame(s, true);
    second->setAutosizeFlags(AutosizeMask);
    setFrameField(own);
    updateClientRect();
}

UView* USeparatorView::at(const std::vector<UView*>& views, int index) {
    return index >= 0 && index < static_cast<int>(views.size()) ? views[static_cast<std::size_t>(index)] : nullptr;
}

void USeparatorView::setFirstMinimum(int pixels) {
    if (!(separatorFlags & boundSecond)) firstLimit = pixels;
}

void USeparatorView::setSecondMinimum(int pixels) {
    if (!(separatorFlags & boundFirst)) secondLimit = pixels;
}

bool USeparatorView::drawSubviews(const URect&) {
    UScheme* scheme = getScheme();
    if (!scheme) return true;
    UDrawPort port(this);
    const URect whole(getWidth(), getHeight());
    port.setBrush(scheme->getBrush(backgroundBrushIndex));
    port.fillRect(whole);
    scheme->drawBevel(&port, whole, true);
    return true;
}

bool USeparatorView::mouseEntered(const UPoint&) {
    setCursor(getCursorForId(isStacked() ? stackedCursor : sideBySideCursor));
    return true;
}

bool USeparatorView::mouseExited(const UPoint&) {
    if (!(separatorFlags & dragging)) setCursor(nullptr);
    return true;
}

bool USeparatorView::layoutSubviews(const URect& oldClientRect) {
    UView::layoutSubviews(oldClientRect);
    invalidate();
    return true;
}

void USeparatorView::getDragRange(int& low, int& high) const {
    const UView* first = getFirstView(0);
    const UView* second = getSecondView(0);
    low = high = 0;
    if (!first || !second) return;
    const URect f = windowRectOf(first);
    const URect s = windowRectOf(second);
    const int fNear = isStacked() ? f.top : f.left;
    const int sFar = isStacked() ? s.bottom : s.right;
    if (separatorFlags & boundFirst) {
        low = fNear + firstLimit;
        high = fNear + secondLimit;
    } else if (separatorFlags & boundSecond) {
        low = sFar - firstLimit;
        high = sFar - secondLimit;
    } else {
        const int nearEdge = isStacked() ? std::min(f.top, s.top) : std::min(f.left, s.left);
        const int farEdge = isStacked() ? std::max(f.bottom, s.bottom) : std::max(f.right, s.right);
        low = nearEdge + firstLimit;
        high = farEdge - secondLimit;
    }
    if (low > high) std::swap(low, high);
}

bool USeparatorView::mouseDown(const UPoint& point) {
    UWindow* window = getWindow();
    if (!window) return false;
    FSharedHolder<UWindow> keep(window);
    window->retain();
    tellWindow(window, beginMessage);
    separatorFlags |= dragging;
    drag(window, point);
    separatorFlags &= ~dragging;
    tellWindow(window, endMessage);
    return true;
}

void USeparatorView::drag(UWindow* window, const UPoint& point) {
    UPoint click = point;
    localToWindow(click);
    const int grab = isStacked() ? point.y : point.x;
    const int start = (isStacked() ? click.y : click.x) - grab;
    int low = 0;
    int high = 0;
    getDragRange(low, high);
    const URect area = windowRectOf(this);
    FSharedHolder<USprite> sprite(new USprite(
        area, 0,
        [](UDrawPort* port, USprite* drawn) {
            port->setBrush(UBrush(spriteColor));
            port->fillRect(drawn->getRect());
        },
        area.getTopLeft(), nullptr));
    UDrawPort port(window);
    sprite->show(&port, URect(window->getWidth(), window->getHeight()));
    UPressTracker tracker(this);
    int origin = start;
    int shift = 0;
    while (tracker.processMessage()) {
        UPoint pointer;
        if (const UController* controller = UController::get()) pointer = controller->getMousePosition();
        window->screenToLocal(pointer);
        const int wanted = std::clamp((isStacked() ? pointer.y : pointer.x) - grab, low, high);
        if (wanted == origin) continue;
        shift += wanted - origin;
        origin = wanted;
        UPoint to = area.getTopLeft();
        if (isStacked()) {
            to.y += shift;
        } else {
            to.x += shift;
        }
        UDrawPort movePort(window);
        sprite->moveTo(&movePort, to);
    }
    if (tracker.isWindowGone()) return;
    UDrawPort hidePort(window);
    sprite->hide(&hidePort);
    if (shift != 0) moveSeparator(shift, true);
}

void USeparatorView::applyFrame(UView* view, const URect& frame, bool redraw) {
    if (UView* superview = view->getSuperview()) {
        superview->setSubviewFrame(view, frame, redraw);
    } else {
        view->setFrame(frame, redraw);
    }
}

void USeparatorView::moveSeparator(int delta, bool redraw) {
    const bool vertical = isStacked();
    for (UView* view : firstViews) {
        URect f = view->getFrame();
        (vertical ? f.bottom : f.right) += delta;
        applyFrame(view, f, redraw);
    }
    for (UView* view : secondViews) {
        URect f = view->getFrame();
        (vertical ? f.top : f.left) += delta;
        applyFrame(view, f, redraw);
    }
    for (UView* view : movingViews) {
        URect f = view->getFrame();
        f.offset(vertical ? 0 : delta, vertical ? delta : 0);
        applyFrame(view, f, redraw);
    }
    URect own = getFrame();
    own.offset(vertical ? 0 : delta, vertical ? delta : 0);
    applyFrame(this, own, redraw);
}

#include "gui/views/UScrollView.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "gui/application/UController.h"
#include "gui/controls/UControl.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UScheme.h"
#include "gui/resources/UCursor.h"
#include "gui/resources/UCursorCache.h"
#include "gui/resources/UCursorShapes.h"
#include "gui/values/UScrollValue.h"
#include "gui/views/UScrollClient.h"
#include "gui/windows/UWindow.h"
#include "platform/win/WindowSystem.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(UScrollView, UView, 0)

namespace {

UScrollValue* asScrollValue(UValue* value) {
    return value && value->isKindOf("UScrollValue") ? static_cast<UScrollValue*>(value) : nullptr;
}

// A value in pixels: its steps times the unit, or itself when it counts pixels.
int toPixels(int value, int unit) {
    return unit > 0 ? value * unit : value;
}

}  // namespace

UScrollView::UScrollView() = default;

UScrollView::UScrollView(const URect& frame, std::uint32_t style, UView* contentView)
    : UView(frame, nullptr), style(style), contentView(contentView) {
    if (const UScheme* scheme = getScheme()) background = scheme->getBrush(backgroundBrushIndex);
    updateClientRect();
    URect viewport;
    getViewportRect(viewport);
    clipView = new UScrollClient(viewport);
    clipView->setAutosizeFlags(clipAutosize);
    if (contentView) clipView->addSubview(contentView);
    addSubview(clipView);
    horizontalValue = new UScrollValue;
    horizontalValue->addDependent(this);
    if (style & horizontalBarFlag) {
        horizontalValue->setMax(initialBarMaximum);
        URect barFrame;
        getHorizontalBarFrame(barFrame);
        horizontalBar = makeBar(barFrame, 0, horizontalValue, horizontalBarAutosize);
    }
    verticalValue = new UScrollValue;
    verticalValue->addDependent(this);
    if (style & verticalBarFlag) {
        verticalValue->setMax(initialBarMaximum);
        URect barFrame;
        getVerticalBarFrame(barFrame);
        verticalBar = makeBar(barFrame, 1, verticalValue, verticalBarAutosize);
    }
    updateScrollRanges();
}

UScrollView::~UScrollView() {
    for (UValue* value : { horizontalValue, verticalValue }) {
        if (!value) continue;
        value->removeDependent(this);
        value->release();
    }
}

UControl* UScrollView::makeBar(const URect& frame, int orientation, UValue* value, std::uint32_t autosize) {
    UScheme* scheme = getScheme();
    UControl* bar = scheme ? scheme->createControl(scrollBarControlKind, frame, orientation, value, nullptr) : nullptr;
    if (!bar) return nullptr;
    bar->setValue(0);
    bar->setAutosizeFlags(autosize);
    addSubview(bar);
    return bar;
}

int UScrollView::getBarThickness() const {
    const UScheme* scheme = getScheme();
    return scheme ? scheme->getMetric(barThicknessMetric) : 0;
}

// ---- Content, header, values -----------------------------------------------------------

bool UScrollView::setContentView(UView* view) {
    if (clipView && contentView) clipView->removeSubview(contentView);
    contentView = view;
    if (clipView && view) clipView->addSubview(view);
    updateScrollRanges();
    return true;
}

bool UScrollView::setHeaderView(UView* view) {
    if (!(style & headerFlag)) return false;
    if (headerView) removeSubview(headerView);
    headerView = view;
    if (view) addSubview(view);
    return true;
}

bool UScrollView::setScrollUnits(int horizontal, int vertical) {
    horizontalUnit = horizontal;
    verticalUnit = vertical;
    updateScrollRanges();
    return true;
}

void UScrollView::setAxisValue(UValue*& field, UControl* bar, UValue* value) {
    if (field) {
        field->removeDependent(this);
        field->release();
    }
    field = value;
    if (value) {
        value->retain();
        value->addDependent(this);
        if (bar) bar->setValueObject(value);
    }
    updateScrollRanges();
}

void UScrollView::setHorizontalScrollValue(UValue* value) {
    setAxisValue(horizontalValue, horizontalBar, value);
}

void UScrollView::setVerticalScrollValue(UValue* value) {
    setAxisValue(verticalValue, verticalBar, value);
}

int UScrollView::getHorizontalPosition() const {
    return horizontalValue ? horizontalValue->getValue() : 0;
}

int UScrollView::getVerticalPosition() const {
    return verticalValue ? verticalValue->getValue() : 0;
}

void UScrollView::setHorizontalPosition(int position) {
    if (horizontalValue) horizontalValue->setValue(position);
}

void UScrollView::setVerticalPosition(int position) {
    if (verticalValue) verticalValue->setValue(position);
}

bool UScrollView::scrollBy(int direction, bool page) {
    const int axis = direction < 0 ? -direction : direction;
    if (axis != horizontalForward && axis != verticalForward) return false;
    UScrollValue* value = asScrollValue(axis == horizontalForward ? horizontalValue : verticalValue);
    if (!value) return false;
    const int step = page ? value->getLargeStep() : value->getSmallStep();
    value->setValue(value->getValue() + (direction > 0 ? step : -step));
    return true;
}

bool UScrollView::scrollByPage(int direction) {
    return scrollBy(direction, true);
}

bool UScrollView::scrollByLine(int direction) {
    return scrollBy(direction, false);
}

void UScrollView::placeBars() {
    URect frame;
    if (horizontalBar) {
        getHorizontalBarFrame(frame);
        horizontalBar->setFrame(frame, true);
    }
    if (verticalBar) {
        getVerticalBarFrame(frame);
        verticalBar->setFrame(frame, true);
    }
}

void UScrollView::setHorizontalBarInsets(int left, int right) {
    if (left >= -1) barInsets.left = left;
    if (right >= -1) barInsets.right = right;
    placeBars();
    updateScrollRanges();
}

void UScrollView::setVerticalBarInsets(int top, int bottom) {
    if (top >= -1) barInsets.top = top;
    if (bottom >= -1) barInsets.bottom = bottom;
    placeBars();
    updateScrollRanges();
}

// ---- Geometry --------------------------------------------------------------------------

void UScrollView::updateClientRect() {
    const URect& frame = getFrame();
    URect client(frame.getWidth(), frame.getHeight());
    if (style & borderFlag) client.inset(borderWidth);
    setClientRectField(client);
}

void UScrollView::getViewportRect(URect& out) const {
    const int thickness = getBarThickness();
    out = URect(0, (style & headerFlag) ? headerHeight : 0, getWidth(), getHeight());
    if (style & horizontalBarFlag) out.bottom -= thickness;
    if (style & verticalBarFlag) out.right -= thickness;
}

void UScrollView::testCorner() {
    cornerReserved = false;
    const UWindow* window = getWindow();
    if (!window || !(window->getStyle() & UWindow::WindowSizeGrip)) return;
    const int thickness = getBarThickness();
    UPoint corner(getWidth(), getHeight());
    localToWindow(corner);
    const URect& client = window->getClientRect();
    cornerReserved = corner.x > client.right - thickness && corner.y > client.bottom - thickness;
}

void UScrollView::getHorizontalBarFrame(URect& out) {
    testCorner();
    const int thickness = getBarThickness();
    out = URect(0, getHeight(), getWidth(), getHeight());
    if (style & horizontalBarFlag) out.top -= thickness;
    if ((style & verticalBarFlag) || cornerReserved) out.right -= thickness;
    if (barInsets.right > 0) out.right -= barInsets.right;
    if (barInsets.left > 0) out.left += barInsets.left;
}

void UScrollView::getVerticalBarFrame(URect& out) {
    testCorner();
    const int thickness = getBarThickness();
    out = URect(getWidth(), (style & headerFlag) ? headerHeight : 0, getWidth(), getHeight());
    if ((style & horizontalBarFlag) || cornerReserved) out.bottom -= thickness;
    if (style & verticalBarFlag) out.left -= thickness;
    if (barInsets.bottom > 0) out.bottom -= barInsets.bottom;
    if (barInsets.top > 0) out.top += barInsets.top;
}

void UScrollView::updateAxisRange(UValue* value, int visible, int extent, int unit) {
    if (!value) return;
    if (unit > 0) {
        visible /= unit;
        extent = (extent + unit - 1) / unit;
    }
    visible = std::max(visible, 1);
    extent = std::max(extent, 1);
    const int page = std::min(visible, extent);
    if (UScrollValue* scroll = asScrollValue(value)) {
        scroll->setSmallStep(unit > 0 ? 1 : visible / lineDivisor);
        scroll->setLargeStep(visible - visible / pageOverlapDivisor);
        scroll->setPageSize(page);
    }
    value->setMax(extent - page);
}

void UScrollView::updateScrollRanges() {
    if (!contentView || !clipView) return;
    const URect& content = contentView->getFrame();
    if (horizontalBar) updateAxisRange(horizontalValue, clipView->getWidth(), content.getWidth(), horizontalUnit);
    if (verticalBar) updateAxisRange(verticalValue, clipView->getHeight(), content.getHeight(), verticalUnit);
}

bool UScrollView::layoutSubviews(const URect& oldClientRect) {
    UView::layoutSubviews(oldClientRect);
    UWindow* window = getWindow();
    if (!window) {
        updateScrollRanges();
        return true;
    }
    const bool wasDeferred = window->isUpdateDeferred();
    window->setDrawingDeferred(true);
    updateScrollRanges();
    placeBars();
    if (horizontalBar && verticalBar) {
        const int thickness = getBarThickness();
        URect corner(getWidth() - thickness, getHeight() - thickness, getWidth(), getHeight());
        if (style & borderFlag) {
            corner.right += borderWidth;
            corner.bottom += borderWidth;
        }
        const int grownWidth = getWidth() - oldClientRect.getWidth();
        const int grownHeight = getHeight() - oldClientRect.getHeight();
        if (grownWidth > 0) corner.left -= grownWidth;
        if (grownHeight > 0) corner.top -= grownHeight;
        UPoint offset;
        getWindowOffset(offset);
        corner.offset(offset.x, offset.y);
        window->invalidateRect(corner);
    }
    window->setDrawingDeferred(wasDeferred);
    return true;
}

// ---- Scrolling -------------------------------------------------------------------------

void UScrollView::update(CmObject* sender, FChangeMessage message) {
    if (message != UValue::valueChanged || (sender != horizontalValue && sender != verticalValue)) return;
    applyScroll();
}

void UScrollView::applyScroll() {
    if (!contentView) return;
    URect frame = contentView->getFrame();
    int dx = 0;
    int dy = 0;
    if (horizontalValue) {
        const int position = toPixels(horizontalValue->getValue(), horizontalUnit);
        if (position != lastHorizontalPosition) {
            lastHorizontalPosition = position;
            dx = position + frame.left;
        }
    }
    if (verticalValue) {
        const int position = toPixels(verticalValue->getValue(), verticalUnit);
        if (position != lastVerticalPosition) {
            lastVerticalPosition = position;
            dy = position + frame.top;
        }
    }
    if (dx == 0 && dy == 0) return;
    UWindow* window = getWindow();
    if (window && !window->isUpdateDeferred()) window->paint(false);
    if (dx != 0 && headerView && (style & headerFollowsFlag)) moveHeader(dx);
    frame.offset(-dx, -dy);
    contentView->setFrame(frame, false);
    if (!window) return;
    if (window->isUpdateDeferred()) {
        clipView->invalidate();
        return;
    }
    URect moved = clipView->getFrame();
    moved.offset(dx, dy);
    if (!moved.intersect(clipView->getFrame())) {
        clipView->redraw();
        return;
    }
    URect visible;
    if (!clipView->getVisibleClientRect(visible)) return;
    UDrawPort port(clipView);
    port.scrollRect(visible, UPoint(-dx, -dy));
}

// The header grows to the left so that its contents follow the content view.
void UScrollView::moveHeader(int dx) {
    URect frame = headerView->getFrame();
    frame.left -= dx;
    headerView->setFrame(frame, false);
    UWindow* window = getWindow();
    if (!window) return;
    if (window->isUpdateDeferred()) {
        headerView->invalidate();
    } else {
        headerView->redraw();
    }
}

int UScrollView::handleMessage(FMessage* message) {
    if (message->isNamed(UControl::wheelMessage)) {
        UValue* value = verticalValue ? verticalValue : horizontalValue;
        if (!value || !clipView) return 1;
        const bool vertical = value == verticalValue;
        const int unit = vertical ? verticalUnit : horizontalUnit;
        int amount = vertical ? clipView->getHeight() : clipView->getWidth();
        if (unit > 0) amount /= unit;
        amount /= wheelDivisor;
        value->userSetValue(value->getValue() - amount * message->getIntAttribute(UControl::distanceAttribute));
        return 1;
    }
    if (message->isId(contextMenuMessage) || !contentView) return 0;
    return contentView->handleMessage(message);
}

bool UScrollView::mouseDown(const UPoint& point) {
    UController* controller = UController::get();
    if (!controller || controller->getClickButton() != UController::middleButton) return UView::mouseDown(point);
    UWindow* window = getWindow();
    if (!window) return false;
    FMessage* willScroll = new FMessage(willScrollMessage);
    window->handleMessage(willScroll);
    willScroll->release();
    dragWithMiddleButton();
    return true;
}

// The content follows the mouse while a button is held: the loop waits for
// input rather than spinning.
void UScrollView::dragWithMiddleButton() {
    UController* controller = UController::get();
    win::WindowSystem* system = win::WindowSystem::get();
    UPoint press;
    getMousePosition(press);
    const int startX = horizontalValue ? horizontalValue->getValue() : 0;
    const int startY = verticalValue ? verticalValue->getValue() : 0;
    UCursor* rememberedCursor = controller->getCursor();
    UView* rememberedView = controller->getCursorView();
    if (rememberedCursor) rememberedCursor->retain();
    controller->setCursor(getCursorForId(UCursorShapes::hand), this);
    UPoint last = press;
    for (;;) {
        UPoint mouse;
        getMousePosition(mouse);
        if (!mouse.equals(last)) {
            last = mouse;
            if (verticalValue) verticalValue->userSetValue(startY + press.y - mouse.y);
            if (horizontalValue) horizontalValue->userSetValue(startX + press.x - mouse.x);
        }
        if (controller->getMouseButtons() == 0) break;
        if (system) system->waitForInput(UController::tickPeriod);
        controller->flushPaint();
    }
    controller->setCursor(rememberedCursor, rememberedView);
}

// ---- Drawing ---------------------------------------------------------------------------

bool UScrollView::drawContent(const URect&) {
    if (!(style & borderFlag)) return true;
    UScheme* scheme = getScheme();
    if (!scheme) return true;
    UDrawPort port(this);
    port.enterFrameCoordinates();
    scheme->drawField(&port, URect(getFrame().getWidth(), getFrame().getHeight()),
                      cornerReserved || (horizontalBar && verticalBar));
    return true;
}

bool UScrollView::redrawRect(const URect& rect) {
    if (!isVisible()) return true;
    if (isUpdateDeferred()) {
        invalidateRect(rect);
        return true;
    }
    if (!(style & ownBackgroundFlag)) {
        UDrawPort port(this);
        port.setBrush(background);
        port.fillRect(rect);
    }
    drawSubviews(rect);
    return true;
}

#include "gui/grid/UColumnView.h"

#include "collect/CmBitSet.h"
#include "collect/CmIterator.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "gui/application/UController.h"
#include "gui/dragdrop/USprite.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UPen.h"
#include "gui/drawing/UPhysicalDrawDevice.h"
#include "gui/drawing/UScheme.h"
#include "gui/geometry/UPolygon.h"
#include "gui/grid/UColumn.h"
#include "gui/grid/UColumnList.h"
#include "gui/menus/UContextMenu.h"
#include "gui/menus/UMenuItem.h"
#include "gui/resources/UCursorCache.h"
#include "gui/resources/UCursorShapes.h"
#include "gui/windows/UWindow.h"
#include "platform/win/WindowSystem.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(UColumnView, UView, 0)

namespace {

UTranslationRecord showAllText { UColumnView::showAllTitle };
UTranslationRecord hideAllText { UColumnView::hideAllTitle };

constexpr int keepLeftKeepTopFollowRight =
    UView::AutosizeKeepLeft | UView::AutosizeKeepTop | UView::AutosizeFollowRight;

// The columns in list order.
std::vector<UColumn*> columnsOf(const UColumnList* list) {
    std::vector<UColumn*> columns;
    if (!list) return columns;
    for (auto it = list->getColumns().createIterator(); !it->isDone();) {
        columns.push_back(static_cast<UColumn*>(it->next()));
    }
    return columns;
}

URect aboveView(int height, const UView* owningView) {
    URect frame = owningView ? owningView->getFrame() : URect();
    frame.bottom = frame.top - 1;
    frame.top -= height;
    return frame;
}

}  // namespace

UColumnView::UColumnView(const URect& frame, UColumnList* list, UView* owningView)
    : UView(frame, nullptr), owningView(owningView), columnList(list) {
    if (columnList) {
        columnList->retain();
        columnList->addDependent(this);
    }
    if (const UScheme* scheme = getScheme()) font = scheme->getFont(headerFontIndex);
    font.setColor(UColor(0));
    setAutosizeFlags(keepLeftKeepTopFollowRight);
}

UColumnView::UColumnView(int height, UColumnList* list, UView* owningView)
    : UColumnView(aboveView(height, owningView), list, owningView) {
}

UColumnView::~UColumnView() {
    if (!columnList) return;
    columnList->removeDependent(this);
    columnList->release();
}

void UColumnView::setColumnList(UColumnList* list) {
    if (list == columnList) return;
    if (columnList) {
        columnList->removeDependent(this);
        columnList->release();
    }
    clearTargets();
    columnList = list;
    if (columnList) {
        columnList->retain();
        columnList->addDependent(this);
    }
    if (isInWindow()) redraw();
}

void UColumnView::update(CmObject* sender, FChangeMessage) {
    if (sender == columnList && isInWindow()) redraw();
}

// ---- Drawing ---------------------------------------------------------------------------

void UColumnView::drawSortMark(UDrawPort& port, const URect& square, bool descending) {
    const int third = square.getWidth() / markPartDivisor;
    const int middle = square.top + square.getHeight() / 2;
    const int left = square.left;
    const int right = square.right;
    const int top = descending ? square.bottom : square.top;
    const int bottom = descending ? square.top : square.bottom;
    UPolygon arrow;
    arrow.moveTo(UPoint(left + third, top));
    arrow.addPoint(UPoint(right - third, top));
    arrow.addPoint(UPoint(right - third, middle));
    arrow.addPoint(UPoint(right, middle));
    arrow.addPoint(UPoint(right, middle));
    arrow.addPoint(UPoint(left + square.getWidth() / 2, bottom));
    arrow.addPoint(UPoint(left, middle));
    arrow.addPoint(UPoint(left + third, middle));
    arrow.addPoint(UPoint(left + third, top));
    port.setBrushColorIndex(markColorIndex);
    port.fillPolygon(arrow);
}

void UColumnView::drawTitle(UDrawPort& port, const URect& rect, const UColumn* column, const URect& clip) {
    URect titleClip = rect;
    titleClip.right -= titleMargin;
    titleClip.intersect(clip);
    port.setClipRect(titleClip);
    port.drawTextInRect(column->getDisplayTitle().getChars(), rect, UPhysicalDrawDevice::alignLeft, titleMargin);
    port.setClipRect(clip);
}

void UColumnView::drawDraggedTitle(UDrawPort& port, const URect& cell, const UColumn* column) {
    if (const UScheme* scheme = getScheme()) port.setBrush(scheme->getBrush(fillBrushIndex));
    port.fillRect(cell);
    port.setFont(font);
    URect clip;
    port.getClipRect(&clip);
    drawTitle(port, cell, column, clip);
    UPen frame(UColor::Named::black);
    frame.setWidth(draggedTitleFrameWidth);
    port.setPen(frame);
    port.frameRect(cell);
}

bool UColumnView::drawSubviews(const URect& updateRect) {
    if (!columnList) return true;
    UScheme* scheme = getScheme();
    UDrawPort port(this);
    if (scheme) port.setBrush(scheme->getBrush(fillBrushIndex));
    port.fillRect(updateRect);
    port.setFont(font);
    URect bounds;
    getBounds(bounds);
    const std::vector<UColumn*> visible = [&] {
        std::vector<UColumn*> shown;
        for (UColumn* column : columnsOf(columnList)) {
            if (column->isVisible()) shown.push_back(column);
        }
        return shown;
    }();
    URect clip;
    port.getClipRect(&clip);
    if (visible.size() <= 1) {
        URect whole = bounds;
        whole.right += 2;
        if (scheme) scheme->drawRaisedBevel(&port, whole);
        if (visible.size() == 1) drawTitle(port, bounds, visible.front(), clip);
        return true;
    }
    int x = bounds.left;
    for (const UColumn* column : visible) {
        if (scheme) scheme->drawRaisedBevel(&port, URect(x, bounds.top, x + column->getWidth(), bounds.bottom));
        URect titleRect(x, bounds.top, x + column->getWidth(), bounds.bottom);
        if ((columnList->getFlags() & UColumnList::columnsSortable) && column->getId() == columnList->getSortColumn()) {
            const int height = bounds.getHeight();
            URect square(x, bounds.top, x + height, bounds.bottom);
            square.inset(height / markInsetDivisor);
            drawSortMark(port, square, columnList->getFlags() & UColumnList::sortDescending);
            titleRect.left = x + height;
        }
        drawTitle(port, titleRect, column, clip);
        x += column->getWidth();
        if (x > bounds.right) break;
    }
    port.setClipRect(clip);
    if (x < bounds.right && scheme)
        scheme->drawRaisedBevel(&port, URect(x, bounds.top, bounds.right + 2, bounds.bottom));
    return true;
}

// ---- Hover -----------------------------------------------------------------------------

void UColumnView::showCursor(int id) {
    setCursor(getCursorForId(id));
}

void UColumnView::clearTargets() {
    resizeTarget = nullptr;
    clickTarget = nullptr;
}

// The edge or title under the point, in the strip's coordinates.
void UColumnView::aimAt(const UPoint& point) {
    clearTargets();
    if (!columnList || columnList->getColumnCount() < 2) return;
    const std::uint16_t listFlags = columnList->getFlags();
    const bool resizable = listFlags & UColumnList::columnsResizable;
    int left = 0;
    for (UColumn* column : columnsOf(columnList)) {
        if (!column->isVisible()) continue;
        const int right = left + column->getWidth();
        if (resizable && point.x >= right - edgeReach && point.x <= right + edgeReach) {
            resizeTarget = column;
        } else if (point.x > left && point.x < right &&
                   ((column->isMovable() && (listFlags & UColumnList::columnsMovable)) ||
                    (column->isSortable() && (listFlags & UColumnList::columnsSortable)))) {
            clickTarget = column;
        }
        if (point.x < right + edgeReach) break;
        left = right;
    }
}

bool UColumnView::mouseMoved(const UPoint& point) {
    if (tracking) return false;
    UColumn* oldResize = resizeTarget;
    UColumn* oldClick = clickTarget;
    aimAt(point);
    if (resizeTarget && resizeTarget != oldResize) {
        showCursor(UCursorShapes::columnSizer);
    } else if (clickTarget && clickTarget != oldClick && clickTarget->isMovable()) {
        showCursor(UCursorShapes::hand);
    } else if (!resizeTarget && !clickTarget && (oldResize || oldClick)) {
        setCursor(nullptr);
    }
    return true;
}

bool UColumnView::mouseEntered(const UPoint& point) {
    mouseMoved(point);
    return true;
}

bool UColumnView::mouseExited(const UPoint&) {
    if (tracking) return true;
    if (resizeTarget || clickTarget) setCursor(nullptr);
    clearTargets();
    return true;
}

// ---- Presses ---------------------------------------------------------------------------

// The press finds its own target: a click need not come after a hover the strip was told of,
// and the pointer may have come straight down on a title.
bool UColumnView::mouseDown(const UPoint& point) {
    aimAt(point);
    tracking = true;
    if (resizeTarget) {
        resizeColumn(resizeTarget);
    } else if (columnList && (columnList->getFlags() & (UColumnList::columnsMovable | UColumnList::columnsSortable))) {
        pressTitle(clickTarget);
    }
    tracking = false;
    return true;
}

// Where the press was, in the strip's coordinates: the mouse may have moved on since.
UPoint UColumnView::pressPoint() const {
    const UController* controller = UController::get();
    UPoint press = controller ? controller->getLastClickPosition() : UPoint();
    screenToLocal(press);
    return press;
}

int UColumnView::getBandBottom() const {
    URect visible;
    if (!owningView || !owningView->getVisibleClientRect(visible)) return getHeight();
    UPoint bottom(0, visible.bottom);
    owningView->localToWindow(bottom);
    return bottom.y;
}

void UColumnView::trackMouse(const std::function<void(int x, bool hide)>& follow) {
    UController* controller = UController::get();
    win::WindowSystem* system = win::WindowSystem::get();
    if (!controller) return;
    for (;;) {
        UPoint mouse;
        getMousePosition(mouse);
        URect visible;
        getVisibleClientRect(visible);
        if (mouse.x < visible.left || mouse.x >= visible.right) {
            follow(mouse.x, true);
            scrollPointIntoView(UPoint(mouse.x, visible.top));
            getMousePosition(mouse);
        }
        follow(mouse.x, false);
        if (controller->getMouseButtons() == 0) break;
        if (system) system->waitForInput(UController::tickPeriod);
        controller->flushPaint();
    }
}

// Header coordinates follow the content when the grid scrolls, so the
// distance dragged already counts what the grid scrolled meanwhile.
void UColumnView::resizeColumn(UColumn* column) {
    UWindow* window = getWindow();
    int left = 0;
    int right = 0;
    if (!window || !columnList->getColumnRange(column->getId(), left, right)) return;
    UPoint press = pressPoint();
    const int lowest = right - column->getWidth() + column->getMinimumWidth();
    UPoint origin;
    getWindowOffset(origin);
    const URect bandRect(right + origin.x - bandHalfWidth, origin.y, right + origin.x + bandHalfWidth, getBandBottom());
    UDrawPort port(window);
    USprite* band = new USprite(
        bandRect, 0,
        [](UDrawPort* on, USprite* sprite) {
            on->setBrushColorIndex(markColorIndex);
            on->fillRect(sprite->getRect());
        },
        UPoint(right + origin.x, origin.y), nullptr);
    int edge = right;
    trackMouse([&](int x, bool hide) {
        if (hide) {
            band->hide(&port);
            return;
        }
        edge = std::max(lowest, right + x - press.x);
        UPoint at;
        getWindowOffset(at);
        followWithSprite(band, &port, UPoint(edge + at.x, at.y));
    });
    band->hide(&port);
    band->release();
    const int distance = edge - right;
    if (distance == 0) return;
    const int width = column->getWidth() + distance;
    column->setWidth(width);
    const int modifiers = UController::get()->pollModifiers();
    if (modifiers & (UController::shiftBit | UController::altBit | UController::controlBit)) {
        for (UColumn* other : columnsOf(columnList)) {
            if (other != column) other->setWidth(std::max(width, other->getMinimumWidth()));
        }
    }
    columnList->announceChange(0);
}

// The first round and a scroll leave the sprite hidden: it shows again where it now is.
void UColumnView::followWithSprite(USprite* sprite, UDrawPort* port, const UPoint& point) {
    sprite->moveTo(port, point);
    if (!sprite->isShown()) sprite->show(port, sprite->getLimits());
}

void UColumnView::sortBy(UColumn* column) {
    std::uint16_t transient = UColumnList::sortColumnChanged;
    if (column->getId() == columnList->getSortColumn()) {
        columnList->setFlag(UColumnList::sortDescending, !(columnList->getFlags() & UColumnList::sortDescending));
        transient |= UColumnList::sortDirectionToggled;
    } else {
        columnList->setSortColumn(column->getId());
        columnList->setFlag(UColumnList::sortDescending, false);
    }
    columnList->announceChange(transient);
}

void UColumnView::pressTitle(UColumn* column) {
    if (!column || columnList->getColumnCount() < 2) return;
    const std::uint16_t listFlags = columnList->getFlags();
    const bool sortable = (listFlags & UColumnList::columnsSortable) && column->isSortable();
    const bool movable = (listFlags & UColumnList::columnsMovable) && column->isMovable();
    UController* controller = UController::get();
    if (!controller) return;
    const bool dragged = controller->waitForDragStart();
    if (!dragged) {
        if (sortable) sortBy(column);
        return;
    }
    UWindow* window = getWindow();
    int left = 0;
    int right = 0;
    if (!movable || !window || !columnList->getColumnRange(column->getId(), left, right)) return;
    const UPoint press = pressPoint();
    UPoint origin;
    getWindowOffset(origin);
    const URect cell(left + origin.x + 1, origin.y + 1, right + origin.x, origin.y + getHeight());
    UDrawPort port(window);
    USprite* title = new USprite(
        cell, 0, [this, column](UDrawPort* on, USprite* sprite) { drawDraggedTitle(*on, sprite->getRect(), column); },
        UPoint(press.x + origin.x, press.y + origin.y), nullptr);
    int distance = 0;
    trackMouse([&](int x, bool hide) {
        if (hide) {
            title->hide(&port);
            return;
        }
        distance = x - press.x;
        UPoint at;
        getWindowOffset(at);
        followWithSprite(title, &port, UPoint(x + at.x, press.y + at.y));
    });
    title->hide(&port);
    title->release();
    moveColumn(column, distance);
}

// The column lands after the columns whose running width does not pass its new left edge.
void UColumnView::moveColumn(UColumn* column, int dragged) {
    int left = 0;
    int right = 0;
    columnList->getColumnRange(column->getId(), left, right);
    const int newLeft = left + dragged;
    const std::vector<UColumn*> columns = columnsOf(columnList);
    const int from = static_cast<int>(std::find(columns.begin(), columns.end(), column) - columns.begin());
    int drop = 0;
    int sum = 0;
    for (const UColumn* each : columns) {
        if (each->isVisible()) sum += each->getWidth();
        if (sum > newLeft) break;
        ++drop;
    }
    if (drop == from) return;
    const int last = std::min(std::max(from, drop), static_cast<int>(columns.size()) - 1);
    for (int i = std::min(from, drop); i <= last; ++i) {
        if (!columns[static_cast<std::size_t>(i)]->isMovable()) return;
    }
    columnList->moveColumn(from, drop > from ? drop - 1 : drop);
    columnList->announceChange(0);
}

// ---- The show/hide menu ----------------------------------------------------------------

int UColumnView::fillContextMenu(std::vector<MenuItem>& items) const {
    int hideable = 0;
    for (const UColumn* column : columnsOf(columnList)) {
        if (!column->isHideable()) continue;
        items.push_back({ column->getDisplayTitle(), firstColumnCommand + column->getId(), column->isVisible() });
        ++hideable;
    }
    if (hideable == 0) return menuEmpty;
    if (hideable > 1) {
        items.push_back({ separatorTitle, 0, false });
        items.push_back({ getTranslatedString(&showAllText), showAllCommand, false });
        items.push_back({ getTranslatedString(&hideAllText), hideAllCommand, false });
    }
    return menuFilled;
}

int UColumnView::handleMessage(FMessage* message) {
    if (message->isId(UContextMenu::contextMenuMessage)) return answerContextMenu(message);
    if (!message->isId(UController::menuChosenMessage) || !columnList) return UView::handleMessage(message);
    const int command = message->getIntAttribute(UController::tagAttribute);
    const UColumn* column = columnList->findColumn(command - firstColumnCommand);
    const bool checked = column && column->isVisible();
    return menuCommand(command, column ? &checked : nullptr);
}

// A menu that does not come as a context menu is cancelled, as views agree.
int UColumnView::answerContextMenu(FMessage* message) {
    auto* menu = dynamic_cast<UContextMenu*>(message->getObjectAttribute(UContextMenu::contextMenuAttribute));
    if (!menu) return -1;
    std::vector<MenuItem> items;
    const int answer = fillContextMenu(items);
    for (const MenuItem& entry : items) {
        UMenuItem* item = menu->addItem(entry.title.getChars(), entry.command, this);
        if (item && entry.checked) item->setChecked(true);
    }
    return answer;
}

int UColumnView::menuCommand(int command, const bool* itemChecked) {
    if (!columnList) return 0;
    if (command == showAllCommand || command == hideAllCommand) {
        int ids = 0;
        for (const UColumn* column : columnsOf(columnList)) ids = std::max(ids, column->getId() + 1);
        CmBitSet bits(ids);
        if (command == showAllCommand) {
            for (int id = 0; id < ids; ++id) bits.set(id);
        }
        columnList->applyVisibility(bits);
        return 1;
    }
    const int id = command - firstColumnCommand;
    if (id < 0 || id >= columnList->getColumnCount()) return 0;
    if (itemChecked && columnList->findColumn(id)) columnList->setColumnVisible(id, !*itemChecked);
    return 1;
}

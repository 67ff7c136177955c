#include "timeedit/PTimeView.h"

#include "collect/CmArray.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "graphed/GAction.h"
#include "graphed/GEditor.h"
#include "gui/application/UController.h"
#include "gui/dragdrop/UDragPack.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UOffscreen.h"
#include "gui/drawing/UPen.h"
#include "gui/drawing/UPhysicalDrawDevice.h"
#include "gui/drawing/UScheme.h"
#include "gui/grid/UScale.h"
#include "gui/values/UIntValue.h"
#include "gui/views/UScrollView.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "storage/FDefaultPool.h"
#include "timeedit/PRangeSelection.h"
#include "timeedit/PTimeEditor.h"
#include "timeedit/PTimeScale.h"
#include "transport/TTime.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(PTimeView, GViewer, 0)

namespace {

UBrush schemeBrush(int index) {
    UScheme* scheme = UScheme::getCurrent();
    return scheme ? scheme->getBrush(index) : UBrush();
}

PRangeSelection* asRange(GSelection* selection) {
    return selection && selection->isKindOf("PRangeSelection") ? static_cast<PRangeSelection*>(selection) : nullptr;
}

// Every time view of every window, for a change of the cursor width.
void invalidateAllTimeViews() {
    UDesktop* desktop = UDesktop::get();
    if (!desktop) return;
    CmArray views;
    desktop->collectSubviewsOfClass("PTimeView", &views);
    for (int index = 0; index < views.getCount(); ++index) static_cast<UView*>(views.at(index))->invalidate();
}

}  // namespace

PTimeView::PTimeView() : background(schemeBrush(backgroundBrushIndex)) {
}

PTimeView::PTimeView(const URect& frame, CmObject* model)
    : GViewer(frame, model), background(schemeBrush(backgroundBrushIndex)) {
}

PTimeView::~PTimeView() {
    setVerticalScale(nullptr);
    setTimeScale(nullptr);
}

// ---- Scales and time -------------------------------------------------------------------

bool PTimeView::getStartTime(TTime& out) {
    out.assign(TTime());
    return false;
}

bool PTimeView::getEndTime(TTime& out) {
    out.assign(TTime(TTimeDomain(), defaultEndSeconds));
    return false;
}

bool PTimeView::setVerticalScale(UScale* scale) {
    if (verticalScale) {
        verticalScale->removeDependent(this);
        verticalScale->release();
    }
    verticalScale = scale;
    if (verticalScale) {
        verticalScale->addDependent(this);
        verticalScale->retain();
    }
    return true;
}

bool PTimeView::setTimeScale(PTimeScale* scale) {
    if (scale) scale->retain();
    timeScale.reset(scale);
    return true;
}

void PTimeView::timeToPixel(const TTime& time, std::int32_t& column) const {
    timeScale->timeToPixel(time, column);
}

void PTimeView::pixelToTime(std::int32_t column, TTime& out) const {
    timeScale->pixelToTime(column, out);
}

std::int32_t PTimeView::columnOfSeconds(double seconds) const {
    return timeScale->columnOfSeconds(seconds);
}

bool PTimeView::isLinearInSeconds(double& start, double& secondsPerColumn) const {
    return timeScale && timeScale->isLinearInSeconds(start, secondsPerColumn);
}

double PTimeView::secondsAtColumn(std::int32_t column) const {
    return timeScale->secondsAtColumn(column);
}

bool PTimeView::fitWidthToTimeRange() {
    if (!timeScale) return false;
    TTime start;
    TTime end;
    const bool hasStart = getStartTime(start);
    const bool hasEnd = getEndTime(end);
    if (!hasStart || !hasEnd) return false;
    std::int32_t x0 = 0;
    std::int32_t x1 = 0;
    timeToPixel(start, x0);
    timeToPixel(end, x1);
    URect fitted(getFrame());
    fitted.right = static_cast<int>(std::clamp<long long>(static_cast<long long>(fitted.left) + x1 - x0,
                                                          PTimeScale::minColumn, PTimeScale::maxColumn));
    if (fitted.equals(getFrame())) return false;
    if (UView* superview = getSuperview())
        superview->setSubviewFrame(this, fitted, true);
    else
        setFrame(fitted, true);
    return true;
}

bool PTimeView::setViewTag(std::int32_t tag) {
    viewTag = tag;
    return true;
}

PTimeEditor* PTimeView::getTimeEditor() const {
    GEditor* editor = getEditor();
    return editor && editor->isKindOf("PTimeEditor") ? static_cast<PTimeEditor*>(editor) : nullptr;
}

bool PTimeView::isSnapOn() const {
    PTimeEditor* editor = getTimeEditor();
    return editor && editor->isSnapOn();
}

bool PTimeView::snapTime(TTime& time, std::int32_t, CmObject*) {
    if (!timeScale || !isSnapOn()) return true;
    return timeScale->snapToSnapValue(time, PTimeScale::snapNearest);
}

bool PTimeView::constrainPoint(UPoint& point, CmObject*) {
    if (timeScale && isSnapOn()) timeScale->snapColumn(point.x, PTimeScale::snapNearest);
    if (verticalScale) {
        int row = 0;
        verticalScale->getItemAt(verticalScale->toUnits(point.y), row);
        int units = 0;
        verticalScale->getItemEnd(row, units);
        point.y = verticalScale->toPixels(units);
    }
    return true;
}

// ---- Grid, background and cursor -------------------------------------------------------

bool PTimeView::drawGrid(UDrawPort& port, const URect& rect) {
    if (timeScale) timeScale->drawGrid(port, rect, minimumGridKind);
    return true;
}

bool PTimeView::drawBackground(UDrawPort& port, const URect& rect) {
    port.setBrush(background);
    port.fillRect(rect);
    PRangeSelection* range = asRange(getSelection());
    if (!range) return false;
    range->draw(port, rect, UColor::fromRgb(rangeSelectionRgb));
    return true;
}

bool PTimeView::hasDrawDevice() {
    UDrawDevice* device = getDrawDevice();
    if (!device) return false;
    device->release();
    return true;
}

void PTimeView::setCursorVisible(bool on) {
    setViewerFlags(on ? (getViewerFlags() | cursorShownFlag) : (getViewerFlags() & ~cursorShownFlag));
}

void PTimeView::cursorStrip(int x, int& left, int& right) {
    left = x - cursorWidth / 2;
    right = x + (cursorWidth + 1) / 2;
}

void PTimeView::invertStrip(int x, const URect& within) {
    int left = 0;
    int right = 0;
    cursorStrip(x, left, right);
    URect strip(left, 0, right, getHeight());
    strip.intersect(within);
    if (strip.isEmpty() || !hasDrawDevice()) return;
    UDrawPort port(this);
    port.invertRect(strip);
}

void PTimeView::drawCursor(const URect& updateRect, int x) {
    if (!isCursorVisible()) return;
    invertStrip(x, updateRect);
}

void PTimeView::setCursorPosition(int x, bool redraw) {
    if (!redraw || !isCursorVisible()) {
        cursorPosition = x;
        return;
    }
    URect visible;
    if (getVisibleClientRect(visible) && !isUpdateDeferred()) {
        invertStrip(x, visible);
        invertStrip(cursorPosition, visible);
    }
    cursorPosition = x;
    selectEventsUnderCursor(x, false);
}

void PTimeView::selectEventsUnderCursor(int x, bool force) {
    GSelection* selection = getSelection();
    if (!force) {
        if (!(getViewerFlags() & autoSelectAllowedFlag) || !autoSelect) return;
        if (!selection || selection->getKind() != GSelection::listKind) return;
        PTimeEditor* editor = getTimeEditor();
        if (getMouseButtons() != 0 && editor && !(editor->getStateFlags() & PTimeEditor::forceShowFlag)) return;
    }
    if (!selection) return;
    CmArray touched;
    collectObjectsInRect(URect(x, 0, x, getHeight()), touched);
    if (touched.isEmpty() || selection->includes(touched.at(0))) return;
    selection->setNotify(false);
    if (!isUpdateDeferred()) hideSelection(selection);
    selection->removeAll();
    selection->add(touched.at(0));
    if (!isUpdateDeferred()) showSelection(selection);
    selection->setNotify(true);
}

// ---- Range selection -------------------------------------------------------------------

PRangeSelection* PTimeView::getRangeSelection() {
    return asRange(getSelection());
}

bool PTimeView::getSelectionRect(GSelection* selection, URect& out) {
    PRangeSelection* range = asRange(selection ? selection : getSelection());
    if (!range) return false;
    out = URect();
    if (range->isEmpty()) return true;
    range->getRect(out);
    if (out.left == out.right && range->getCount() == PRangeSelection::pointRange) out.right = out.left + 1;
    return true;
}

bool PTimeView::hideSelection(GSelection* selection) {
    PRangeSelection* range = asRange(selection ? selection : getSelection());
    if (!range) return false;
    if (range->isEmpty()) return true;
    range->setFlag(PRangeSelection::shownFlag, false);
    URect area;
    getSelectionRect(range, area);
    URect visible;
    if (getVisibleClientRect(visible) && area.intersect(visible) && !area.isEmpty()) redrawRect(area);
    return true;
}

bool PTimeView::showSelection(GSelection* selection) {
    PRangeSelection* range = asRange(selection ? selection : getSelection());
    if (!range) return false;
    if (range->isEmpty()) return true;
    range->setFlag(PRangeSelection::shownFlag, true);
    if (painting) return true;
    URect area;
    getSelectionRect(nullptr, area);
    URect visible;
    if (getVisibleClientRect(visible) && area.intersect(visible) && !area.isEmpty()) redrawRect(area);
    return true;
}

bool PTimeView::getRangeSelectionRect(URect& out) {
    out = rangeSelectionRect;
    PRangeSelection* range = getRangeSelection();
    if (!range) return false;
    if (!range->getVerticalScale()) out.bottom = out.top + getHeight();
    return range->isShown();
}

bool PTimeView::setRangeSelectionRect(const URect& rect) {
    rangeSelectionRect = rect;
    return true;
}

bool PTimeView::collectObjectsInRangeSelection(CmContainer& objects) {
    PRangeSelection* range = getRangeSelection();
    if (!range || range->isEmpty()) return false;
    URect rect;
    range->getRect(rect);
    rect.bottom -= 1;
    return collectObjectsInRect(rect, objects);
}

// ---- Painting --------------------------------------------------------------------------

void PTimeView::paintInto(UDrawPort& port, const URect& updateRect) {
    port.setBrush(background);
    port.fillRect(updateRect);
    drawGrid(port, updateRect);
    UView::drawSubviews(updateRect);
    painting = true;
    showSelection(getSelection());
    painting = false;
    drawCursor(updateRect, cursorPosition);
}

bool PTimeView::drawSubviews(const URect& updateRect) {
    if (!hasDrawDevice()) return false;
    UDrawPort port(this);
    port.setClipRect(updateRect);
    paintInto(port, updateRect);
    return true;
}

bool PTimeView::redrawRect(const URect& rect) {
    if (!isVisible()) return true;
    if (isUpdateDeferred()) return invalidateRect(rect);
    URect area(rect);
    URect visible;
    if (!getVisibleClientRect(visible) || !area.intersect(visible) || area.isEmpty()) return true;
    // Through drawSubviews, so that views which paint more (their range
    // selection, their events) repaint as they paint.
    if (paintOffscreen(area)) return true;
    drawSubviews(area);
    return true;
}

// The view paints whole into the shared buffer and the buffer is copied to
// the window in one step, so the grid and the cursor never flicker.
bool PTimeView::paintOffscreen(const URect& rect) {
    UWindow* window = getWindow();
    if (!window) return false;
    UOffscreen offscreen(this, rect);
    if (!offscreen.prepare()) return false;
    drawSubviews(rect);
    return offscreen.copyToWindow(window);
}

void drawSeparator(UDrawPort& port, const URect& rect) {
    static constexpr int colours[] { 4, 14, 14, 0 };
    UScheme* scheme = UScheme::getCurrent();
    for (int line = 0; line < 4; ++line) {
        port.setPen(scheme ? UPen(scheme->getColor(colours[line])) : UPen());
        port.moveTo(UPoint(rect.left + line, rect.top));
        port.lineTo(UPoint(rect.left + line, rect.bottom - 1));
    }
}

// ---- Settings --------------------------------------------------------------------------

void PTimeView::loadPreferences() {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    if (!defaults) return;
    std::int32_t value = autoSelect ? 1 : 0;
    if (defaults->readInt(preferenceSection, autoSelectKey, value)) autoSelect = value != 0;
    value = locateOnClick ? 1 : 0;
    if (defaults->readInt(preferenceSection, locateOnClickKey, value)) locateOnClick = value != 0;
    value = cursorWidth;
    if (defaults->readInt(preferenceSection, cursorWidthKey, value)) setCursorWidth(value);
}

void PTimeView::savePreferences() {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    if (!defaults) return;
    defaults->setInt(preferenceSection, autoSelectKey, autoSelect ? 1 : 0);
    defaults->setInt(preferenceSection, locateOnClickKey, locateOnClick ? 1 : 0);
    defaults->setInt(preferenceSection, cursorWidthKey, cursorWidth);
}

void PTimeView::setCursorWidth(int width) {
    width = std::clamp(width, minCursorWidth, maxCursorWidth);
    if (width == cursorWidth) return;
    cursorWidth = width;
    invalidateAllTimeViews();
}

#include "timeedit/PRangeSelection.h"

#include "collect/CmIterator.h"
#include "collect/FClass.h"
#include "gui/drawing/UBrush.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/geometry/URect.h"
#include "gui/grid/UScale.h"
#include "timeedit/PRangeSelectionView.h"
#include "timeedit/PTimeView.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

TARVEX_DEFINE_CLASS(PRangeSelection, GSelection, 0)

namespace {

// One registration; the serial tells a pair apart from a later one of the same two objects.
struct ListenerPair {
    PRangeSelection* selection { nullptr };
    CmObject* listener { nullptr };
    std::uint64_t serial { 0 };
};

std::vector<ListenerPair>& listenerRegistry() {
    static std::vector<ListenerPair> registry;
    return registry;
}

std::uint64_t nextSerial { 1 };

bool isRegistered(std::uint64_t serial) {
    const auto& registry = listenerRegistry();
    return std::any_of(registry.begin(), registry.end(),
                       [&](const ListenerPair& pair) { return pair.serial == serial; });
}

}  // namespace

PRangeSelection::PRangeSelection() = default;

PRangeSelection::PRangeSelection(PTimeView* view, UScale* verticalScale)
    : GSelection(view), view(view), verticalScale(verticalScale), objects(0, viewGrowStep) {
}

PRangeSelection::~PRangeSelection() {
    auto& registry = listenerRegistry();
    for (auto pair = registry.size(); pair-- > 0;)
        if (registry[pair].selection == this) registry.erase(registry.begin() + static_cast<std::ptrdiff_t>(pair));
}

CmObject* PRangeSelection::clone() const {
    auto* copy = new PRangeSelection(view, verticalScale);
    copy->flags = flags;
    copy->start = start;
    copy->end = end;
    copy->rows = rows;
    copy->state = state;
    copy->setOwnership(getOwnership());
    for (int index = 0; index < objects.getCount(); ++index) copy->objects.add(objects.at(index));
    return copy;
}

// ---- Notification ------------------------------------------------------------------------

void PRangeSelection::changed(FChangeMessage message) {
    invalidateObjects();
    if (!(flags & quietFlag)) callListeners();
    if (isNotifying()) GSelection::changed(message);
}

// A listener may register or deregister others while it is called: the walk
// goes over a copy and skips pairs that were removed meanwhile.
void PRangeSelection::callListeners() {
    const std::vector<ListenerPair> snapshot = listenerRegistry();
    for (const ListenerPair& pair : snapshot)
        if (pair.selection == this && isRegistered(pair.serial)) pair.listener->update(this, selectionChanged);
}

void PRangeSelection::addListener(PRangeSelection* selection, CmObject* listener) {
    if (!selection || !listener) return;
    listenerRegistry().push_back({ selection, listener, nextSerial++ });
}

void PRangeSelection::removeListener(PRangeSelection* selection, CmObject* listener) {
    auto& registry = listenerRegistry();
    auto found = std::find_if(registry.begin(), registry.end(), [&](const ListenerPair& pair) {
        return pair.selection == selection && pair.listener == listener;
    });
    if (found != registry.end()) registry.erase(found);
}

void PRangeSelection::removeAll() {
    if (state == noRange) return;
    state = noRange;
    changed(selectionChanged);
}

// ---- Times -------------------------------------------------------------------------------

void PRangeSelection::updateState() {
    if (start.getValue() == 0.0 && end.getValue() == 0.0)
        state = noRange;
    else
        state = end.isEqual(start) ? pointRange : spanRange;
}

void PRangeSelection::timesChanged() {
    updateState();
    changed(selectionChanged);
}

void PRangeSelection::setTimeDomain(const TTimeDomain& domain) {
    start.setDomain(domain);
    end.setDomain(domain);
}

void PRangeSelection::setStart(const TTime& time) {
    start.assign(time);
    if (start.isGreater(end)) end.assign(start);
    timesChanged();
}

void PRangeSelection::setEnd(const TTime& time) {
    end.assign(time);
    if (end.isLess(start)) start.assign(end);
    timesChanged();
}

void PRangeSelection::setRange(const TTime& first, const TTime& second) {
    const bool ordered = first.isLessOrEqual(second);
    start.assign(ordered ? first : second);
    end.assign(ordered ? second : first);
    timesChanged();
}

void PRangeSelection::setRangeAndRows(const TTime& first, const TTime& second, int firstRow, int lastRow) {
    selectRowSpan(firstRow, lastRow);
    setRange(first, second);
}

void PRangeSelection::extendRange(const TTime& first, const TTime& second) {
    if (state == noRange) {
        start.assign(first);
        end.assign(second);
    } else {
        if (first.isLess(start)) start.assign(first);
        if (second.isGreater(end)) end.assign(second);
    }
    timesChanged();
}

void PRangeSelection::assign(const PRangeSelection& other) {
    start.assign(other.start);
    end.assign(other.end);
    rows = other.rows;
    timesChanged();
}

void PRangeSelection::swapWith(PRangeSelection& other) {
    std::swap(view, other.view);
    std::swap(flags, other.flags);
    std::swap(start, other.start);
    std::swap(end, other.end);
    std::swap(verticalScale, other.verticalScale);
    std::swap(rows, other.rows);
    std::swap(state, other.state);
    const Ownership mine = getOwnership();
    setOwnership(other.getOwnership());
    other.setOwnership(mine);
    CmArray kept(0, factoryGrowStep);
    for (int index = 0; index < objects.getCount(); ++index) kept.add(objects.at(index));
    objects.removeAll();
    for (int index = 0; index < other.objects.getCount(); ++index) objects.add(other.objects.at(index));
    other.objects.removeAll();
    for (int index = 0; index < kept.getCount(); ++index) other.objects.add(kept.at(index));
}

void PRangeSelection::setStartPixel(int x) {
    TTime time;
    timeAt(std::max(x, 0), time);
    setStart(time);
}

void PRangeSelection::setEndPixel(int x) {
    TTime time;
    timeAt(std::min(x, viewWidth()), time);
    setEnd(time);
}

void PRangeSelection::setPixelRange(int x1, int x2) {
    x1 = std::max(x1, 0);
    x2 = std::min(x2, viewWidth());
    TTime first;
    TTime second;
    timeAt(std::min(x1, x2), first);
    timeAt(std::max(x1, x2), second);
    start.assign(first);
    end.assign(second);
    timesChanged();
}

void PRangeSelection::setRect(const URect& rect) {
    if (verticalScale && !(flags & allRowsFlag)) selectRowSpan(rowAtPixel(rect.top), rowAtPixel(rect.bottom));
    setPixelRange(rect.left, rect.right);
}

// ---- Rows --------------------------------------------------------------------------------

int PRangeSelection::getRowCount() const {
    return verticalScale ? verticalScale->getCount() : rows.getSize();
}

int PRangeSelection::getFirstRow() const {
    if (verticalScale && (flags & allRowsFlag)) return 0;
    return rows.firstSet();
}

int PRangeSelection::getLastRow() const {
    if (verticalScale && (flags & allRowsFlag)) return verticalScale->getCount() - 1;
    return rows.lastSet();
}

void PRangeSelection::getRowRange(int& first, int& last) const {
    first = rows.firstSet();
    last = rows.lastSet();
}

bool PRangeSelection::isRowSelected(int row) const {
    return (flags & allRowsFlag) || (row >= 0 && row < rows.getSize() && rows.test(row));
}

bool PRangeSelection::isRowSelectedAtPixel(int y) const {
    return !verticalScale || isRowSelected(rowAtPixel(y));
}

int PRangeSelection::rowAtPixel(int y) const {
    if (!verticalScale) return 0;
    int row = 0;
    verticalScale->getItemAt(verticalScale->toUnits(y), row);
    return row;
}

void PRangeSelection::selectRow(int row) {
    if (!verticalScale) return;
    rows.set(std::min(row, verticalScale->getCount() - 1));
}

void PRangeSelection::deselectRow(int row) {
    if (row >= 0 && row < rows.getSize()) rows.clear(row);
}

void PRangeSelection::selectRowSpan(int first, int last) {
    rows.clearAll();
    const int from = std::max(first, 0);
    const int to = std::max(first, last);
    for (int row = from; row <= to; ++row) rows.set(row);
}

bool PRangeSelection::setRows(int first, int last) {
    selectRowSpan(first, last);
    changed(selectionChanged);
    return true;
}

void PRangeSelection::setFirstRow(int row) {
    selectRowSpan(row, std::max(row, getLastRow()));
    changed(selectionChanged);
}

void PRangeSelection::setLastRow(int row) {
    selectRowSpan(std::min(row, getFirstRow()), row);
    changed(selectionChanged);
}

bool PRangeSelection::shiftRows(int delta) {
    if (delta == 0) return true;
    const int count = getRowCount();
    if (count <= 1) return false;
    if (delta < 0 && isRowSelected(0)) return false;
    if (delta > 0 && isRowSelected(count - 1)) return false;
    CmBitSet moved(count);
    for (int row = 0; row < count; ++row) {
        if (!rows.getSize() || row >= rows.getSize() || !rows.test(row)) continue;
        const int target = row + delta;
        if (target >= 0 && target < count) moved.set(target);
    }
    rows = moved;
    changed(selectionChanged);
    return true;
}

bool PRangeSelection::areRowsContiguous() const {
    if (flags & allRowsFlag) return true;
    const int first = rows.firstSet();
    const int last = rows.lastSet();
    if (first < 0 || first == last) return true;
    for (int row = first; row <= last; ++row)
        if (!rows.test(row)) return false;
    return true;
}

// ---- Geometry ----------------------------------------------------------------------------

int PRangeSelection::pixelOf(const TTime& time) const {
    std::int32_t column = 0;
    if (view && view->getTimeScale()) view->timeToPixel(time, column);
    return column;
}

void PRangeSelection::timeAt(int x, TTime& out) const {
    if (view && view->getTimeScale()) view->pixelToTime(x, out);
}

int PRangeSelection::viewWidth() const {
    return view ? view->getWidth() : 0;
}

int PRangeSelection::viewHeight() const {
    return view ? view->getHeight() : 0;
}

int PRangeSelection::rowTop(int row) const {
    int units = 0;
    verticalScale->getItemEnd(row, units);
    return verticalScale->toPixels(units);
}

bool PRangeSelection::getPixelRange(int& left, int& right) const {
    if (state == noRange) return false;
    left = pixelOf(start);
    right = pixelOf(end);
    return true;
}

int PRangeSelection::getStartPixel() const {
    return pixelOf(start);
}

int PRangeSelection::getEndPixel() const {
    return pixelOf(end);
}

int PRangeSelection::getTopPixel() const {
    if (!verticalScale || (flags & allRowsFlag)) return 0;
    return rowTop(std::max(getFirstRow(), 0));
}

int PRangeSelection::getBottomPixel() const {
    if (!verticalScale || (flags & allRowsFlag)) return viewHeight();
    return rowTop(std::max(getLastRow(), 0) + 1);
}

void PRangeSelection::getRowPixelRange(int row, int& top, int& bottom) const {
    if (!verticalScale) return;
    top = rowTop(row);
    bottom = rowTop(row + 1);
}

bool PRangeSelection::getRect(URect& rect) const {
    rect = URect();
    int left = 0;
    int right = 0;
    if (!getPixelRange(left, right)) return false;
    rect = URect(left, getTopPixel(), right, getBottomPixel());
    return true;
}

// ---- Objects and drawing -----------------------------------------------------------------

void PRangeSelection::setCollectObjects(bool on) {
    if (on == ((flags & collectObjectsFlag) != 0)) return;
    invalidateObjects();
    setFlag(collectObjectsFlag, on);
}

void PRangeSelection::invalidateObjects() {
    flags &= ~objectsValidFlag;
    objects.removeAll();
}

CmArray* PRangeSelection::getObjects() {
    if (!(flags & collectObjectsFlag)) return nullptr;
    if (!(flags & objectsValidFlag)) {
        objects.removeAll();
        if (state != noRange && view) view->collectObjectsInRangeSelection(objects);
        flags |= objectsValidFlag;
    }
    return &objects;
}

std::unique_ptr<CmIterator> PRangeSelection::createIterator() const {
    CmArray* collected = const_cast<PRangeSelection*>(this)->getObjects();
    return collected ? collected->createIterator() : nullptr;
}

void PRangeSelection::draw(UDrawPort& port, const URect& clipRect, const UColor& color) {
    if (!(flags & shownFlag)) return;
    URect rect(0, clipRect.top, 0, clipRect.bottom);
    if (!getPixelRange(rect.left, rect.right)) return;
    if (rect.left == rect.right) rect.right = rect.left + 1;
    const bool rowed = verticalScale && !(flags & allRowsFlag);
    if (rowed) {
        rect.top = getTopPixel();
        rect.bottom = getBottomPixel();
    }
    if (view) view->setRangeSelectionRect(rect);
    rect.intersect(clipRect);
    if (rect.isEmpty()) return;
    port.setBrush(UBrush(color));
    if (!rowed || areRowsContiguous()) return port.fillRect(rect);
    for (int row = getFirstRow(); row <= getLastRow(); ++row) {
        if (!isRowSelected(row)) continue;
        URect band(rect.left, 0, rect.right, 0);
        getRowPixelRange(row, band.top, band.bottom);
        band.intersect(clipRect);
        if (!band.isEmpty()) port.fillRect(band);
    }
}

UView* PRangeSelection::createInfoView(const URect& frame, double offsetSeconds) {
    return new PRangeSelectionView(frame, this, offsetSeconds);
}

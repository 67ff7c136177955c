#include "graphed/GFolderViewer.h"

#include "collect/FClass.h"
#include "graphed/GTreeEntry.h"
#include "graphed/GTreeInformer.h"
#include "graphed/GTreeIterator.h"
#include "graphed/GTreeSelection.h"
#include "graphed/GTreeStyle.h"
#include "graphed/GTreeViewer.h"
#include "gui/application/UController.h"
#include "gui/application/UKeyCode.h"
#include "gui/drawing/UBrush.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UPen.h"
#include "gui/grid/UColumn.h"
#include "gui/grid/UColumnList.h"
#include "gui/windows/UWindow.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(GFolderViewer, GTreeViewerBase, 0)

namespace {

constexpr int flatWalk { 33 };

}  // namespace

GFolderViewer::GFolderViewer(const URect& frame, GTreeViewer* viewer)
    : GTreeViewerBase(frame, viewer ? viewer->getInformer() : nullptr) {
    if (viewer) {
        viewer->retain();
        treeViewer.reset(viewer);
        viewer->addDependent(this);
    }
    setFlag(severalSelectedFlag, true);
}

GFolderViewer::~GFolderViewer() {
    if (treeViewer) treeViewer->removeDependent(this);
}

GTreeEntry* GFolderViewer::getShownFolder() const {
    return treeViewer ? treeViewer->getShownFolder() : nullptr;
}

std::unique_ptr<GTreeIterator> GFolderViewer::createRowIterator() const {
    GTreeEntry* folder = getShownFolder();
    if (!folder || !getTree()) return nullptr;
    return std::make_unique<GTreeIterator>(getTree(), folder, flatWalk);
}

int GFolderViewer::getRowCount() const {
    GTreeEntry* folder = getShownFolder();
    return folder ? folder->countChildren(false) : 0;
}

bool GFolderViewer::getRowRect(GTreeRow& row, URect& out) {
    if (!resolveRow(row)) return false;
    const int top = rowTop(row.number);
    UColumnList* list = getColumns();
    int left = 0;
    int right = 0;
    if (list && list->getVisibleColumnCount() >= 2 && list->getColumnRangeAt(0, left, right)) {
        out = URect(left + titleInset, top, right, top + rowHeight);
        return true;
    }
    const int width = entryIconWidth(row.entry) +
                      (titleWidth(row.entry) > 0 ? titleWidth(row.entry) + titleExtra - titlePadding : titleInset);
    out = URect(titleInset, top, width, top + rowHeight);
    return true;
}

bool GFolderViewer::widenColumnsToFit(int widest) {
    UColumnList* list = getColumns();
    GTreeInformer* treeInformer = getInformer();
    if (!list || !treeInformer || list->getVisibleColumnCount() < 2) return false;
    bool widened = false;
    for (int position = 0; position < list->getVisibleColumnCount(); ++position) {
        UColumn* column = list->getVisibleColumnAt(position);
        int needed = 0;
        for (std::unique_ptr<GTreeIterator> walk = createRowIterator(); walk && !walk->isDone();) {
            GTreeEntry* entry = walk->next();
            const int text = treeInformer->cellTextWidth(entry, column->getId());
            if (column->getId() != 0) {
                needed = std::max(needed, text);
                continue;
            }
            // The title cell, as drawColumnCell lays it out: inset, icon, margin, then the text.
            const int title = text > 0 ? text + textMargin : titleWidth(entry) - titlePadding + 2 * textMargin;
            needed = std::max(needed, titleInset + entryIconWidth(entry) + title);
        }
        needed = std::min(needed, widest);
        if (needed <= column->getWidth()) continue;
        column->setWidth(needed);
        widened = true;
    }
    if (widened) list->announceChange(0);
    return widened;
}

bool GFolderViewer::getContentSize(URect& out) {
    int width = 0;
    int rows = 0;
    for (std::unique_ptr<GTreeIterator> walk = createRowIterator(); walk && !walk->isDone(); ++rows) {
        GTreeEntry* entry = walk->next();
        const int title = titleWidth(entry);
        width = std::max(width, entryIconWidth(entry) + (title > 0 ? title - titlePadding + titleExtra : titleInset));
    }
    out = URect(width, rows * rowHeight + 12);
    return true;
}

GTreeEntry* GFolderViewer::getDropTarget() {
    GTreeEntry* target = getInformer() ? getInformer()->getDropTarget() : nullptr;
    if (target && getTree() && target != getTree()->getRoot()) return target;
    return getShownFolder();
}

bool GFolderViewer::selectParentFolder() {
    return treeViewer && treeViewer->selectParentFolder();
}

void GFolderViewer::openFolder(GTreeEntry* entry) {
    if (!treeViewer || !entry || !getTree()) return;
    GTreeEntry* parent = entry->getParent();
    if (parent && !parent->hasFlag(GTreeEntry::expandedFlag)) {
        getTree()->setExpanded(parent, true);
        treeViewer->updateScrollRange();
        treeViewer->invalidate();
    }
    GTreeRow row = treeViewer->rowOf(entry);
    if (row.entry) treeViewer->selectAndReveal(row);
}

// ---- Selection and drawing -----------------------------------------------------------------

void GFolderViewer::selectRow(GTreeRow& row, const URect&, bool exclusive) {
    if (!resolveRow(row)) return;
    GTreeSelection* selection = getTreeSelection();
    if (exclusive) {
        if (selection->getCount() == 1 && selection->containsEntry(row.entry)) {
            setFocusField(row.entry);
            redrawRow(row, true, false);
            return;
        }
        emptySelection();
        setFocusField(row.entry);
    }
    if (selection->add(row.entry) && isInWindow()) redrawRow(row, true, false);
}

void GFolderViewer::deselectRow(GTreeRow& row, const URect&) {
    if (!resolveRow(row)) return;
    getTreeSelection()->removeObject(row.entry);
    redrawRow(row, true, true);
}

void GFolderViewer::redrawRow(GTreeRow& row, bool, bool) {
    if (!resolveRow(row)) return;
    redrawRect(URect(0, rowTop(row.number), getWidth(), rowTop(row.number) + rowHeight));
}

bool GFolderViewer::drawSubviews(const URect& updateRect) {
    GTreeInformer* treeInformer = getInformer();
    if (treeInformer) {
        UDrawPort port(this);
        port.setBrush(treeInformer->getStyle().getBrush());
        port.fillRect(updateRect);
        drawColumnLines(port, updateRect);
        int number = 0;
        for (std::unique_ptr<GTreeIterator> walk = createRowIterator(); walk && !walk->isDone(); ++number) {
            GTreeEntry* entry = walk->next();
            const int top = rowTop(number);
            if (top > updateRect.bottom) break;
            if (top + rowHeight < updateRect.top) continue;
            drawRow(port, entry, top);
        }
    }
    return GViewer::drawSubviews(updateRect);
}

bool GFolderViewer::hasKeyboardFocus() {
    UWindow* window = getWindow();
    return window && window->getFocusView() == this;
}

// Every visible column draws in its own clipped slice, so a long text never
// runs into the next column.
void GFolderViewer::drawRow(UDrawPort& port, GTreeEntry* entry, int top) {
    const URect band(0, top, getWidth(), top + rowHeight);
    const GTreeStyle& style = getInformer()->getStyle();
    const bool selected = getTreeSelection()->containsEntry(entry);
    if (selected) {
        port.setBrush(UBrush(style.selectionColor));
        port.fillRect(band);
    }
    UColumnList* list = getColumns();
    if (!list || list->getVisibleColumnCount() < 2) {
        drawRowWithoutColumns(port, entry, band, selected);
        return;
    }
    const bool focusRow = entry == getFocus() && hasKeyboardFocus();
    URect remembered;
    port.getClipRect(&remembered);
    int left = 0;
    for (int position = 0; position < list->getVisibleColumnCount() && left < getWidth(); ++position) {
        const UColumn* column = list->getVisibleColumnAt(position);
        const URect slice(left, top, left + column->getWidth(), band.bottom);
        left = slice.right;
        URect clip = slice;
        if (!clip.intersect(remembered)) continue;
        port.setClipRect(clip);
        // The informer draws its cells in the style's text font: on the selection's ground it
        // must be the selected text colour, or a selected row reads dark on dark.
        GTreeStyle::treeHighlightText = selected;
        drawColumnCell(port, entry, slice, column->getId(), selected);
        GTreeStyle::treeHighlightText = false;
        if (focusRow && column->getId() == getEditColumn()) {
            port.setPen(UPen(style.focusColor));
            port.frameRect(slice);
        }
    }
    port.setClipRect(remembered);
}

// The title column asks the informer first for an object's entry; when it
// draws the text the viewer adds only the icon.
void GFolderViewer::drawColumnCell(UDrawPort& port, GTreeEntry* entry, const URect& slice, int column, bool selected) {
    GTreeInformer* treeInformer = getInformer();
    if (column != 0) {
        treeInformer->drawCell(entry, port, slice, column);
        return;
    }
    const URect title(slice.left + titleInset, slice.top, slice.right, slice.bottom);
    if (entry->getObject()) {
        const URect text(title.left + entryIconWidth(entry) + textMargin, title.top, title.right, title.bottom);
        if (treeInformer->drawCell(entry, port, text, 0)) {
            drawEntryIcon(port, title, entry);
            return;
        }
    }
    drawEntry(port, title, entry, !selected, false);
}

void GFolderViewer::drawRowWithoutColumns(UDrawPort& port, GTreeEntry* entry, const URect& band, bool selected) {
    const int used = drawEntry(port, URect(titleInset, band.top, band.right, band.bottom), entry, !selected, false);
    if (entry == getFocus() && hasKeyboardFocus()) {
        port.setPen(UPen(getInformer()->getStyle().focusColor));
        port.frameRect(band);
    }
    const URect after(titleInset + used + titleAfter, band.top, band.right, band.bottom);
    if (!after.isEmpty()) getInformer()->drawCell(entry, port, after, -1);
}

// ---- Mouse ---------------------------------------------------------------------------------

URect GFolderViewer::grabArea(GTreeEntry* entry, const URect& rowRect) const {
    if (hasFlag(rowWidePressFlag)) return URect(0, 0, getWidth(), getHeight());
    if (!isRenameEnabled()) return rowRect;
    return URect(rowRect.left, rowRect.top, rowRect.left + entryIconWidth(entry), rowRect.bottom);
}

bool GFolderViewer::mouseDown(const UPoint& point) {
    if (GViewer::mouseDown(point)) return true;
    endEdit();
    UController* controller = UController::get();
    const int modifiers = controller ? controller->getModifiers() : 0;
    if (modifiers & (UController::shiftBit | UController::controlBit)) {
        trackSelection(point);
        return true;
    }
    GTreeRow row = rowNumbered(rowAt(point.y));
    URect rowRect;
    const bool inGrab = row.entry && getRowRect(row, rowRect) && grabArea(row.entry, rowRect).contains(point);
    const bool wasSelected = row.entry && getTreeSelection()->containsEntry(row.entry);
    if (inGrab && row.entry->hasFlag(GTreeEntry::movableFlag) && isMoveEnabled()) {
        if (!wasSelected) selectRow(row, rowRect, true);
        if (pressForDrag(row, point)) return true;
    }
    if (trackSelection(point) || !row.entry) return true;
    if (controller && controller->isDoubleClick() && hasFlag(windowDefaultFlag)) {
        sendWindowDefault();
        return true;
    }
    pressCell(row, point, inGrab, wasSelected);
    return true;
}

void GFolderViewer::pressCell(GTreeRow& row, const UPoint& point, bool inGrab, bool wasSelected) {
    UController* controller = UController::get();
    const bool doubleClick = controller && controller->isDoubleClick();
    const bool rowWide = hasFlag(rowWidePressFlag);
    bool doubleOnEntry = false;
    GTreeInformer* treeInformer = getInformer();
    if (treeInformer && !(treeInformer->getFlags() & noCellClicksFlag)) {
        UColumnList* list = getColumns();
        const int column = list ? std::max(0, list->getIdAtX(point.x)) : 0;
        doubleOnEntry = doubleClick && ((column == 0 && inGrab) || rowWide);
        // Selecting may have made the informer fill the folder again: the entry is looked up anew.
        GTreeEntry* parent = row.entry->getParent();
        if (parent && parent->hasFlag(GTreeEntry::filledFlag)) {
            row = rowNumbered(row.number);
            if (!row.entry) return;
        }
        const bool reported = !(rowWide && !doubleOnEntry && !wasSelected);
        if (reported && row.entry->getObject()) {
            setEditEntry(row.entry);
            setEditColumn(column);
            if (treeInformer->clickCell(row.entry, cellRect(row, column), column, this, doubleOnEntry ? 1 : 0)) return;
        }
    }
    URect rowRect;
    if (isRenameEnabled() && !inGrab && getRowRect(row, rowRect)) {
        URect area = rowRect;
        if (const int right = titleColumnRight(); right >= 0 && getColumns()->getVisibleColumnCount() >= 2)
            area.right = right;
        if (area.contains(point) && startRename(row.entry, rowRect)) return;
    }
    if (doubleOnEntry && row.entry->hasFlag(GTreeEntry::mayHaveChildrenFlag)) openFolder(row.entry);
}

URect GFolderViewer::cellRect(GTreeRow& row, int column) {
    URect rect;
    if (!getRowRect(row, rect)) return rect;
    UColumnList* list = getColumns();
    int left = 0;
    int right = 0;
    if (!list || list->getVisibleColumnCount() < 2 || !list->getColumnRange(column, left, right)) return rect;
    if (column == 0) return URect(rect.left + entryIconWidth(row.entry) + textMargin, rect.top, right, rect.bottom);
    return URect(left, rect.top, right, rect.bottom);
}

// ---- Keys and cells ------------------------------------------------------------------------

std::vector<int> GFolderViewer::columnIds() const {
    UColumnList* list = getColumns();
    std::vector<int> ids;
    for (int position = 0; list && position < list->getVisibleColumnCount(); ++position)
        ids.push_back(list->getVisibleColumnAt(position)->getId());
    if (ids.empty()) ids.push_back(0);
    return ids;
}

bool GFolderViewer::offerCell(GTreeRow& row, int column) {
    if (!row.entry) return false;
    if (row.entry != getFocus()) selectAndReveal(row);
    setEditEntry(row.entry);
    setEditColumn(column);
    GTreeInformer* treeInformer = getInformer();
    if (treeInformer && !(treeInformer->getFlags() & noCellClicksFlag) &&
        treeInformer->clickCell(row.entry, cellRect(row, column), column, this, 2)) {
        return true;
    }
    if (column != 0 || !isRenameEnabled()) return false;
    URect rect;
    getRowRect(row, rect);
    rect.left += titleInset;
    return startRename(row.entry, rect);
}

// Each step takes the next cell (the next row's first after a row's last, the
// first row's after the last row's); the walk gives up after one round of
// every cell, so rows that nobody edits cannot keep it going.
bool GFolderViewer::walkCells(bool forward, bool byRow) {
    const int rows = getRowCount();
    const std::vector<int> ids = columnIds();
    const int columns = static_cast<int>(ids.size());
    if (rows == 0 || (rows == 1 && columns == 1)) return false;
    int row = std::max(0, getFocus() ? rowOf(getFocus()).number : 0);
    int position = std::max(0, static_cast<int>(std::find(ids.begin(), ids.end(), getEditColumn()) - ids.begin()));
    if (position >= columns) position = 0;
    const int cells = byRow ? rows : rows * columns;
    for (int step = 0; step < cells; ++step) {
        if (byRow) {
            row = (row + (forward ? 1 : rows - 1)) % rows;
        } else {
            position += forward ? 1 : -1;
            if (position >= columns) {
                position = 0;
                row = (row + 1) % rows;
            } else if (position < 0) {
                position = columns - 1;
                row = (row + rows - 1) % rows;
            }
        }
        GTreeRow target = rowNumbered(row);
        if (offerCell(target, ids[static_cast<std::size_t>(position)])) return true;
    }
    return false;
}

bool GFolderViewer::keyDown(const UKeyCode& key) {
    const std::uint8_t code = key.getCode();
    if (!isEditing()) {
        if (code == UKeyCode::codeTab) return false;
        return GTreeViewerBase::keyDown(key);
    }
    const bool shift = key.hasModifier(UKeyCode::shiftModifier);
    if (code != UKeyCode::codeTab && code != UKeyCode::codeUp && code != UKeyCode::codeDown &&
        code != UKeyCode::codePageUp && code != UKeyCode::codePageDown) {
        return GTreeViewerBase::keyDown(key);
    }
    setFlag(endingEditFlag, true);
    endEdit();
    setFlag(endingEditFlag, false);
    if (code == UKeyCode::codeTab)
        walkCells(!shift, false);
    else if (code == UKeyCode::codeUp || code == UKeyCode::codeDown)
        walkCells(code == UKeyCode::codeDown, true);
    return true;
}

void GFolderViewer::horizontalKey(bool left) {
    if (isEditing() || !getColumns()) return;
    const std::vector<int> ids = columnIds();
    int position = static_cast<int>(std::find(ids.begin(), ids.end(), getEditColumn()) - ids.begin());
    position += left ? -1 : 1;
    const int count = static_cast<int>(ids.size());
    if (position >= 0 && position < count) {
        setEditColumn(ids[static_cast<std::size_t>(position)]);
        if (getFocus()) redrawEntry(getFocus(), true, false);
        return;
    }
    setEditColumn(ids[static_cast<std::size_t>(position < 0 ? count - 1 : 0)]);
    GTreeRow row = rowNumbered((getFocus() ? rowOf(getFocus()).number : 0) + (left ? -1 : 1));
    if (row.entry) selectAndReveal(row);
}

void GFolderViewer::activate() {
    GTreeEntry* entry = getFocus();
    if (!entry) return;
    GTreeInformer* treeInformer = getInformer();
    if (!isEditing() && treeInformer && !(treeInformer->getFlags() & noCellClicksFlag)) {
        GTreeRow row = rowOf(entry);
        if (offerCell(row, getEditColumn())) return;
    }
    if (entry->hasFlag(GTreeEntry::mayHaveChildrenFlag)) openFolder(entry);
}

// ---- News ----------------------------------------------------------------------------------

void GFolderViewer::update(CmObject* sender, FChangeMessage message) {
    if (getColumns() && sender == getColumns() && sortShownFolderByHeader()) return;
    if (treeViewer && sender == treeViewer.get()) {
        getTreeSelection()->removeAll();
        setFocusField(nullptr);
        setEditColumn(0);
        if (GTreeEntry* folder = getShownFolder()) setFocusField(folder->getFirstChild());
        updateScrollRange();
        invalidate();
        changed(1);
        return;
    }
    GTreeViewerBase::update(sender, message);
}

// A second click on the sort column reverses the folder's children as they stand (and the
// sign of its sort state); another column becomes the folder's sort column.
bool GFolderViewer::sortShownFolderByHeader() {
    UColumnList* list = getColumns();
    const std::uint16_t bits = list->getFlags();
    GTreeEntry* folder = getShownFolder();
    GTree* tree = getTree();
    if (!(bits & UColumnList::sortColumnChanged) || folder == nullptr || tree == nullptr) return false;
    if (bits & UColumnList::sortDirectionToggled) {
        folder->reverseChildren();
    } else {
        const int column = list->getSortColumn();
        folder->setSortState(
            static_cast<std::int16_t>((bits & UColumnList::sortDescending) ? -(column + 1) : column + 1));
        folder->sortChildren(tree);
    }
    if (treeViewer) treeViewer->invalidate();
    invalidate();
    return true;
}

void GFolderViewer::entryRefreshed(GTreeEntry* entry, FChangeMessage message) {
    if (entry == getShownFolder()) {
        getTreeSelection()->removeAll();
        setFocusField(nullptr);
        updateScrollRange();
        if (message & repaintMessage) invalidate();
        return;
    }
    GTreeRow row = rowOf(entry);
    if (row.entry && (message & repaintMessage)) redrawRow(row, true, false);
}

URect GFolderViewer::renameRect(GTreeEntry* entry, const URect& rowRect) {
    URect rect = rowRect;
    rect.left += entryIconWidth(entry) + 3;
    return rect;
}

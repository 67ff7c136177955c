#include "graphed/GTreeViewer.h"

#include "collect/FClass.h"
#include "graphed/GTreeEntry.h"
#include "graphed/GTreeInformer.h"
#include "graphed/GTreeIterator.h"
#include "graphed/GTreeSelection.h"
#include "gui/application/UController.h"
#include "gui/drawing/UBrush.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UPen.h"
#include "gui/grid/UColumn.h"
#include "gui/grid/UColumnList.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(GTreeViewer, GTreeViewerBase, 0)

namespace {

// The entry a refresh took out of the selection, to be shown again afterwards;
// one for all tree viewers, taken by the first that hears the next news.
GTreeEntry* rememberedAcrossRefresh { nullptr };

// Walks the rows without the hidden root, adding its level to the depth.
class RowIterator : public GTreeIterator {
public:
    using GTreeIterator::GTreeIterator;
};

int evenDown(int y) {
    return y - (((y % 2) + 2) % 2);
}

}  // namespace

GTreeViewer::GTreeViewer(const URect& frame, GTreeInformer* informer, std::uint32_t viewerOptions)
    : GTreeViewerBase(frame, informer), options(viewerOptions) {
    setFlag(allEntriesFlag | rootShownFlag, true);
    if (options & foldersOnlyOption) setFlag(allEntriesFlag, false);
    if (options & rootHiddenOption) setFlag(rootShownFlag, false);
    setFlag(options & viewerFlagOptions, true);
    if (options & expandedOption) setFlag(allExpandedFlag, true);
    if (options & typeAheadFlag) setTypeAhead(true);
    GTree* tree = getTree();
    if (!tree) return;
    if (options & expandedOption)
        tree->setAllExpanded(true);
    else
        tree->setExpanded(tree->getRoot(), true);
}

bool GTreeViewer::isRow(const GTreeEntry* entry) const {
    return hasFlag(allEntriesFlag) || entry->hasFlag(GTreeEntry::mayHaveChildrenFlag);
}

bool GTreeViewer::entryHasChildren(GTreeEntry* entry) const {
    GTree* tree = getTree();
    return tree && tree->hasChildren(entry, !hasFlag(allEntriesFlag));
}

std::unique_ptr<GTreeIterator> GTreeViewer::createRowIterator() const {
    GTree* tree = getTree();
    if (!tree || !tree->getRoot()) return nullptr;
    const int mode = (options & foldersOnlyOption) ? GTreeIterator::viewerFolders : GTreeIterator::viewerRows;
    auto walk = std::make_unique<RowIterator>(tree, mode);
    if (isRootHidden() && !walk->isDone() && walk->current() == tree->getRoot()) walk->next();
    return walk;
}

int GTreeViewer::getRowCount() const {
    int count = 0;
    for (std::unique_ptr<GTreeIterator> walk = createRowIterator(); walk && !walk->isDone(); walk->next()) ++count;
    return count;
}

bool GTreeViewer::getRowRect(GTreeRow& row, URect& out) {
    if (!resolveRow(row)) return false;
    if (titleWidth(row.entry) == 0) return false;
    const int left = leftEdge(row.depth);
    const int top = rowTop(row.number);
    out = URect(left, top, left + entryIconWidth(row.entry) + titleWidth(row.entry), top + rowHeight);
    return true;
}

bool GTreeViewer::getContentSize(URect& out) {
    int width = 0;
    int rows = 0;
    bool shownSeen = false;
    for (std::unique_ptr<GTreeIterator> walk = createRowIterator(); walk && !walk->isDone(); ++rows) {
        const int depth = walk->getDepth();
        GTreeEntry* entry = walk->next();
        shownSeen = shownSeen || entry == shown;
        width = std::max(width, leftEdge(depth) + entryIconWidth(entry) + titleWidth(entry));
    }
    if (shown && !shownSeen && shown != (getTree() ? getTree()->getRoot() : nullptr)) shown = nullptr;
    out = URect(width, rows * rowHeight + 12);
    return true;
}

URect GTreeViewer::markBox(int x, int y) {
    return URect(x - 19, y + 4, x - 10, y + 13);
}

int GTreeViewer::rowsUnder(GTreeEntry* entry, bool leaveOutLast) const {
    if (!entry || !entry->hasFlag(GTreeEntry::expandedFlag)) return 0;
    if (leaveOutLast && entry->getRowCount() != GTreeEntry::uncountedRows) return entry->getRowCount();
    int count = 0;
    GTreeEntry* lastRow = nullptr;
    for (GTreeEntry* child = entry->getFirstChild(); child; child = child->getNextSibling()) {
        if (isRow(child)) lastRow = child;
    }
    for (GTreeEntry* child = entry->getFirstChild(); child; child = child->getNextSibling()) {
        if (!isRow(child)) continue;
        ++count;
        if (child->isFolder() && !(leaveOutLast && child == lastRow)) count += rowsUnder(child, false);
    }
    if (leaveOutLast) entry->setRowCount(count);
    return count;
}

// ---- Drawing -------------------------------------------------------------------------------

bool GTreeViewer::drawSubviews(const URect& updateRect) {
    GTree* tree = getTree();
    if (tree && getInformer()) {
        UDrawPort port(this);
        port.setBrush(getInformer()->getStyle().getBrush());
        port.fillRect(updateRect);
        drawColumnLines(port, updateRect);
        int number = 0;
        if (isRootHidden() && tree->getRoot()) {
            drawConnectors(port, updateRect, tree->getRoot(), 0, hiddenRootTop);
        }
        for (std::unique_ptr<GTreeIterator> walk = createRowIterator(); walk && !walk->isDone(); ++number) {
            GTreeRow row;
            row.number = number;
            row.depth = walk->getDepth();
            row.entry = walk->next();
            const int top = rowTop(number);
            if (top > updateRect.bottom + drawSlack) break;
            if (top + rowHeight < updateRect.top - drawSlack && row.entry->getRowCount() == 0) continue;
            drawRow(port, updateRect, row, top);
        }
    }
    return GViewer::drawSubviews(updateRect);
}

void GTreeViewer::drawRow(UDrawPort& port, const URect& updateRect, GTreeRow& row, int top) {
    const int x = leftEdge(row.depth);
    drawConnectors(port, updateRect, row.entry, row.depth, top);
    const bool inArea = top <= updateRect.bottom && top + rowHeight >= updateRect.top;
    if (!inArea) return;
    if (row.depth > 0 && !(options & expandedOption) && entryHasChildren(row.entry)) drawMark(port, row.entry, x, top);
    drawRowContent(port, row.entry, x, top, false);
}

void GTreeViewer::drawConnectors(UDrawPort& port, const URect& updateRect, GTreeEntry* entry, int depth, int top) {
    UPen dotted(getInformer()->getStyle().boxFrameColor);
    dotted.setStyle(UPen::styleDotted);
    port.setPen(dotted);
    const int x = leftEdge(depth);
    const int middle = top + 9;
    if (depth > 0 && middle >= updateRect.top && middle <= updateRect.bottom) {
        port.moveTo(UPoint(x - (middle % 2 == 0 ? 15 : 14), middle));
        port.lineTo(UPoint(x - 1, middle));
    }
    if (!entryHasChildren(entry)) return;
    const int rows = rowsUnder(entry, true);
    if (rows <= 0) return;
    const int lineX = leftEdge(depth + 1) - 15;
    const int from = evenDown(std::max(top + rowHeight, updateRect.top));
    const int to = evenDown(top + rows * rowHeight + 8 + (depth == 0 && isRootHidden() ? 0 : 0));
    if (to <= from) return;
    port.moveTo(UPoint(lineX, from));
    port.lineTo(UPoint(lineX, to));
}

void GTreeViewer::drawMark(UDrawPort& port, GTreeEntry* entry, int x, int top) {
    const URect box = markBox(x, top);
    port.setBrush(UBrush(getInformer()->getStyle().boxFillColor));
    port.fillRect(box);
    port.setPen(UPen(getInformer()->getStyle().boxFrameColor));
    port.frameRect(box);
    port.setPen(UPen(0));
    port.moveTo(UPoint(box.left + 2, box.top + 4));
    port.lineTo(UPoint(box.right - 3, box.top + 4));
    if (!entry->hasFlag(GTreeEntry::expandedFlag)) {
        port.moveTo(UPoint(box.left + 4, box.top + 2));
        port.lineTo(UPoint(box.left + 4, box.bottom - 3));
    }
}

void GTreeViewer::drawRowContent(UDrawPort& port, GTreeEntry* entry, int x, int top, bool plain) {
    UColumnList* list = getColumns();
    const bool rootRow = getTree() && entry == getTree()->getRoot();
    if (rootRow && isRootHidden()) return;
    if (!list || list->getVisibleColumnCount() < 2) {
        drawEntry(port, URect(x, top, getWidth(), top + rowHeight), entry, plain, true);
        return;
    }
    URect remembered;
    port.getClipRect(&remembered);
    int left = 0;
    for (int position = 0; position < list->getVisibleColumnCount() && left < getWidth(); ++position) {
        UColumn* column = list->getVisibleColumnAt(position);
        const URect slice(left, top, left + column->getWidth(), top + rowHeight);
        URect clip = slice;
        clip.intersect(remembered);
        port.setClipRect(clip);
        if (column->getId() != 0)
            getInformer()->drawCell(entry, port, slice, column->getId());
        else
            drawEntry(port, URect(std::max(x, left), top, slice.right, slice.bottom), entry, plain, true);
        left = slice.right;
    }
    port.setClipRect(remembered);
}

void GTreeViewer::redrawRow(GTreeRow& row, bool, bool) {
    if (!resolveRow(row)) return;
    const int top = rowTop(row.number);
    redrawRect(URect(0, top, getWidth(), top + rowHeight));
}

// ---- Selection -----------------------------------------------------------------------------

void GTreeViewer::makeShown(GTreeEntry* entry) {
    if (entry == shown) return;
    GTree* tree = getTree();
    if (shown) {
        shown->setFlag(GTreeEntry::shownFlag, false);
        if (!isUpdateDeferred()) redrawEntry(shown, true, false);
    }
    shown = entry;
    if (tree && entry) {
        if (UController* controller = UController::get()) controller->showBusyCursor(true);
        tree->fillChildren(entry);
        tree->setShown(entry, true);
        if (UController* controller = UController::get()) controller->showBusyCursor(false);
    }
    changed(1);
}

void GTreeViewer::selectRow(GTreeRow& row, const URect&, bool exclusive) {
    if (!resolveRow(row)) return;
    GTreeSelection* selection = getTreeSelection();
    GTreeEntry* current = getFocus();
    const bool mixed = getInformer() && (getInformer()->getFlags() & mixedSelectionFlag);
    if (exclusive || !current || (row.entry->getParent() != current->getParent() && !mixed)) {
        if (row.entry == current && selection->containsEntry(row.entry)) {
            if (selection->getCount() >= 2) {
                emptySelection();
                selection->add(row.entry);
                redrawRow(row, true, false);
            }
            return;
        }
        setFocusField(nullptr);
        emptySelection();
        if (row.entry->hasFlag(GTreeEntry::mayHaveChildrenFlag)) makeShown(row.entry);
        setFocusField(row.entry);
    }
    selection->add(row.entry);
    redrawRow(row, true, false);
}

void GTreeViewer::deselectRow(GTreeRow& row, const URect&) {
    if (!resolveRow(row)) return;
    getTreeSelection()->removeObject(row.entry);
    redrawRow(row, true, true);
}

void GTreeViewer::selectAll(bool select) {
    GTreeSelection* selection = getTreeSelection();
    if (!select || (getInformer() && (getInformer()->getFlags() & mixedSelectionFlag))) {
        GTreeViewerBase::selectAll(select);
        return;
    }
    GTreeEntry* first = selection->firstEntry();
    if (!first) return;
    GTreeEntry* parent = first->getParent();
    if (!first->getObject()) {
        if (!first->hasChildren() && !entryHasChildren(first)) return;
        setFocusField(nullptr);
        emptySelection();
        if (!first->hasFlag(GTreeEntry::expandedFlag)) {
            getTree()->setExpanded(first, true);
            updateScrollRange();
        }
        parent = first;
    }
    if (!parent) return;
    const int before = selection->getCount();
    const int mode = (options & foldersOnlyOption) ? 51 : 49;
    for (GTreeIterator walk(getTree(), parent, mode); !walk.isDone();) selection->add(walk.next());
    if (!getFocus()) setFocusField(selection->firstEntry());
    if (selection->getCount() != before) invalidate();
}

GTreeEntry* GTreeViewer::getDropTarget() {
    return getInformer() ? getInformer()->getDropTarget() : nullptr;
}

bool GTreeViewer::selectParentFolder() {
    if (!shown) return false;
    GTreeEntry* parent = shown->getParent();
    if (!parent) return true;
    return selectAndReveal(rowOf(parent));
}

void GTreeViewer::showFolder(GTreeEntry* entry) {
    GTree* tree = getTree();
    if (!tree || !entry || entry == shown) return;
    if (shown) {
        shown->setFlag(GTreeEntry::shownFlag, false);
        for (GTreeEntry* up = shown->getParent(); up && up != tree->getRoot(); up = up->getParent())
            tree->setExpanded(up, false);
    }
    std::vector<GTreeEntry*> ancestors;
    for (GTreeEntry* up = entry->getParent(); up; up = up->getParent()) ancestors.push_back(up);
    for (auto up = ancestors.rbegin(); up != ancestors.rend(); ++up) tree->setExpanded(*up, true);
    shown = entry;
    tree->setShown(entry, true);
    GTreeSelection* selection = getTreeSelection();
    selection->removeAll();
    selection->add(entry);
    setFocusField(entry);
    announceDeferred();
    if (isInWindow()) {
        updateScrollRange();
        GTreeRow row = rowOf(entry);
        if (row.entry) scrollRectIntoView(URect(0, rowTop(row.number), 1, rowTop(row.number) + rowHeight));
        invalidate();
    }
}

// ---- Keys ----------------------------------------------------------------------------------

void GTreeViewer::toggle(GTreeRow& row) {
    GTree* tree = getTree();
    const bool expand = !row.entry->hasFlag(GTreeEntry::expandedFlag);
    if (UController* controller = UController::get()) controller->showBusyCursor(expand);
    const bool done = tree->setExpanded(row.entry, expand);
    if (UController* controller = UController::get()) controller->showBusyCursor(false);
    if (!done) return;
    updateScrollRange();
    invalidateRect(URect(0, rowTop(row.number), getWidth(), std::max(getHeight(), rowTop(row.number) + rowHeight)));
}

void GTreeViewer::activate() {
    GTreeEntry* entry = getFocus();
    if (!entry) return;
    if (options & expandedOption) {
        if (getInformer() && !(getInformer()->getFlags() & noCellClicksFlag)) {
            GTreeRow row = rowOf(entry);
            URect rect;
            getRowRect(row, rect);
            getInformer()->clickCell(entry, rect, 0, this, 0);
        }
        return;
    }
    if (isRootHidden() && getTree() && entry == getTree()->getRoot()) return;
    GTreeRow row = rowOf(entry);
    if (row.entry) toggle(row);
}

void GTreeViewer::horizontalKey(bool left) {
    endEdit();
    GTreeEntry* entry = getFocus();
    if (!entry || !entry->hasFlag(GTreeEntry::mayHaveChildrenFlag)) return;
    const bool expanded = entry->hasFlag(GTreeEntry::expandedFlag) && !(options & expandedOption);
    if (left) {
        if (expanded)
            activate();
        else
            selectParentFolder();
        return;
    }
    if (entry->hasFlag(GTreeEntry::expandedFlag)) {
        GTreeRow next = rowNumbered(rowOf(entry).number + 1);
        if (next.entry && next.entry->getParent() == entry) selectAndReveal(next);
    } else if (entryHasChildren(entry)) {
        activate();
    }
}

// ---- Mouse ---------------------------------------------------------------------------------

bool GTreeViewer::mouseDown(const UPoint& point) {
    if (GViewer::mouseDown(point)) return true;
    endEdit();
    GTreeInformer* treeInformer = getInformer();
    if (hasFlag(severalSelectedFlag) && treeInformer &&
        (!hasFlag(allEntriesFlag) || treeInformer->getViewCount() > 1)) {
        setFlag(severalSelectedFlag, false);
    }
    const int modifiers = UController::get() ? UController::get()->getModifiers() : 0;
    if (modifiers & (UController::shiftBit | UController::controlBit)) {
        trackSelection(point);
        return true;
    }
    GTreeRow row = rowNumbered(rowAt(point.y));
    if (!row.entry) {
        setFocusField(nullptr);
        emptySelection();
        return true;
    }
    if (pressMark(row, point)) return true;
    const bool wasSelected = getTreeSelection()->containsEntry(row.entry);
    pressRow(row, point, wasSelected);
    return true;
}

bool GTreeViewer::pressMark(GTreeRow& row, const UPoint& point) {
    if (row.depth == 0 || (options & expandedOption) || !entryHasChildren(row.entry)) return false;
    URect hit = markBox(leftEdge(row.depth), rowTop(row.number));
    hit.inset(-markGrab);
    if (!hit.contains(point)) return false;
    GTreeEntry* current = getFocus();
    if (row.entry->hasFlag(GTreeEntry::expandedFlag) && current && current != row.entry &&
        row.entry->containsEntry(current, true)) {
        emptySelection();
        getTreeSelection()->add(row.entry);
        setFocusField(row.entry);
        if (shown) shown->setFlag(GTreeEntry::shownFlag, false);
        shown = row.entry;
        getTree()->setShown(row.entry, true);
        changed(1);
    }
    toggle(row);
    return true;
}

void GTreeViewer::pressRow(GTreeRow& row, const UPoint& point, bool wasSelected) {
    URect rect;
    const bool hasRect = getRowRect(row, rect);
    const bool inRect = hasFlag(rowWidePressFlag) || (hasRect && rect.contains(point));
    if (inRect && row.entry->hasFlag(GTreeEntry::movableFlag) && isMoveEnabled()) {
        if (!wasSelected) selectRow(row, rect, true);
        if (pressForDrag(row, point)) return;
    }
    if ((!inRect || !wasSelected) && trackSelection(point)) return;
    UController* controller = UController::get();
    const bool doubleClick = controller && controller->isDoubleClick();
    if (doubleClick && hasFlag(windowDefaultFlag)) {
        sendWindowDefault();
        return;
    }
    URect titleRect = rect;
    titleRect.left += entryIconWidth(row.entry);
    if (wasSelected && hasRect && titleRect.contains(point) && isRenameEnabled() && !doubleClick) {
        startRename(row.entry, rect);
        return;
    }
    GTreeInformer* treeInformer = getInformer();
    if (!treeInformer || (treeInformer->getFlags() & noCellClicksFlag)) return;
    UColumnList* list = getColumns();
    const int column = list ? std::max(0, list->getIdAtX(point.x)) : 0;
    if (column == 0 && !doubleClick) return;
    URect cell(rect.left, rowTop(row.number), rect.right, rowTop(row.number) + rowHeight);
    int left = 0;
    int right = 0;
    if (list && list->getColumnRange(column, left, right)) cell = URect(left, cell.top, right, cell.bottom);
    setEditEntry(row.entry);
    setEditColumn(column);
    treeInformer->clickCell(row.entry, cell, column, this, doubleClick ? 1 : 0);
}

// ---- News from the informer ----------------------------------------------------------------

void GTreeViewer::entryRefreshing(GTreeEntry* entry) {
    rememberedAcrossRefresh = shown && entry->containsEntry(shown, true) && shown != entry ? entry : nullptr;
}

void GTreeViewer::entryRefreshed(GTreeEntry* entry, FChangeMessage message) {
    if (GTreeEntry* remembered = std::exchange(rememberedAcrossRefresh, nullptr)) {
        shown = remembered;
        setFocusField(remembered);
        getTreeSelection()->removeAll();
        getTreeSelection()->add(remembered);
    }
    GTree* tree = getTree();
    if (tree && entry == tree->getRoot() && isRootHidden()) {
        updateScrollRange();
        if (message & repaintMessage) invalidate();
        return;
    }
    GTreeRow row = rowOf(entry);
    if (!row.entry) return;
    const bool refilled = entry->hasFlag(GTreeEntry::filledFlag) && (message & refreshMessage);
    if (refilled) updateScrollRange();
    if (!(message & repaintMessage)) return;
    if (refilled || entry->hasFlag(GTreeEntry::resortedFlag))
        invalidate();
    else
        redrawRow(row, true, false);
}

URect GTreeViewer::renameRect(GTreeEntry* entry, const URect& rowRect) {
    URect rect = rowRect;
    rect.left += entryIconWidth(entry) + 3;
    UColumnList* list = getColumns();
    if (list && list->getVisibleColumnCount() >= 2)
        rect.right = titleColumnRight();
    else if (list)
        rect.right = getWidth();
    else
        rect.right = rowRect.right + 5;
    rect.right = std::max(rect.right, rowRect.right + 5);
    rect.insetXY(0, -2);
    if (rect.getWidth() < minimumEditWidth) rect.right = rect.left + minimumEditWidth;
    return rect;
}

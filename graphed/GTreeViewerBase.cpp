#include "graphed/GTreeViewerBase.h"

#include "collect/CmIterator.h"
#include "collect/CmLinkedList.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GEditor.h"
#include "graphed/GTreeEntry.h"
#include "graphed/GTreeInformer.h"
#include "graphed/GTreeIterator.h"
#include "graphed/GTreeSelection.h"
#include "gui/application/UController.h"
#include "gui/application/UKeyCode.h"
#include "gui/controls/UControl.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UFont.h"
#include "gui/drawing/UPen.h"
#include "gui/drawing/UTextMeasure.h"
#include "gui/grid/UColumn.h"
#include "gui/grid/UColumnList.h"
#include "gui/values/UIntValue.h"
#include "gui/views/UKeySelector.h"
#include "gui/views/UScrollView.h"
#include "gui/windows/UWindow.h"

#include <algorithm>

TARVEX_DEFINE_CLASS_NO_FACTORY(GTreeViewerBase, GViewer, 0)

GTreeViewerBase::GTreeViewerBase(const URect& frame, GTreeInformer* treeInformer) : GViewer(frame, nullptr) {
    if (treeInformer) {
        treeInformer->retain();
        informer.reset(treeInformer);
        treeInformer->addView(this);
        if (GTree* tree = treeInformer->getTree()) tree->addDependent(this);
    }
    setWantsFocus(true);
    getSelection();
    auto* list = new UColumnList(listFlags);
    if (treeInformer && treeInformer->getColumns(nullptr, *list, isKindOf("GFolderViewer"))) {
        columns.reset(list);
        list->addDependent(this);
        if (UColumn* title = list->findColumn(0)) title->setFlag(UColumn::movable, false);
    } else {
        list->release();
    }
}

GTreeViewerBase::~GTreeViewerBase() {
    endEdit();
    if (FMessenger* messenger = FMessenger::getGlobal()) messenger->removePending(this, nullptr);
    if (informer) {
        if (GTree* tree = informer->getTree()) tree->removeDependent(this);
        informer->removeView(this);
        if (informer->getDropTarget() && informer->getViewCount() == 0) informer->setDropTarget(nullptr);
    }
    if (columns) columns->removeDependent(this);
}

GTree* GTreeViewerBase::getTree() const {
    return informer ? informer->getTree() : nullptr;
}

GSelection* GTreeViewerBase::createSelection() {
    return new GTreeSelection(this);
}

GSelection* GTreeViewerBase::getSelection() {
    return GViewer::getSelection();
}

GTreeSelection* GTreeViewerBase::getTreeSelection() {
    return static_cast<GTreeSelection*>(getSelection());
}

GActionProcessorBase* GTreeViewerBase::commandProcessor() const {
    if (GEditor* owner = getEditor()) return owner->getActionProcessor();
    return GActionProcessor::getApplicationProcessor();
}

// ---- Rows ---------------------------------------------------------------------------------

bool GTreeViewerBase::resolveRow(GTreeRow& row) const {
    if (row.number < 0 && !row.entry) return false;
    std::unique_ptr<GTreeIterator> walk = createRowIterator();
    if (!walk) return false;
    for (int number = 0; !walk->isDone(); ++number) {
        const int depth = walk->getDepth();
        GTreeEntry* entry = walk->next();
        if ((row.entry && entry == row.entry) || (!row.entry && number == row.number)) {
            row.number = number;
            row.entry = entry;
            row.depth = depth;
            return true;
        }
    }
    return false;
}

GTreeRow GTreeViewerBase::rowOf(GTreeEntry* entry) const {
    GTreeRow row;
    row.entry = entry;
    if (!resolveRow(row)) return GTreeRow {};
    return row;
}

GTreeRow GTreeViewerBase::rowNumbered(int number) const {
    GTreeRow row;
    row.number = number;
    if (!resolveRow(row)) return GTreeRow {};
    return row;
}

bool GTreeViewerBase::selectAndReveal(GTreeRow row) {
    if (!resolveRow(row)) return false;
    URect rect;
    getRowRect(row, rect);
    if (isInWindow()) {
        // A row that runs past the view's width is revealed from its start, as far as the view
        // can show it with its left edge: the beginnings of the other rows stay in sight.
        URect visible;
        const int right = getVisibleClientRect(visible)
                              ? std::min(rect.right, std::max(rect.left + 1, visible.getWidth()))
                              : rect.right;
        scrollRectIntoView(URect(rect.left, rowTop(row.number), right, rowTop(row.number) + rowHeight));
    }
    selectRow(row, rect, true);
    return true;
}

bool GTreeViewerBase::redrawEntry(GTreeEntry* entry, bool background, bool plain) {
    GTreeRow row = rowOf(entry);
    if (!row.entry) return false;
    redrawRow(row, background, plain);
    return true;
}

bool GTreeViewerBase::drawSelection(bool selected) {
    GTreeSelection* selection = getTreeSelection();
    if (!selection) return false;
    for (GTreeEntry* entry : std::vector<GTreeEntry*>(selection->getEntries())) redrawEntry(entry, true, !selected);
    return true;
}

void GTreeViewerBase::emptySelection() {
    GTreeSelection* selection = getTreeSelection();
    if (!selection || selection->isEmpty()) return;
    drawSelection(false);
    selection->removeAll();
}

void GTreeViewerBase::selectAll(bool select) {
    GTreeSelection* selection = getTreeSelection();
    if (!selection) return;
    if (!select) {
        emptySelection();
        return;
    }
    const int before = selection->getCount();
    std::unique_ptr<GTreeIterator> walk = createRowIterator();
    while (walk && !walk->isDone()) selection->add(walk->next());
    if (!focus) focus = selection->firstEntry();
    if (selection->getCount() != before) drawSelection(true);
}

// ---- Columns and scrolling ------------------------------------------------------------------

bool GTreeViewerBase::setColumns(UColumnList* list) {
    if (list == columns.get()) return false;
    if (columns) columns->removeDependent(this);
    if (list) {
        list->retain();
        list->addDependent(this);
        if (UColumn* title = list->findColumn(0)) title->setFlag(UColumn::movable, false);
    }
    columns.reset(list);
    if (isInWindow()) {
        updateScrollRange();
        invalidate();
    }
    return true;
}

int GTreeViewerBase::titleColumnRight() const {
    int left = 0;
    int right = 0;
    if (!columns || !columns->getColumnRange(0, left, right)) return -1;
    return right;
}

bool GTreeViewerBase::updateScrollRange() {
    URect content;
    const bool withColumns = columns && columns->getVisibleColumnCount() >= 2;
    if (withColumns) {
        URect own;
        if (sizesTitleColumn() && getContentSize(own)) columns->setWidth(0, own.getWidth() + 6);
        content = URect(columns->getTotalWidth(), getRowCount() * rowHeight + 12);
    } else if (!getContentSize(content)) {
        return false;
    }
    UView* enclosing = getSuperview();
    if (enclosing) {
        const URect& client = enclosing->getClientRect();
        content.right = std::max(content.right, client.getWidth());
        content.bottom = std::max(content.bottom, client.bottom - client.top);
    }
    const URect& now = getFrame();
    URect frame(now.left, now.top, now.left + content.getWidth(), now.top + content.bottom - content.top);
    if (enclosing)
        enclosing->setSubviewFrame(this, frame, true);
    else
        setFrame(frame, false);
    return true;
}

void GTreeViewerBase::columnsChanged() {
    if (inColumnChange) return;
    inColumnChange = true;
    const std::uint16_t listBits = columns->getFlags();
    const int sortColumn = columns->getSortColumn();
    GTree* tree = getTree();
    if ((listBits & UColumnList::sortColumnChanged) && tree && tree->getRoot() && sortColumn >= 0) {
        const bool descending = listBits & UColumnList::sortDescending;
        tree->getRoot()->setSortState(static_cast<std::int16_t>(descending ? -(sortColumn + 1) : sortColumn + 1));
        tree->sortAll();
    } else {
        updateScrollRange();
    }
    invalidate();
    inColumnChange = false;
}

bool GTreeViewerBase::redrawRect(const URect& rect) {
    if (isUpdateDeferred()) return invalidateRect(rect);
    return GViewer::redrawRect(rect);
}

bool GTreeViewerBase::didAppear(UView* superview) {
    updateScrollRange();
    return GViewer::didAppear(superview);
}

// ---- Owner operations ------------------------------------------------------------------------

void GTreeViewerBase::setTypeAhead(bool on) {
    setFlag(typeAheadFlag, on);
    if (on && !keySelector) keySelector = std::make_unique<UKeySelector>(this);
    if (!on) keySelector.reset();
}

void GTreeViewerBase::setFocusEntry(GTreeEntry* entry) {
    if (!entry) {
        focus = nullptr;
        return;
    }
    selectAndReveal(rowOf(entry));
}

void GTreeViewerBase::selectEntries(const std::vector<GTreeEntry*>& entries) {
    if (entries.empty()) return;
    if (entries.size() == 1) {
        setFocusEntry(entries.front());
        return;
    }
    GTreeSelection* selection = getTreeSelection();
    selection->removeAll();
    URect area;
    for (GTreeEntry* entry : entries) {
        selection->add(entry);
        GTreeRow row = rowOf(entry);
        if (!row.entry) continue;
        area.unionWith(URect(0, rowTop(row.number), 1, rowTop(row.number) + rowHeight));
    }
    focus = entries.front();
    if (isInWindow()) {
        scrollRectIntoView(area);
        invalidate();
    }
}

void GTreeViewerBase::expandAll(bool expand) {
    GTree* tree = getTree();
    if (!tree) return;
    tree->setAllExpanded(expand);
    updateScrollRange();
    if (!expand && focus) {
        // The focus goes to its highest ancestor that is now a row.
        GTreeEntry* candidate = focus;
        for (GTreeEntry* up = focus->getParent(); up; up = up->getParent()) {
            if (!up->hasFlag(GTreeEntry::expandedFlag)) candidate = up;
        }
        while (candidate && !rowOf(candidate).entry) candidate = candidate->getParent();
        if (candidate && candidate != focus) {
            emptySelection();
            focus = candidate;
            getTreeSelection()->add(candidate);
        }
    }
    invalidate();
}

bool GTreeViewerBase::selectMatching(GTree::EntryTest& test) {
    GTree* tree = getTree();
    if (!tree) return false;
    CmLinkedList found;
    found.setOwnership(CmContainer::Ownership::none);
    if (!tree->collectEntries(test, found) || found.isEmpty()) return false;
    tree->setAllExpanded(false);
    GTreeSelection* selection = getTreeSelection();
    selection->removeAll();
    for (auto walk = found.createIterator(); !walk->isDone();) {
        auto* entry = static_cast<GTreeEntry*>(walk->next());
        for (GTreeEntry* up = entry->getParent(); up; up = up->getParent()) tree->setExpanded(up, true);
        selection->add(entry);
    }
    updateScrollRange();
    focus = selection->firstEntry();
    invalidate();
    if (isInWindow() && focus) {
        GTreeRow row = rowOf(focus);
        if (row.entry) scrollRectIntoView(URect(0, rowTop(row.number), 1, rowTop(row.number) + rowHeight));
    }
    return true;
}

bool GTreeViewerBase::isRenameEnabled() const {
    return informer && !(informer->getFlags() & noRenameFlag);
}

void GTreeViewerBase::setRenameEnabled(bool on) {
    if (informer) informer->setFlags(on ? informer->getFlags() & ~noRenameFlag : informer->getFlags() | noRenameFlag);
}

bool GTreeViewerBase::isMoveEnabled() const {
    return informer && !(informer->getFlags() & noMovesFlag);
}

void GTreeViewerBase::setMoveEnabled(bool on) {
    if (informer) informer->setFlags(on ? informer->getFlags() & ~noMovesFlag : informer->getFlags() | noMovesFlag);
}

// ---- Notifications -------------------------------------------------------------------------

void GTreeViewerBase::update(CmObject* sender, FChangeMessage message) {
    if (columns && sender == columns.get()) {
        columnsChanged();
        return;
    }
    if (editControl && dynamic_cast<UControl*>(editControl.get()) &&
        sender == dynamic_cast<UControl*>(editControl.get())->getValueObject()) {
        if (message != 2) commitEdit(static_cast<UValue*>(sender));
        return;
    }
    if (editControl && sender == editControl.get()) {
        if (hasFlag(endingEditFlag)) return;
        auto* reset = new FMessage(resetEditMessage);
        reset->addIntAttribute(tagAttribute, editTag);
        FMessenger::getGlobal()->post(this, reset);
        return;
    }
    GTree* tree = getTree();
    if (tree && sender == tree) {
        GTreeSelection* selection = getTreeSelection();
        for (GTreeEntry* entry : selection->getEntries()) {
            if (tree->indexOfEntry(entry, 8) < 0) {
                selection->removeAll();
                focus = nullptr;
                break;
            }
        }
        if (focus && tree->indexOfEntry(focus, 8) < 0) focus = nullptr;
        updateScrollRange();
        invalidate();
        return;
    }
    GViewer::update(sender, message);
}

void GTreeViewerBase::entryUpdated(GTreeEntry* entry, FChangeMessage message) {
    if (!entry) return;
    if (entry->hasFlag(GTreeEntry::refreshingFlag)) {
        endEdit();
        GTreeSelection* selection = getTreeSelection();
        for (GTreeEntry* selected : std::vector<GTreeEntry*>(selection->getEntries())) {
            if (selected != entry && entry->containsEntry(selected, true)) selection->removeObject(selected);
        }
        if (focus && focus != entry && entry->containsEntry(focus, true)) focus = nullptr;
        entryRefreshing(entry);
        return;
    }
    entryRefreshed(entry, message);
}

void GTreeViewerBase::focusGained() {
    if (focus && !hasFlag(endingEditFlag)) redrawEntry(focus, true, false);
}

void GTreeViewerBase::focusLost() {
    if (focus && !hasFlag(endingEditFlag)) redrawEntry(focus, true, false);
}

// ---- Type-ahead ----------------------------------------------------------------------------

int GTreeViewerBase::getCurrentIndex() {
    return focus ? rowOf(focus).number : -1;
}

void GTreeViewerBase::selectIndex(int index) {
    selectAndReveal(rowNumbered(index));
}

const char* GTreeViewerBase::getItemText(int index) {
    GTreeRow row = rowNumbered(index);
    GTree* tree = getTree();
    if (!row.entry || !tree) return nullptr;
    itemText.assign("");
    tree->getTitle(row.entry, itemText);
    return itemText.getChars();
}

// ---- Keys ----------------------------------------------------------------------------------

bool GTreeViewerBase::keyDown(const UKeyCode& key) {
    if (keySelector && keySelector->keyTyped(key)) return true;
    const std::uint8_t code = key.getCode();
    const bool plain = key.getModifiers() == 0;
    const int count = getRowCount();
    switch (code) {
    case UKeyCode::codeLeft:
    case UKeyCode::codeRight:
        if (!plain) return false;
        if (focus)
            horizontalKey(code == UKeyCode::codeLeft);
        else
            selectAndReveal(rowNumbered(0));
        return true;
    case UKeyCode::codeHome:
    case UKeyCode::codeEnd: {
        if (!plain || count == 0) return false;
        GTreeRow target = rowNumbered(code == UKeyCode::codeHome ? 0 : count - 1);
        if (target.entry && target.entry != focus) selectAndReveal(target);
        return true;
    }
    case UKeyCode::codeReturn:
    case UKeyCode::codeEnter:
        if (hasFlag(windowDefaultFlag))
            sendWindowDefault();
        else if (focus)
            activate();
        return true;
    case UKeyCode::codeUp:
    case UKeyCode::codeDown:
    case UKeyCode::codePageUp:
    case UKeyCode::codePageDown: return moveFocusRow(key);
    default: return false;
    }
}

bool GTreeViewerBase::moveFocusRow(const UKeyCode& key) {
    const bool shift = key.hasModifier(UKeyCode::shiftModifier);
    if ((key.getModifiers() && !shift) || (shift && !hasFlag(severalSelectedFlag))) return false;
    endEdit();
    const int count = getRowCount();
    if (count == 0) return true;
    if (!focus) {
        selectAndReveal(rowNumbered(0));
        return true;
    }
    if (shift) return moveSelectionEnd(key);
    const int current = rowOf(focus).number;
    int page = 1;
    if (UView* enclosing = getSuperview()) {
        const URect& client = enclosing->getClientRect();
        page = std::max(1, (client.bottom - client.top) / rowHeight);
    }
    int target = current;
    switch (key.getCode()) {
    case UKeyCode::codeUp: target = current - 1; break;
    case UKeyCode::codeDown: target = current + 1; break;
    case UKeyCode::codePageUp: target = std::max(0, current - page); break;
    default: target = std::min(count - 1, current + page); break;
    }
    if (target < 0 || target >= count || target == current) return true;
    selectAndReveal(rowNumbered(target));
    return true;
}

// Shift moves the end of the selection (the entry added last): towards the
// first entry it shrinks, away from it it grows.
bool GTreeViewerBase::moveSelectionEnd(const UKeyCode& key) {
    GTreeSelection* selection = getTreeSelection();
    GTreeEntry* endEntry = selection->lastEntry() ? selection->lastEntry() : focus;
    GTreeRow end = rowOf(endEntry);
    GTreeRow first = rowOf(selection->firstEntry() ? selection->firstEntry() : focus);
    if (!end.entry || !first.entry) return true;
    URect rect;
    const int code = key.getCode();
    if (code == UKeyCode::codePageUp || code == UKeyCode::codePageDown) {
        getRowRect(end, rect);
        selectRow(end, rect, false);
        return true;
    }
    const bool up = code == UKeyCode::codeUp;
    const bool shrinks = up ? first.number < end.number : first.number > end.number;
    GTreeRow touched = end;
    if (shrinks) {
        getRowRect(end, rect);
        deselectRow(end, rect);
    } else {
        touched = rowNumbered(end.number + (up ? -1 : 1));
        if (!touched.entry) return true;
        getRowRect(touched, rect);
        selectRow(touched, rect, false);
    }
    if (isInWindow()) scrollRectIntoView(URect(0, rowTop(touched.number), 1, rowTop(touched.number) + rowHeight));
    return true;
}

void GTreeViewerBase::sendWindowDefault() {
    UWindow* window = getWindow();
    if (!window) return;
    FSharedHolder<UIntValue> value(new UIntValue(0, 1));
    value->setValue(1);
    value->setTag(windowDefaultTag);
    window->update(value.get(), 1);
}

// ---- Selection by mouse --------------------------------------------------------------------

bool GTreeViewerBase::trackSelection(const UPoint& point) {
    GTreeRow row = rowNumbered(rowAt(point.y));
    if (columns) editColumn = std::max(0, columns->getIdAtX(point.x));
    const int modifiers = UController::get() ? UController::get()->getModifiers() : 0;
    if (!row.entry) return true;
    URect rect;
    getRowRect(row, rect);
    GTreeSelection* selection = getTreeSelection();
    if (modifiers & (UController::controlBit | UController::metaBit)) {
        if (selection->containsEntry(row.entry))
            deselectRow(row, rect);
        else
            selectRow(row, rect, !hasFlag(severalSelectedFlag));
        return true;
    }
    if ((modifiers & UController::shiftBit) && hasFlag(severalSelectedFlag) && selection->firstEntry()) {
        GTreeRow anchor = rowOf(selection->firstEntry());
        const bool mixed = informer && (informer->getFlags() & mixedSelectionFlag);
        for (GTreeEntry* selected : std::vector<GTreeEntry*>(selection->getEntries())) {
            if (selected != anchor.entry) selection->removeObject(selected);
        }
        const int step = row.number >= anchor.number ? 1 : -1;
        for (int number = anchor.number + step; anchor.entry && number != row.number + step; number += step) {
            GTreeRow each = rowNumbered(number);
            if (!each.entry || (!mixed && each.depth != row.depth)) continue;
            URect eachRect;
            getRowRect(each, eachRect);
            selectRow(each, eachRect, false);
        }
        invalidate();
        return false;
    }
    if (!selection->containsEntry(row.entry) || selection->getCount() > 1) selectRow(row, rect, true);
    return false;
}

// GTreeViewerBase: what changes the tree or the model from a viewer (the Edit
// actions, renaming and cell edits in place, new folders, drags and drops).

#include "collect/CmIterator.h"
#include "collect/CmLinkedList.h"
#include "collect/FDependencies.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GTreeEntry.h"
#include "graphed/GTreeInformer.h"
#include "graphed/GTreeInsertCommand.h"
#include "graphed/GTreeIterator.h"
#include "graphed/GTreeMacroCommand.h"
#include "graphed/GTreeMoveCommand.h"
#include "graphed/GTreeRemoveCommand.h"
#include "graphed/GTreeSelection.h"
#include "graphed/GTreeViewerBase.h"
#include "gui/application/UController.h"
#include "gui/controls/UTextEdit.h"
#include "gui/dragdrop/UClipboard.h"
#include "gui/dragdrop/UDragPack.h"
#include "gui/values/UStringValue.h"
#include "gui/windows/UWindow.h"

#include <algorithm>

namespace {

std::int32_t editTagCounter { GTreeViewerBase::firstEditTag };

// Performs a macro of the commands (none: nothing) with the title.
bool performMacro(GTree* tree, GActionProcessorBase* processor, std::vector<GTreeCommand*>& commands,
                  const char* title) {
    if (commands.empty()) return false;
    auto* macro = new GTreeMacroCommand(tree, processor);
    for (GTreeCommand* command : commands) macro->addCommand(command);
    const bool done = macro->perform(title, processor);
    macro->release();
    return done;
}

}  // namespace

std::int32_t GTreeViewerBase::nextEditTag() {
    const std::int32_t tag = editTagCounter;
    editTagCounter = editTagCounter - 1 <= lastEditTag ? firstEditTag : editTagCounter - 1;
    return tag;
}

// The controller moves the keyboard focus (the old focus hears that it lost it).
void GTreeViewerBase::giveFocusTo(UView* view) {
    UController* controller = UController::get();
    if (controller && view->getWindow())
        controller->focusView(view);
    else if (UWindow* window = getWindow())
        window->setFocusView(view);
}

// ---- Messages ------------------------------------------------------------------------------

int GTreeViewerBase::handleMessage(FMessage* message) {
    if (message->isNamed(resetEditMessage)) {
        if (editControl && message->getIntAttribute(tagAttribute) == editTag) endEdit();
        return 1;
    }
    const bool query = message->isId(GAction::canPerformMessage);
    if (query || message->isId(GAction::submitMessage)) {
        auto* action = dynamic_cast<GAction*>(message->getObjectAttribute(GAction::actionAttribute));
        if (action && action->getCategory() == "Edit") {
            const int answer = answerEditAction(action, query);
            if (answer != -1 || query) return answer;
        }
    }
    return GViewer::handleMessage(message);
}

int GTreeViewerBase::answerEditAction(GAction* action, bool query) {
    const CmText& name = action->getName();
    GTreeSelection* selection = getTreeSelection();
    const bool any = selection && !selection->isEmpty();
    if (name == "Delete") return answerDelete(query);
    if (name == "Copy") return answerCopy(query);
    if (name == "Select All") {
        if (query) return any ? 1 : -1;
        selectAll(true);
        return 0;
    }
    if (name == "Select None") {
        if (query) return any ? 1 : -1;
        selectAll(false);
        return 1;
    }
    return -1;
}

int GTreeViewerBase::answerDelete(bool query) {
    GTreeSelection* selection = getTreeSelection();
    if (query) return selection && !selection->isEmpty() ? 1 : -1;
    deleteSelection();
    return 1;
}

int GTreeViewerBase::answerCopy(bool query) {
    GTreeSelection* selection = getTreeSelection();
    if (!selection || selection->isEmpty() || !informer || !(informer->getFlags() & copyFlag)) return -1;
    if (query) {
        for (GTreeEntry* entry : selection->getEntries()) {
            if (entry->getObject() && dynamic_cast<FShared*>(entry->getObject())) return 1;
        }
        return -1;
    }
    return copySelection() ? 1 : -1;
}

bool GTreeViewerBase::copySelection() {
    UClipboard* clipboard = UClipboard::getInstance();
    clipboard->removeAll();
    bool any = false;
    for (GTreeEntry* entry : getTreeSelection()->getEntries()) {
        if (!entry->getObject() || !dynamic_cast<FShared*>(entry->getObject())) continue;
        clipboard->addObject(entry->getObject());
        any = true;
    }
    return any;
}

// ---- Delete --------------------------------------------------------------------------------

bool GTreeViewerBase::deleteSelection() {
    GTree* tree = getTree();
    GTreeSelection* selection = getTreeSelection();
    if (!tree || !selection || selection->isEmpty()) return false;
    int firstRow = 0;
    {
        std::unique_ptr<GTreeIterator> walk = createRowIterator();
        for (int number = 0; walk && !walk->isDone(); ++number) {
            if (selection->containsEntry(walk->next())) {
                firstRow = number;
                break;
            }
        }
    }
    std::vector<GTreeEntry*> listed;
    GTreeEntry* common = nullptr;
    bool mixed = false;
    for (GTreeEntry* entry : selection->getEntries()) {
        if (entry == tree->getRoot()) continue;
        if (!common) common = entry->getParent();
        listed.push_back(entry);
        GTreeEntry* parent = entry->getParent();
        if (parent != common && (parent->hasFlag(GTreeEntry::filledFlag) || common->hasFlag(GTreeEntry::filledFlag))) {
            mixed = true;
            break;
        }
    }
    if (listed.empty()) return false;
    CmLinkedList asked;
    asked.setOwnership(CmContainer::Ownership::none);
    for (GTreeEntry* entry : listed) asked.add(entry);
    const int answer = informer ? informer->deleteEntries(asked) : 0;
    if (answer != 0 && answer != 1) return false;
    if (answer == 0) {
        listed.erase(std::remove_if(listed.begin(), listed.end(),
                                    [tree](GTreeEntry* entry) { return !tree->canDrag(entry, false); }),
                     listed.end());
        if (listed.empty() || mixed) return false;
        if (common->hasFlag(GTreeEntry::filledFlag)) {
            if (!tree->removeEntries(listed)) return false;
            tree->deferChanged(1);
        } else {
            std::vector<GTreeCommand*> commands;
            for (GTreeEntry* entry : listed)
                commands.push_back(new GTreeRemoveCommand(tree, entry, commandProcessor()));
            performMacro(tree, commandProcessor(), commands, removeTitle);
        }
    }
    selection->removeAll();
    focus = nullptr;
    const int count = getRowCount();
    if (count > 0) selectAndReveal(rowNumbered(std::min(firstRow, count - 1)));
    return true;
}

// ---- Editing in place ----------------------------------------------------------------------

bool GTreeViewerBase::startRename(GTreeEntry* entry, const URect& rect) {
    GTree* tree = getTree();
    CmText title;
    if (!entry || !tree || !entry->hasFlag(GTreeEntry::movableFlag)) return false;
    if (informer && !informer->canRename(entry->getObject())) return false;
    if (!tree->getTitle(entry, title)) return false;
    editEntry = entry;
    editColumn = 0;
    editMode = noEditMode;
    URect controlRect = renameRect(entry, rect);
    auto* control = new UTextEdit(controlRect, 3, title.getChars(), nullptr, 0);
    control->setDisplayOption(UTextDisplay::alignLeft);
    if (informer) {
        control->setBackground(informer->getStyle().getBrush());
        if (informer->getStyle().hasFont()) control->setFont(informer->getStyle().textStyleFont());
    }
    beginEdit(control, rect, renameMode);
    return true;
}

void GTreeViewerBase::beginEdit(UView* control, const URect& rect, int mode) {
    endEdit();
    editRect = rect;
    editMode = mode;
    control->retain();
    editControl.reset(control);
    addSubview(control);
    editTag = nextEditTag();
    if (auto* asControl = dynamic_cast<UControl*>(control)) {
        if (UValue* value = asControl->getValueObject()) {
            value->setClient(this, editTag);
            value->addDependent(this);
        }
    }
    control->addDependent(this);
    giveFocusTo(control);
    if (auto* text = dynamic_cast<UTextEdit*>(control)) text->beginEdit();
}

void GTreeViewerBase::endEdit() {
    if (!editControl) return;
    FSharedHolder<UView> control(editControl.take());
    if (auto* asControl = dynamic_cast<UControl*>(control.get())) {
        if (UValue* value = asControl->getValueObject()) {
            value->removeDependent(this);
            if (value->getClient() == this) value->setClient(nullptr, 0);
        }
    }
    control->removeDependent(this);
    if (FDependencies* dependencies = FDependencies::getGlobal()) dependencies->removeDependent(control.get(), nullptr);
    invalidateRect(control->getFrame());
    removeSubview(control.get());
    control->release();
    giveFocusTo(this);
    editMode = noEditMode;
}

void GTreeViewerBase::commitEdit(UValue* value) {
    if (editMode == renameMode) {
        if (editColumn != 0) return;
        editMode = noEditMode;
        CmText text;
        value->toString(text);
        GTree* tree = getTree();
        GTreeEntry* entry = editEntry;
        CmText old;
        if (!tree || !entry || text.isEmpty() || (tree->getTitle(entry, old) && old == text)) return;
        if (entry->getObject()) {
            if (!informer || !informer->renameObject(entry, text.getChars())) return;
        } else {
            entry->setOwnTitle(text.getChars());
        }
        bool resorted = false;
        if (tree->hasFlag(GTree::sortedFlag) && entry->getParent()) {
            entry->getParent()->resortChild(tree, entry);
            resorted = true;
        }
        tree->markChanged();
        updateScrollRange();
        invalidate();
        for (int index = 0; informer && index < informer->getViewCount(); ++index) {
            auto* other = dynamic_cast<UView*>(informer->getView(index));
            if (other && other != this) other->invalidate();
        }
        (void)resorted;
        return;
    }
    FSharedHolder<UValue> held(value);
    value->retain();
    if (informer) informer->setCellValue(editEntry, editColumn, value, editRect);
}

void GTreeViewerBase::newFolder(GTreeEntry* parent) {
    GTree* tree = getTree();
    if (!tree || !parent) return;
    CmObject* object = informer ? informer->newEntryObject(parent) : nullptr;
    CmText title(newFolderTitle);
    if (object && informer) informer->getTitle(object, title);
    auto* command =
        new GTreeInsertCommand(tree, parent, object, object ? nullptr : title.getChars(), commandProcessor());
    command->perform(createFolderTitle, commandProcessor());
    GTreeEntry* inserted = command->getInserted();
    command->release();
    if (!inserted) return;
    if (FDependencies* dependencies = FDependencies::getGlobal()) dependencies->flushDeferred(nullptr);
    tree->setExpanded(parent, true);
    updateScrollRange();
    GTreeRow row = rowOf(inserted);
    if (!row.entry) return;
    selectAndReveal(row);
    URect rect;
    getRowRect(row, rect);
    startRename(inserted, rect);
}

// ---- Drag and drop -------------------------------------------------------------------------

void GTreeViewerBase::collectDragged(UDragPack* pack, std::vector<CmObject*>& objects) const {
    if (pack->isFromView(this)) {
        auto* selection = const_cast<GTreeViewerBase*>(this)->getTreeSelection();
        for (auto walk = selection->createIterator(); !walk->isDone();) objects.push_back(walk->next());
        return;
    }
    for (int index = pack->getCount() - 1; index >= 0; --index) {
        CmObject* object = pack->getObjectAs(index, nullptr);
        if (auto* selection = dynamic_cast<GSelection*>(object)) {
            objects.clear();
            for (auto walk = selection->createIterator(); !walk->isDone();) objects.push_back(walk->next());
            return;
        }
        if (object) objects.push_back(object);
    }
}

bool GTreeViewerBase::acceptsAny(const std::vector<CmObject*>& objects, GTreeEntry* entry) {
    if (!entry->isFolder() && !entry->getObject()) return false;
    CmObject* target = entry->getObject() ? entry->getObject() : entry;
    if (!informer->canAccept(nullptr, target)) return false;
    return std::any_of(objects.begin(), objects.end(),
                       [&](CmObject* object) { return informer->canAccept(object, target); });
}

void GTreeViewerBase::changeDropTarget(GTreeEntry* target) {
    GTreeEntry* old = informer->getDropTarget();
    if (old == target) return;
    informer->setDropTarget(target);
    if (old) redrawEntry(old, true, true);
    if (target) redrawEntry(target, true, false);
}

bool GTreeViewerBase::findDropTarget(const UPoint& point, UDragPack* pack) {
    GTree* tree = getTree();
    if (!informer || !tree || getRowCount() == 0 || !pack) return false;
    std::vector<CmObject*> objects;
    collectDragged(pack, objects);
    const int row = rowAt(point.y);
    if (point.y < rowTop(0) || row >= getRowCount()) {
        GTreeEntry* root = tree->getRoot();
        changeDropTarget(root && acceptsAny(objects, root) ? root : nullptr);
        return false;
    }
    for (int number = row; number >= 0; --number) {
        GTreeRow each = rowNumbered(number);
        if (each.entry && acceptsAny(objects, each.entry)) {
            changeDropTarget(each.entry);
            return true;
        }
    }
    changeDropTarget(nullptr);
    return false;
}

bool GTreeViewerBase::dragLeave(const UPoint&, UDragPack*) {
    if (informer) changeDropTarget(nullptr);
    return true;
}

int GTreeViewerBase::drop(const UPoint& point, UDragPack* pack) {
    if (!informer || !pack) return dropRefused;
    if (!informer->getDropTarget()) findDropTarget(point, pack);
    GTreeEntry* target = getDropTarget();
    changeDropTarget(nullptr);
    if (!target) return dropRefused;
    return pack->isFromView(this) ? dropMove(target) : dropInsert(target, pack);
}

int GTreeViewerBase::dropMove(GTreeEntry* target) {
    GTree* tree = getTree();
    std::vector<GTreeEntry*> moving;
    bool filledSeen = false;
    for (GTreeEntry* entry : getTreeSelection()->getEntries()) {
        GTreeEntry* parent = entry->getParent();
        if (!parent) return dropRefused;
        const bool filled = parent->hasFlag(GTreeEntry::filledFlag);
        if (filledSeen && !filled) return dropRefused;
        filledSeen = filledSeen || filled;
        if (tree->canMove(entry, target)) moving.push_back(entry);
    }
    if (moving.empty()) return dropRefused;
    if (filledSeen) {
        if (tree->moveEntries(moving, target)) tree->deferChanged(1);
    } else {
        std::vector<GTreeCommand*> commands;
        for (GTreeEntry* entry : moving)
            commands.push_back(new GTreeMoveCommand(tree, entry, target, commandProcessor()));
        performMacro(tree, commandProcessor(), commands, moveTitle);
    }
    return dropMoved;
}

int GTreeViewerBase::dropInsert(GTreeEntry* target, UDragPack* pack) {
    GTree* tree = getTree();
    std::vector<CmObject*> objects;
    collectDragged(pack, objects);
    CmLinkedList accepted;
    accepted.setOwnership(CmContainer::Ownership::none);
    for (CmObject* object : objects) {
        if (tree->canDrop(target, object)) accepted.add(object);
    }
    CmLinkedList converted;
    converted.setOwnership(CmContainer::Ownership::none);
    if (accepted.isEmpty() || !informer->collectDroppedObjects(accepted, converted) || converted.isEmpty())
        return dropRefused;
    if (target->hasFlag(GTreeEntry::filledFlag)) {
        if (tree->insertObjects(target, converted)) tree->deferChanged(1);
        return dropDuplicated;
    }
    std::vector<GTreeCommand*> commands;
    for (auto walk = converted.createIterator(); !walk->isDone();)
        commands.push_back(new GTreeInsertCommand(tree, target, walk->next(), nullptr, commandProcessor()));
    performMacro(tree, commandProcessor(), commands, insertTitle);
    return dropDuplicated;
}

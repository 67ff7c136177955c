#include "graphed/GTreeInformer.h"

#include "collect/CmContainer.h"
#include "collect/CmIterator.h"
#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/GModel.h"
#include "graphed/GTree.h"
#include "graphed/GTreeEntry.h"
#include "graphed/GTreeInformerView.h"
#include "graphed/GTreeIterator.h"
#include "gui/windows/UWindow.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(GTreeInformer, FShared, 0)

namespace {

// A model's name, or "" for any other object; read in place, as sorting asks for it often.
const char* nameOf(const CmObject* object) {
    return object && object->isKindOf("GModel") ? static_cast<const GModel*>(object)->getNameText().getChars() : "";
}

// Byte by byte, ASCII letters without case, bytes unsigned.
int compareWithoutCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        unsigned char x = static_cast<unsigned char>(*a);
        unsigned char y = static_cast<unsigned char>(*b);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return x < y ? -1 : 1;
        if (x == 0) return 0;
    }
}

}  // namespace

GTreeInformer::GTreeInformer(GTree* attached, std::int32_t informerFlags) : tree(attached), flags(informerFlags) {
    if (!tree) return;
    tree->setInformer(this);
    tree->retain();
}

GTreeInformer::~GTreeInformer() {
    if (!tree) return;
    tree->setInformer(nullptr);
    tree->dropFilledChildren();
    tree->release();
}

// ---- Default answers -----------------------------------------------------------------------

bool GTreeInformer::getTitle(CmObject* object, CmText& title) const {
    if (!object || !object->isKindOf("GModel")) return false;
    title = nameOf(object);
    return true;
}

int GTreeInformer::compareEntries(GTreeEntry* a, GTreeEntry* b) {
    return compareWithoutCase(nameOf(a ? a->getObject() : nullptr), nameOf(b ? b->getObject() : nullptr));
}

bool GTreeInformer::collectDroppedObjects(const CmContainer& source, CmContainer& destination) {
    for (auto walk = source.createIterator(); !walk->isDone(); walk->next()) destination.add(walk->current());
    return true;
}

bool GTreeInformer::getIcon(CmObject* object, bool, UBitmap*& bitmap) {
    bitmap = object && object->isKindOf("GModel") ? static_cast<GModel*>(object)->getIcon() : nullptr;
    return bitmap != nullptr;
}

// ---- Viewers -------------------------------------------------------------------------------

void GTreeInformer::addView(GTreeInformerView* view) {
    if (view && std::find(views.begin(), views.end(), view) == views.end()) views.push_back(view);
}

void GTreeInformer::removeView(GTreeInformerView* view) {
    std::erase(views, view);
}

GTreeInformerView* GTreeInformer::getView(int index) const {
    return index >= 0 && index < getViewCount() ? views[static_cast<std::size_t>(index)] : nullptr;
}

bool GTreeInformer::collectSelection(CmContainer& result, bool objects, GTreeInformerView* onlyView) {
    const int before = result.getCount();
    for (GTreeInformerView* view : views) {
        if (onlyView && view != onlyView) continue;
        CmContainer* selection = view->getSelection();
        if (!selection || selection->isEmpty()) continue;
        if (objects) {
            for (auto walk = selection->createIterator(); !walk->isDone(); walk->next()) {
                CmObject* element = walk->current();
                if (!element->isClass("GTreeEntry") && !result.includes(element)) result.add(element);
            }
        } else if (tree) {
            for (GTreeIterator walk(tree, GTreeIterator::wholeTree); !walk.isDone();) {
                GTreeEntry* entry = walk.next();
                if (selection->containsEqual(entry) && !result.includes(entry)) result.add(entry);
            }
        }
    }
    return result.getCount() > before;
}

// ---- Entry changes -------------------------------------------------------------------------

GTreeEntry* GTreeInformer::findEntryOf(CmObject* entryOrObject) const {
    if (!entryOrObject) return nullptr;
    if (entryOrObject->isClass("GTreeEntry")) return static_cast<GTreeEntry*>(entryOrObject);
    return tree ? tree->findEntryForObject(entryOrObject) : nullptr;
}

void GTreeInformer::resortAmongSiblings(GTreeEntry* entry) {
    GTreeEntry* parent = entry->getParent();
    if (!tree || !tree->hasFlag(GTree::sortedFlag) || !parent || !parent->hasFlag(GTreeEntry::sortedFlag)) return;
    const GTreeEntry* next = entry->getNextSibling();
    const GTreeEntry* previous = entry->getPreviousSibling();
    parent->resortChild(tree, entry);
    if (entry->getNextSibling() != next || entry->getPreviousSibling() != previous)
        entry->setFlag(GTreeEntry::resortedFlag, true);
}

UWindow* GTreeInformer::tellViews(GTreeEntry* entry, FChangeMessage message, bool repaint, bool& wasDeferred) {
    UWindow* window = nullptr;
    for (GTreeInformerView* view : std::vector<GTreeInformerView*>(views)) {
        if (repaint && !window) {
            window = view->getViewWindow();
            if (window) {
                wasDeferred = window->isUpdateDeferred();
                window->setDrawingDeferred(true);
            }
        }
        view->entryUpdated(entry, message);
    }
    return window;
}

bool GTreeInformer::entryChanged(CmObject* entryOrObject, bool repaint, bool refresh) {
    GTreeEntry* entry = findEntryOf(entryOrObject);
    if (!entry) return false;
    if (refresh && entry->hasFlag(GTreeEntry::filledFlag)) {
        entry->setFlag(GTreeEntry::refreshingFlag, true);
        for (GTreeInformerView* view : std::vector<GTreeInformerView*>(views)) view->entryUpdated(entry, 0);
        entry->setFlag(GTreeEntry::refreshingFlag, false);
        if (tree) tree->refreshEntry(entry);
    } else {
        resortAmongSiblings(entry);
    }
    FChangeMessage message = 0;
    if (refresh) message |= GTreeInformerView::refreshMessage;
    if (repaint) message |= GTreeInformerView::repaintMessage;
    bool wasDeferred = false;
    UWindow* window = tellViews(entry, message, repaint, wasDeferred);
    if (window && !wasDeferred) {
        window->setDrawingDeferred(false);
        window->paint(true);
    }
    entry->setFlag(GTreeEntry::resortedFlag, false);
    return repaint;
}

#include "graphed/GWindowsInformer.h"

#include "collect/CmLinkedList.h"
#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "graphed/GTree.h"
#include "graphed/GTreeEntry.h"
#include "graphed/GTreeInformerView.h"
#include "graphed/GTreeViewerBase.h"
#include "gui/application/UController.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"

TARVEX_DEFINE_CLASS(GWindowsInformer, GTreeInformer, 0)

namespace {

GTree* newDesktopTree() {
    return new GTree(nullptr, UDesktop::get(), 0);
}

void appendOwnedDepthFirst(const UWindow* owner, std::vector<UWindow*>& out) {
    const CmLinkedList& owned = owner->getOwnedWindows();
    for (int i = 0; i < owned.getCount(); ++i) {
        auto* window = static_cast<UWindow*>(owned.at(i));
        out.push_back(window);
        appendOwnedDepthFirst(window, out);
    }
}

// Asks for every entry's children now: a handful of windows, and a selection
// made before the viewers draw finds its entries.
void fillWindowEntries(GTree* tree, GTreeEntry* entry) {
    if (!tree->hasChildren(entry, false)) return;
    for (GTreeEntry* child = entry->getFirstChild(); child; child = static_cast<GTreeEntry*>(child->getNext()))
        fillWindowEntries(tree, child);
}

}  // namespace

// The tree's first reference is handed over to the informer, which retains its own.
GWindowsInformer::GWindowsInformer() : GTreeInformer(FSharedHolder<GTree>(newDesktopTree()).get(), 0) {
    if (UDesktop* desktop = UDesktop::get()) desktop->addDependent(this);
    if (getTree()) fillWindowEntries(getTree(), getTree()->getRoot());
}

GWindowsInformer::~GWindowsInformer() {
    if (UDesktop* desktop = UDesktop::get()) desktop->removeDependent(this);
}

bool GWindowsInformer::getTitle(CmObject* object, CmText& title) const {
    if (!object || !object->isKindOf("UWindow")) return false;
    title = static_cast<UWindow*>(object)->getTitle();
    return true;
}

bool GWindowsInformer::mayHaveChildren(CmObject* object) {
    return object && object->isKindOf("UWindow");
}

bool GWindowsInformer::listChildren(CmObject* object, CmLinkedList& children, bool&) {
    if (!object || !object->isKindOf("UWindow")) return true;
    const CmLinkedList& owned = static_cast<UWindow*>(object)->getOwnedWindows();
    for (int i = 0; i < owned.getCount(); ++i) children.add(owned.at(i));
    return true;
}

bool GWindowsInformer::clickCell(GTreeEntry* entry, const URect&, int, GTreeViewerBase*, int activation) {
    const bool doubleClick = (activation & 1) && !(activation & 2);
    if (!doubleClick || !entry || !entry->getObject() || !entry->getObject()->isKindOf("UWindow")) return false;
    static_cast<UWindow*>(entry->getObject())->select();
    if (UController* controller = UController::get()) controller->focusView(dynamic_cast<UView*>(getView(0)));
    return true;
}

void GWindowsInformer::update(CmObject* sender, FChangeMessage message) {
    if (!sender || sender != UDesktop::get() || !getTree()) {
        GTreeInformer::update(sender, message);
        return;
    }
    for (int i = 0; i < getViewCount(); ++i) {
        if (auto* viewer = dynamic_cast<GTreeViewerBase*>(getView(i))) viewer->selectAll(false);
    }
    getTree()->resetRoot();
    fillWindowEntries(getTree(), getTree()->getRoot());
    for (int i = 0; i < getViewCount(); ++i) {
        getView(i)->entryUpdated(getTree()->getRoot(),
                                 GTreeInformerView::refreshMessage | GTreeInformerView::repaintMessage);
    }
}

std::vector<UWindow*> GWindowsInformer::getSelectedWindows() {
    CmLinkedList entries;
    collectSelection(entries, false, nullptr);
    std::vector<UWindow*> windows;
    for (int i = 0; i < entries.getCount(); ++i) {
        CmObject* object = static_cast<GTreeEntry*>(entries.at(i))->getObject();
        if (object && object->isKindOf("UWindow")) windows.push_back(static_cast<UWindow*>(object));
    }
    return windows;
}

std::vector<UWindow*> GWindowsInformer::allWindows() {
    std::vector<UWindow*> windows;
    if (const UDesktop* desktop = UDesktop::get()) appendOwnedDepthFirst(desktop, windows);
    return windows;
}

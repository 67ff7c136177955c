#include "media/PMediaFinder.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "engine/MEvent.h"
#include "graphed/GTree.h"
#include "graphed/GTreeEntry.h"
#include "graphed/GTreeIterator.h"
#include "gui/grid/UColumnList.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UFinderView.h"
#include "gui/windows/UWindow.h"
#include "media/PAudioClipFilter.h"
#include "media/PMediaDescriptor.h"
#include "media/PPool.h"
#include "media/PPoolRegions.h"
#include "media/UMediaFinderDef.h"

TARVEX_DEFINE_CLASS(PMediaFinder, UFinder, 0)

namespace {

constexpr const char* finderWindowClass { "UFinderWindow" };
constexpr int minimumWidth { 30 };

}  // namespace

PMediaFinder::PMediaFinder(PPool* pool) : pool(pool) {
    FSharedHolder<PAudioClipFilter> filter(new PAudioClipFilter(this));
    addCriterion(filter.get());
}

PMediaFinder::~PMediaFinder() = default;

// The window is kept for the search: results let messages through, and a
// message may close it while the search still runs.
void PMediaFinder::beginSearch(CmObjectFilter*) {
    iterator.reset(pool && pool->getTree() ? new GTreeIterator(pool->getTree(), GTreeIterator::objectEntries)
                                           : nullptr);
    searchWindow = getView() ? getView()->getWindow() : nullptr;
    if (searchWindow) searchWindow->retain();
}

CmObject* PMediaFinder::nextCandidate() {
    if (!iterator || iterator->isDone()) return nullptr;
    if (searchWindow && !searchWindow->isVisible()) return nullptr;
    GTreeEntry* entry = iterator->next();
    return entry ? entry->getObject() : nullptr;
}

void PMediaFinder::endSearch() {
    iterator.reset();
    if (searchWindow) searchWindow->release();
    searchWindow = nullptr;
}

UFinderDef* PMediaFinder::createDef() {
    return new UMediaFinderDef(this);
}

UColumnList* PMediaFinder::createColumnList() {
    auto* columns = new UColumnList;
    columns->addColumn(nameWidth, "Name", minimumWidth, 0);
    columns->addColumn(infoWidth, "Info", minimumWidth, 0);
    columns->addColumn(pathWidth, "Path", minimumWidth, 0);
    return columns;
}

// A region result reads "<clip> / <region>".
bool PMediaFinder::getResultText(CmObject* object, CmText& text) {
    PPoolRegions* regions = PPoolRegions::get();
    if (regions && PPoolRegions::isRegion(object)) {
        PMediaDescriptor* clip = regions->getClipOf(object);
        MEvent* region = regions->getRegionOf(object);
        if (!clip || !region) return false;
        text = clip->getNameText();
        text.append(regionSeparator);
        if (const CmText* name = region->getName()) text.appendCopy(*name);
        return true;
    }
    auto* medium = dynamic_cast<PMediaDescriptor*>(object);
    if (!medium) return false;
    text = medium->getNameText();
    return true;
}

UWindow* PMediaFinder::openFor(PPool* pool, UWindow* owner) {
    UDesktop* desktop = UDesktop::get();
    if (UWindow* open = desktop ? desktop->findWindow(finderWindowClass, nullptr) : nullptr) {
        open->select();
        return open;
    }
    FSharedHolder<PMediaFinder> finder(new PMediaFinder(pool));
    UView* window = finder->openWindow(windowTitle, windowFlags);
    auto* made = dynamic_cast<UWindow*>(window);
    if (made && owner) owner->addOwnedWindow(made);
    return made;
}

#include "timeedit/MEventViewerSelection.h"

#include "collect/CmIterator.h"
#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "engine/MAccessor.h"
#include "engine/MEvent.h"
#include "timeedit/MEventViewer.h"

TARVEX_DEFINE_CLASS(MEventViewerSelection, GSelection, 0)

namespace {

template <typename Visit>
void forEachVisible(MEventViewer* view, Visit visit) {
    FSharedHolder<MAccessor> accessor(view ? view->createVisibleEventAccessor(MAccessor::readMode) : nullptr);
    if (!accessor) return;
    for (accessor->first(); !accessor->isDone();) visit(accessor->next());
}

}  // namespace

MEventViewerSelection::MEventViewerSelection(MEventViewer* view) : GSelection(view), view(view) {
}

void MEventViewerSelection::update(CmObject* sender, FChangeMessage message) {
    if (sender == view && message == 1) markStale();
}

void MEventViewerSelection::markStale() {
    stale = true;
    cache.removeAll();
}

int MEventViewerSelection::getCount() const {
    if (!stale) return count;
    int selected = 0;
    forEachVisible(view, [&selected](MEvent* event) {
        if (event->isSelected()) ++selected;
    });
    count = selected;
    stale = false;
    return count;
}

bool MEventViewerSelection::add(CmObject* object) {
    auto* event = dynamic_cast<MEvent*>(object);
    if (!event) return false;
    if (event->isSelected())
        stale = true;
    else
        ++count;
    cache.removeAll();
    event->setSelected(true);
    if (isNotifying()) changed(selectionChanged);
    return true;
}

bool MEventViewerSelection::removeAt(const CmIterator* iterator) {
    return iterator && removeObject(iterator->current());
}

bool MEventViewerSelection::removeObject(const CmObject* object) {
    auto* event = dynamic_cast<MEvent*>(const_cast<CmObject*>(object));
    if (!event) return false;
    if (event->isSelected() && !stale && count > 0)
        --count;
    else
        stale = true;
    cache.removeAll();
    event->setSelected(false);
    if (isNotifying()) changed(selectionChanged);
    return false;
}

void MEventViewerSelection::removeAll() {
    if (count != 0 || stale) {
        forEachVisible(view, [](MEvent* event) { event->setSelected(false); });
        count = 0;
        stale = false;
        if (isNotifying()) changed(selectionChanged);
    }
    cache.removeAll();
}

bool MEventViewerSelection::includes(const CmObject* object) const {
    const auto* event = dynamic_cast<const MEvent*>(object);
    return event && event->isSelected();
}

void MEventViewerSelection::rebuildCache() const {
    if (cache.getCount() == getCount()) return;
    cache.removeAll();
    forEachVisible(view, [this](MEvent* event) {
        if (event->isSelected()) cache.add(event);
    });
}

std::unique_ptr<CmIterator> MEventViewerSelection::createIterator() const {
    rebuildCache();
    return cache.createIterator();
}

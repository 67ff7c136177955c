#pragma once
// The accessor an event viewer hands out: it walks the events of the viewer's
// node through the node's own accessor and adds filters of its own (the
// part's range, a range selection's rows), which it owns, so that each walk
// keeps its filters as long as it lives.
#include "collect/FSharedHolder.h"
#include "engine/MAccessor.h"
#include "engine/MEventFilter.h"
#include <memory>
#include <vector>

class MEventViewerAccessor : public MAccessor {
    TARVEX_CLASS(MEventViewerAccessor)

    MEventViewerAccessor() = default;
    // Takes over the reference of the node's accessor (not null).
    explicit MEventViewerAccessor(MAccessor* inner);
    ~MEventViewerAccessor() override;

    bool isDone() const override { return inner->isDone(); }
    MEvent* next() override { return inner->next(); }
    MEvent* previous() override { return inner->previous(); }
    MEvent* current() const override { return inner->current(); }
    void seekTo(const MEvent* event) override { inner->seekTo(event); }
    void first() override { inner->first(); }
    void last() override { inner->last(); }
    bool removeCurrent() override { return inner->removeCurrent(); }
    bool remove(MEvent* event) override { return inner->remove(event); }
    bool insert(MEvent* event) override { return inner->insert(event); }
    bool contains(const MEvent* event) const override { return inner->contains(event); }
    int indexOf(const MEvent* event) const override { return inner->indexOf(event); }
    MEvent* at(int index) const override { return inner->at(index); }
    int count() const override { return inner->count(); }
    bool removeMatching() override { return inner->removeMatching(); }
    // The caller's filter joins the owned ones (not owned); null drops it.
    void setFilter(MEventFilter* filter) override;
    MEventFilter* getFilter() const override { return inner->getFilter(); }

    // Adds a filter that every walked event must pass as well; moves to the first.
    void addOwnedFilter(std::unique_ptr<MEventFilter> filter);

private:
    // Accepts what every filter accepts.
    class AllOf : public MEventFilter {
    public:
        bool accept(const MEvent* event) override;
        std::vector<MEventFilter*> filters;
    };

    void install();

    FSharedHolder<MAccessor> inner;
    std::vector<std::unique_ptr<MEventFilter>> owned;
    MEventFilter* outside { nullptr };  // the caller's, not owned
    AllOf combined;
};

#pragma once

// The event selection of a track view list. An event is selected when its
// own selection flag is set, so the state travels with the events and is the
// same in every view; this object counts the selected events of its lanes,
// caches them in lane order for iteration and keeps groups in step.

#include "collect/CmArray.h"
#include "graphed/GSelection.h"

class MEvent;
class MRoot;
class PTrackViewList;

class PTrackListSelection : public GSelection {
    TARVEX_CLASS(PTrackListSelection)

    static constexpr int cacheGrowth { 200 };
    static constexpr int factoryCacheGrowth { 10 };

    PTrackListSelection();
    PTrackListSelection(PTrackViewList* view, MRoot* owner);
    ~PTrackListSelection() override;

    CmObject* clone() const override;
    // From the owner: a change of kind 1 makes the count stale.
    void update(CmObject* sender, FChangeMessage message) override;

    int getKind() const override { return listKind; }
    // Recounts over the lanes when the count is stale.
    int getCount() const override;
    bool isEmpty() const override { return getCount() == 0; }
    bool add(CmObject* object) override;
    bool removeObject(const CmObject* object) override;
    bool removeAt(const CmIterator* iterator) override;
    void removeAll() override;
    // The event's own flag, whatever view it is in.
    bool includes(const CmObject* object) const override;
    bool containsEqual(const CmObject* object) const override { return includes(object); }
    bool followsSelectedMarks() const override { return true; }
    // What selection.includes (event) answers, without its type test where the selection
    // follows the events' own marks.
    static bool includesEvent(const GSelection& selection, const MEvent* event);
    std::unique_ptr<CmIterator> createIterator() const override;

    MRoot* getRootOwner() const { return owner; }
    bool isCountStale() const { return stale; }
    // The lanes changed: the count and the events are taken from them again.
    void markStale() {
        stale = true;
        cache.removeAll();
    }

private:
    void selectGroupOf(MEvent* event, bool on);
    void forgetRemovedEvents() const;
    void rebuildCache() const;
    void announce();

    MRoot* owner { nullptr };  // observed, not retained
    PTrackViewList* list { nullptr };
    mutable CmArray cache { 0, cacheGrowth };
    mutable int count { 0 };
    mutable bool stale { true };
};

#pragma once
// The object selection of an event viewer. It keeps no list of its own: an
// event is selected when its selection flag is set, so the state lives in the
// events and survives redraws, view switches and undo of edits that keep the
// event objects. It counts and caches the selected visible events on demand.
#include "collect/CmLinkedList.h"
#include "graphed/GSelection.h"

class MEventViewer;

class MEventViewerSelection : public GSelection {
    TARVEX_CLASS(MEventViewerSelection)

    // The factory form: no view.
    MEventViewerSelection() = default;
    explicit MEventViewerSelection(MEventViewer* view);

    CmObject* clone() const override { return nullptr; }
    // A change of its view with code 1 makes the count stale.
    void update(CmObject* sender, FChangeMessage message) override;

    int getKind() const override { return listKind; }
    // Recounts the view's visible selected events when the count is stale.
    int getCount() const override;
    bool isEmpty() const override { return getCount() == 0; }
    bool add(CmObject* object) override;
    bool removeAt(const CmIterator* iterator) override;
    // Answers false, as the viewer's callers expect, once the flag is cleared.
    bool removeObject(const CmObject* object) override;
    void removeAll() override;
    bool includes(const CmObject* object) const override;
    bool containsEqual(const CmObject* object) const override { return includes(object); }
    bool followsSelectedMarks() const override { return true; }
    // Over the selected visible events in node order.
    std::unique_ptr<CmIterator> createIterator() const override;

    bool isCountStale() const { return stale; }
    void markStale();

private:
    void rebuildCache() const;

    MEventViewer* view { nullptr };
    // The selected events in node order (not owning), rebuilt on demand.
    mutable CmLinkedList cache;
    mutable int count { 0 };
    mutable bool stale { true };
};

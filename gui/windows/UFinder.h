#pragma once

// A search engine: offers candidates one by one to a criterion and keeps the
// ones it accepts as results, which a grid shows. The search runs on the GUI
// thread or, threaded, on a thread of its own that talks to the views only
// through posted messages. Results are guarded by a lock, since the grid
// reads them while the search thread appends.

#include "collect/FShared.h"

#include <atomic>
#include <mutex>
#include <vector>

class CmContainer;
class CmObjectFilter;
class CmText;
class UColumnList;
class UFinderDef;
class UFinderView;
class UView;
struct UTranslationRecord;

class UFinder : public FShared {
    TARVEX_CLASS(UFinder)

    // Messages.
    static constexpr std::int32_t resultsChangedId { 10002 };
    static constexpr std::int32_t statusId { 10003 };
    static constexpr const char* statusAttribute { "Loc" };
    // The change the finder announces when its results changed.
    static constexpr FChangeMessage resultsChanged { 1 };
    static constexpr int statusCapacity { 52 };
    static UTranslationRecord filesFoundText;

    UFinder() = default;
    UFinder(const UFinder&) = delete;
    UFinder& operator=(const UFinder&) = delete;
    ~UFinder() override;

    CmObject* clone() const override { return nullptr; }
    int handleMessage(FMessage* message) override;

    // The search's steps, in order.
    virtual void beginSearch(CmObjectFilter*) { }
    virtual void endSearch() { }
    // The next candidate (valid until the next call), or null at the end.
    virtual CmObject* nextCandidate() = 0;
    virtual void clearResults();
    // Keeps a reference to the result.
    virtual bool addResult(CmObject* object);
    // The data source of the result grid (a new reference).
    virtual UFinderDef* createDef();
    virtual UColumnList* createColumnList() { return nullptr; }
    virtual bool getResultText(CmObject*, CmText&) { return false; }

    // A whole search with the criterion. Threaded, the results are cleared by
    // the caller on the GUI thread before the search thread starts, so that
    // only the GUI thread ever counts references of results.
    void search(CmObjectFilter* criterion, UView* criterionView);
    void setStatus(const char* text);
    void requestStop() { stopRequested = true; }
    void clearStop() { stopRequested = false; }
    bool isStopRequested() const { return stopRequested; }

    // Criteria (retained).
    void addCriterion(CmObjectFilter* criterion);
    int getCriterionCount() const { return static_cast<int>(criteria.size()); }
    CmObjectFilter* getCriterion(int index) const;

    // Results: a new reference, or null.
    int getResultCount() const;
    CmObject* copyResultAt(int index) const;
    // The result of the grid's first selected row (a new reference), or null.
    CmObject* getSelectedResult() const;
    bool collectSelectedResults(CmContainer* container) const;

    // A window (flags of UFinderView), or null without criteria.
    UView* openWindow(const char* title, int flags);
    // The accepted result after a modal dialog (a new reference), or null.
    CmObject* runDialog(const char* title, int flags);

    bool isThreaded() const { return threaded; }
    void setThreaded(bool on) { threaded = on; }
    UFinderView* getView() const { return view; }
    void setView(UFinderView* newView) { view = newView; }

protected:
    // Takes over the caller's reference to a new result that nothing else holds.
    bool adoptResult(CmObject* object);
    void resultsDidChange();

private:
    mutable std::mutex resultsLock;
    std::vector<CmObject*> results;  // retained
    std::vector<CmObjectFilter*> criteria;  // retained
    std::atomic<bool> stopRequested { false };
    std::atomic<bool> threaded { false };
    UFinderView* view { nullptr };  // the GUI thread's
};

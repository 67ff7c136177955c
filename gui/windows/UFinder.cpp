#include "gui/windows/UFinder.h"

#include "collect/CmContainer.h"
#include "collect/CmString.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "gui/application/UController.h"
#include "gui/grid/UMatrixView.h"
#include "gui/windows/CmObjectFilter.h"
#include "gui/windows/UFinderDef.h"
#include "gui/windows/UFinderDialog.h"
#include "gui/windows/UFinderView.h"
#include "gui/windows/UFinderWindow.h"

#include <cstdio>

TARVEX_DEFINE_CLASS_NO_FACTORY(UFinder, FShared, 0)

UTranslationRecord UFinder::filesFoundText { "%d file(s) found" };

UFinder::~UFinder() {
    for (CmObject* result : results) result->release();
    for (CmObjectFilter* criterion : criteria) criterion->release();
}

void UFinder::addCriterion(CmObjectFilter* criterion) {
    if (criterion == nullptr) return;
    criterion->retain();
    criteria.push_back(criterion);
}

CmObjectFilter* UFinder::getCriterion(int index) const {
    return index >= 0 && index < getCriterionCount() ? criteria[static_cast<std::size_t>(index)] : nullptr;
}

int UFinder::getResultCount() const {
    const std::lock_guard<std::mutex> guard(resultsLock);
    return static_cast<int>(results.size());
}

CmObject* UFinder::copyResultAt(int index) const {
    const std::lock_guard<std::mutex> guard(resultsLock);
    if (index < 0 || index >= static_cast<int>(results.size())) return nullptr;
    CmObject* result = results[static_cast<std::size_t>(index)];
    result->retain();
    return result;
}

void UFinder::clearResults() {
    std::vector<CmObject*> cleared;
    {
        const std::lock_guard<std::mutex> guard(resultsLock);
        cleared.swap(results);
    }
    for (CmObject* result : cleared) result->release();
    resultsDidChange();
}

bool UFinder::addResult(CmObject* object) {
    if (object == nullptr) return false;
    object->retain();
    return adoptResult(object);
}

bool UFinder::adoptResult(CmObject* object) {
    if (object == nullptr) return false;
    {
        const std::lock_guard<std::mutex> guard(resultsLock);
        results.push_back(object);
    }
    resultsDidChange();
    return true;
}

// Threaded, the view hears of it through a message and announces the change
// on the GUI thread; otherwise the grid follows at once and the loop runs a
// step, so that Stop can be pressed.
void UFinder::resultsDidChange() {
    if (threaded) {
        if (view) FMessenger::getGlobal()->post(view, new FMessage(resultsChangedId));
        return;
    }
    if (view) view->refreshRows();
    if (UController* controller = UController::get()) controller->processOneMessage();
    deferChanged(resultsChanged);
}

UFinderDef* UFinder::createDef() {
    return new UFinderDef(this);
}

void UFinder::search(CmObjectFilter* criterion, UView*) {
    if (criterion == nullptr) return;
    // A threaded search is cleared by whoever starts its thread: a stop asked
    // before the thread got here would otherwise be lost.
    if (!threaded) stopRequested = false;
    setStatus(nullptr);
    if (!threaded) clearResults();
    beginSearch(criterion);
    while (CmObject* candidate = nextCandidate()) {
        if (criterion->matches(candidate)) addResult(candidate);
        if (stopRequested) break;
    }
    endSearch();
    if (!threaded) FMessenger::getGlobal()->skipNextDispatch();
    char text[statusCapacity];
    std::snprintf(text, sizeof text, getTranslatedString(&filesFoundText), getResultCount());
    setStatus(text);
}

void UFinder::setStatus(const char* text) {
    if (view == nullptr || view->getStatusLine() == nullptr) return;
    if (!threaded) {
        view->setStatusText(text ? text : "");
        if (UController* controller = UController::get()) controller->flushPaint();
        return;
    }
    auto* message = new FMessage(statusId);
    message->addObjectAttribute(statusAttribute, new CmString(text ? text : ""), true);
    FMessenger::getGlobal()->post(this, message);
}

int UFinder::handleMessage(FMessage* message) {
    if (message == nullptr || !message->isId(statusId)) return 0;
    auto* text = dynamic_cast<CmString*>(message->getObjectAttribute(statusAttribute));
    if (view) view->setStatusText(text ? text->getChars() : "");
    return 1;
}

CmObject* UFinder::getSelectedResult() const {
    UMatrixView* grid = view ? view->getResultGrid() : nullptr;
    if (grid == nullptr) return nullptr;
    for (int row = 0; row < grid->getRowCount(); ++row)
        if (grid->isRowSelected(row)) return copyResultAt(row);
    return nullptr;
}

bool UFinder::collectSelectedResults(CmContainer* container) const {
    UMatrixView* grid = view ? view->getResultGrid() : nullptr;
    if (grid == nullptr || container == nullptr) return false;
    bool any = false;
    for (int row = 0; row < grid->getRowCount(); ++row) {
        if (!grid->isRowSelected(row)) continue;
        FSharedHolder<CmObject> result(copyResultAt(row));
        if (result) any = container->add(result.get()) || any;
    }
    return any;
}

UView* UFinder::openWindow(const char* title, int flags) {
    if (criteria.empty()) return nullptr;
    threaded = (flags & UFinderView::threadedSearch) != 0;
    auto* window = new UFinderWindow(this, flags, title);
    window->show();
    return window;
}

CmObject* UFinder::runDialog(const char* title, int flags) {
    if (criteria.empty()) return nullptr;
    threaded = (flags & UFinderView::threadedSearch) != 0;
    FSharedHolder<UFinderDialog> dialog(new UFinderDialog(this, flags, title));
    dialog->run();
    CmObject* selected = getSelectedResult();
    return selected;
}

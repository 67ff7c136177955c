#include "collect/CmArray.h"
#include "collect/FMessage.h"
#include "engine/MRoot.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GCombinedActionProcessor.h"
#include "graphed/GFilteredActionProcessor.h"
#include "graphed/GTree.h"
#include "graphed/GTreeEntry.h"
#include "graphed/GTreeViewer.h"
#include "gui/windows/UDesktop.h"
#include "media/PPool.h"
#include "media/PPoolActionFilter.h"
#include "media/PPoolRegions.h"
#include "media/PPoolView.h"
#include "media/PPoolWindow.h"

#include <algorithm>

namespace {

constexpr const char* poolWindowClass { "PPoolWindow" };
constexpr int poolViewWidth { 200 };
constexpr int poolViewHeight { 300 };

// Accepts the entries of the wanted objects; region objects are made anew by
// each asker, so a region counts as wanted when it names the same clip and region.
class WantedEntries : public GTree::EntryTest {
public:
    explicit WantedEntries(const std::vector<CmObject*>& objects) : objects(objects) { }
    bool accept(GTreeEntry* entry) override {
        CmObject* object = entry->getObject();
        return object &&
               std::any_of(objects.begin(), objects.end(), [&](CmObject* each) { return same(each, object); });
    }

private:
    static bool same(CmObject* wanted, CmObject* object) {
        if (wanted == object) return true;
        PPoolRegions* regions = PPoolRegions::get();
        if (!regions || !PPoolRegions::isRegion(wanted) || !PPoolRegions::isRegion(object)) return false;
        return regions->getClipOf(wanted) == regions->getClipOf(object) &&
               regions->getRegionOf(wanted) == regions->getRegionOf(object);
    }

    const std::vector<CmObject*>& objects;
};

}  // namespace

CmObject* PPool::openWindow(int kind) {
    const bool shown = tree && tree->getInformer();
    if (kind == poolWindowKind || kind == poolWindowMenuKind) {
        if (PPoolWindow* open = findPoolWindow()) {
            open->show();
            open->select();
            return open;
        }
        return shown ? nullptr : new PPoolWindow(this);
    }
    if (kind == poolViewKind) return shown ? nullptr : new PPoolView(URect(poolViewWidth, poolViewHeight), this);
    return nullptr;
}

PPoolWindow* PPool::findPoolWindow() const {
    UDesktop* desktop = UDesktop::get();
    if (!desktop) return nullptr;
    CmArray open;
    desktop->collectWindows(poolWindowClass, &open);
    for (int index = 0; index < open.getCount(); ++index)
        if (auto* window = dynamic_cast<PPoolWindow*>(open.at(index)); window && window->getPool() == this)
            return window;
    return nullptr;
}

bool PPool::showInPoolWindow(const std::vector<CmObject*>& objects) const {
    PPoolWindow* window = findPoolWindow();
    PPoolView* view = window ? window->getPoolView() : nullptr;
    GTreeViewer* viewer = view ? view->getTreeViewer() : nullptr;
    if (!viewer) return false;
    WantedEntries wanted(objects);
    viewer->selectMatching(wanted);
    return true;
}

// The program's menus send the pool's commands to the front window, often the project's,
// which hands them to the pool: while the pool's window is open, its view answers them as
// when it is in front.
int PPool::answerInPoolWindow(FMessage* message) {
    if (askingPoolWindow || (!message->isId(queryActionId) && !message->isId(performActionId))) return 0;
    PPoolWindow* window = findPoolWindow();
    PPoolView* view = window ? window->getPoolView() : nullptr;
    if (!view) return 0;
    askingPoolWindow = true;
    const int answer = view->handleMessage(message);
    askingPoolWindow = false;
    return answer;
}

GActionProcessorBase* PPool::createActionProcessor() {
    auto* own = new GActionProcessor;
    auto* project = root ? dynamic_cast<GActionProcessor*>(root->getActionProcessor()) : nullptr;
    if (!project) return own;
    auto* combined = new GCombinedActionProcessor;
    combined->addProcessor(own);
    combined->setRecordTarget(own);
    own->release();
    auto* projectSteps = new GFilteredActionProcessor(project, std::make_unique<PPoolActionFilter>(this));
    combined->addProcessor(projectSteps);
    projectSteps->release();
    return combined;
}

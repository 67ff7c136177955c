// The audio lane's select tool on audio events: the fade, volume and crossfade
// handles under the mouse choose the cursor and the drag a press starts, the
// hit tester finishes those drags, and a double-click on a fade or crossfade
// opens its editor.

#include "audio/MAudioEvent.h"
#include "audio/editors/PAEventDrawer.h"
#include "audio/editors/PAEventHitTester.h"
#include "audio/editors/PAudioTrackView.h"
#include "collect/FClassRegistry.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "engine/MEditContext.h"
#include "engine/MInterpolator.h"
#include "graphed/GSelectTool.h"
#include "gui/application/UController.h"
#include "gui/grid/UScale.h"
#include "gui/windows/UWindow.h"
#include "timeedit/PEventManipulators.h"
#include "timeedit/PTrackListTVFinder.h"
#include "timeedit/PTrackViewList.h"

#include <algorithm>

namespace {

constexpr int handleSlipKeys { UController::controlBit | UController::shiftBit };
// Hover kinds of the select tool: nothing, an edit handle, the volume handle.
constexpr int hoverNothing { 0 };
constexpr int hoverEditHandle { 1 };
constexpr int hoverVolumeHandle { 2 };

constexpr const char* fadeEditorClass { "PFadeEditor" };
constexpr const char* crossFadeEditorClass { "PCrossFadeEditor" };
// What an editor made by name is told: the event, its context and which fade (0 in, 1 out).
constexpr const char* showFadeMessage { "Show Fade" };
constexpr int fadeInKind { 0 };
constexpr int fadeOutKind { 1 };

PAEventHitTester hitTester;

// Nothing opens while no fade editor is in the program.
bool openEditorNamed(const char* className, MAudioEvent* event, MEditContext* context, int kind) {
    CmObject* made = FClassRegistry::newInstance(className);
    if (!made) return false;
    FMessage message(showFadeMessage);
    message.addObjectAttribute("Event", event, false);
    message.addObjectAttribute("Context", context, false);
    message.addIntAttribute("Kind", kind);
    made->handleMessage(&message);
    if (auto* window = dynamic_cast<UWindow*>(made)) return window->show();
    made->release();
    return false;
}

// Whether y lies above the fade's curve at x, the curve spanning x0..x1 over the area.
bool aboveCurve(const MInterpolator* shape, int x0, int x1, int top, int height, const UPoint& point) {
    FSharedHolder<MInterpolator> curve(PAEventDrawer::makeFadeCurve(x0, x1, height, shape));
    const double value = curve ? curve->getValue(point.x) : 0.0;
    return top + height - value > point.y;
}

}  // namespace

PAEventHitTester& PAudioTrackView::getHitTester() {
    return hitTester;
}

double PAudioTrackView::getWaveformZoom() const {
    PTrackViewList* list = getList();
    UScale* zoom = list ? list->getTrackZoom() : nullptr;
    return zoom ? zoom->getFactor() : 1.0;
}

// ---- Press and release -------------------------------------------------------------------

GManipulator* PAudioTrackView::handleManipulator(const UPoint& point) {
    UController* controller = UController::get();
    if (controller && (controller->pollModifiers() & handleSlipKeys) == handleSlipKeys) return nullptr;
    if (isTrackLocked()) return nullptr;
    auto* event = dynamic_cast<MEvent*>(findObjectAt(point));
    if (!event || event->isMuted() || event->hasFlag(MEvent::lockedForOthersFlag)) return nullptr;
    auto* audio = dynamic_cast<MAudioEvent*>(event);
    if (!audio) return nullptr;
    const URect area(columnOf(eventStart(audio)), PAEventHitTester::cursorTop, columnOf(eventEnd(audio)),
                     getFrame().getHeight() - PAEventHitTester::cursorTop);
    PTrackViewList* list = getList();
    FSharedHolder<PTrackListTVFinder> finder(list ? new PTrackListTVFinder(list) : nullptr);
    return hitTester.createManipulator(this, audio, point, area, finder.get());
}

bool PAudioTrackView::finishManipulation(GManipulator* manipulator) {
    PTrackViewList* list = getList();
    FSharedHolder<PTrackListTVFinder> finder(list ? new PTrackListTVFinder(list) : nullptr);
    if (hitTester.manipulationFinished(this, manipulator, finder.get())) return true;
    return PTrackView::finishManipulation(manipulator);
}

// ---- Hover -------------------------------------------------------------------------------

int PAudioTrackView::hoverKindAt(const UPoint& point) {
    if (auto* audio = dynamic_cast<MAudioEvent*>(findObjectAt(point))) {
        if (hitTester.hitEditHandle(this, audio, point, PAEventHitTester::cursorTop)) return hoverEditHandle;
        if (hitTester.hitVolumeHandle(this, audio, point, PAEventHitTester::cursorTop)) return hoverVolumeHandle;
    } else if (!findObjectAt(point)) {
        return hoverNothing;
    }
    PTrackViewList* list = getList();
    PEventManipulators* maker = PEventManipulators::get();
    if (!list || !maker) return hoverNothing;
    const UPoint inList(point.x + getFrame().left, point.y + getFrame().top);
    FSharedHolder<PTrackListTVFinder> finder(new PTrackListTVFinder(list));
    return maker->isOnEventEdge(list, inList, list->getSizeMode() == 0, finder.get()) ? hoverEditHandle : hoverNothing;
}

bool PAudioTrackView::selectHover(GSelectTool* tool, const UPoint& point) {
    if (tool->setCursorState(hoverKindAt(point))) showCursor(tool->getCursor(point));
    return true;
}

// ---- Fade editors ------------------------------------------------------------------------

// The fade-in side decides first: a crossfade into the event, else the area above its curve.
bool PAudioTrackView::openFadeEditorAt(MAudioEvent* event, const UPoint& point, bool query) {
    MEditContext* context = getContext();
    MAudioEvent* left = event->getLeftEvent();
    MAudioEvent* partner = event->getCrossFadePartner();
    if (!context || isTrackLocked()) return false;
    if (event->getFadeInLength() <= 0.0 && event->getFadeOutLength() <= 0.0 && !left && !partner) return false;
    URect rect;
    if (!getObjectRect(event, rect)) return false;
    rect.top += PAEventHitTester::rectInset;
    rect.bottom -= PAEventHitTester::rectInset;
    const double volume = std::min(1.0, static_cast<double>(event->getVolume()));
    const int height = static_cast<int>(rect.getHeight() * volume);
    const int top = rect.bottom - height;
    const int fadeInEnd =
        columnOf(left ? context->getEnd(left) : context->eventToGlobal(event, event->getFadeInLength()));
    if ((left || event->getFadeInLength() > 0.0) && point.x <= fadeInEnd) {
        if (left) return query || openEditorNamed(crossFadeEditorClass, left, context, fadeInKind);
        if (!aboveCurve(event->getFadeInCurve(), rect.left, fadeInEnd, top, height, point)) return false;
        return query || openEditorNamed(fadeEditorClass, event, context, fadeInKind);
    }
    const int fadeOutStart =
        columnOf(partner ? context->getStart(partner) : context->globalBeforeEnd(event, event->getFadeOutLength()));
    if ((!partner && event->getFadeOutLength() <= 0.0) || point.x < fadeOutStart) return false;
    if (partner) return query || openEditorNamed(crossFadeEditorClass, event, context, fadeOutKind);
    if (!aboveCurve(event->getFadeOutCurve(), fadeOutStart, rect.right, top, height, point)) return false;
    return query || openEditorNamed(fadeEditorClass, event, context, fadeOutKind);
}

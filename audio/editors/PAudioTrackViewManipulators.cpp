// The audio lane's select tool on audio events: the fade, volume and crossfade
// handles under the mouse choose the cursor and the drag a press starts, the
// hit tester finishes those drags, and a double-click on a fade or crossfade
// opens its editor.

#include "audio/MAudioEvent.h"
#include "audio/editors/PAEventDrawer.h"
#include "audio/editors/PAEventHitTester.h"
#include "audio/editors/PAudioFunctions.h"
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

PAEventHitTester hitTester;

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

// The audio functions decide which editor a point opens; a locked track opens none.
bool PAudioTrackView::openFadeEditorAt(MAudioEvent* event, const UPoint& point, bool query) {
    if (isTrackLocked()) return false;
    return PAudioFunctions(this, nullptr).openFadeEditorAt(event, point, query);
}

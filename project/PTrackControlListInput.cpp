#include "project/PTrackControlList.h"

#include "collect/FMessage.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessorBase.h"
#include "gui/application/UController.h"
#include "gui/application/UKeyCode.h"
#include "gui/controls/UPressTracker.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/resources/UCursorCache.h"
#include "gui/values/UValue.h"
#include "gui/views/UScrollView.h"
#include "gui/views/UScroller.h"
#include "gui/windows/UWindow.h"
#include "project/PSwapSteps.h"
#include "timeedit/PTimeEditor.h"
#include "timeedit/PTrackControls.h"
#include "timeedit/PTrackList.h"
#include "timeedit/PTrackListEntry.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int defaultCursor { 0 };

UPoint inPanel(const PTrackControls* panel, const UPoint& point) {
    return UPoint(point.x - panel->getFrame().left, point.y - panel->getFrame().top);
}

}  // namespace

PTrackControls* PTrackControlList::panelAt(const UPoint& point) const {
    for (PTrackListEntry* entry : shown)
        if (PTrackControls* panel = panelOf(entry); panel && panel->getFrame().contains(point)) return panel;
    return nullptr;
}

bool PTrackControlList::isInResizeZone(const PTrackControls* panel, const UPoint& local) {
    const int height = panel->getFrame().getHeight();
    return local.y > height - resizeZoneHeight && local.y < height && local.x > resizeZoneIndent;
}

std::int32_t PTrackControlList::toggledHeight(std::int32_t current) {
    return current == smallHeight ? largeHeight : smallHeight;
}

// ---- Presses ---------------------------------------------------------------------------------

bool PTrackControlList::mouseDown(const UPoint& point) {
    PTrackControls* panel = panelAt(point);
    PTrackListEntry* entry = panel ? panel->getTrackListEntry() : nullptr;
    if (!entry) return true;
    UController* controller = UController::get();
    const int modifiers = controller ? controller->getModifiers() : 0;
    if (isInResizeZone(panel, inPanel(panel, point))) {
        selectForPress(entry, modifiers, true);
        resizeByDrag(panel, controller && controller->isDoubleClick(), modifiers);
        redrawWindowNow();
        return true;
    }
    selectForPress(entry, modifiers, false);
    if (!entry->isSelected()) return true;
    UPoint local = point;
    panel->superviewToLocal(local);
    if (panel->mouseDown(local)) return true;
    moveByDrag(panel, point);
    return true;
}

void PTrackControlList::selectForPress(PTrackListEntry* entry, int modifiers, bool resizing) {
    const bool shift = modifiers & shiftBit;
    const bool control = modifiers & controlBit;
    if (resizing) {
        if (entry->isSelected()) return;
        if (!shift && !control) trackList->deselectAllExcept(entry);
        entry->setSelected(true);
        return;
    }
    if (shift && entry->isSelected()) {
        entry->setSelected(false);
        return;
    }
    if (!shift && !control) trackList->deselectAllExcept(entry);
    if (shift) {
        const int first = trackList->indexOfEntry(trackList->firstSelectedEntry());
        const int clicked = trackList->indexOfEntry(entry);
        if (first >= 0)
            for (int index = std::min(first, clicked); index <= std::max(first, clicked); ++index)
                if (!trackList->entryAt(index)->isSelected()) trackList->entryAt(index)->setSelected(true);
    }
    if (!entry->isSelected()) entry->setSelected(true);
}

void PTrackControlList::resizeByDrag(PTrackControls* panel, bool doubleClick, int modifiers) {
    std::int32_t height = 0;
    if (doubleClick) {
        height = toggledHeight(panel->getFrame().getHeight());
    } else {
        setEditorTracking(true);
        height = trackResize(panel);
        setEditorTracking(false);
        if (height < 0) return;
    }
    setTrackHeights(height, (modifiers & controlBit) && !(modifiers & shiftBit));
}

// The new height, or -1 when the pointer never moved.
int PTrackControlList::trackResize(PTrackControls* panel) {
    UPressTracker tracker(this);
    const int top = panel->getFrame().top;
    const int start = tracker.getMouse().y;
    int last = start;
    bool dragged = false;
    while (tracker.waitAndPaint()) {
        const int y = std::max(top, tracker.getMouse().y);
        if (y == last) continue;
        dragged = true;
        invalidateRect(URect(0, last - resizeLineThickness, getWidth(), last + resizeLineThickness));
        last = y;
        drawBar(URect(0, y - 1, panel->getFrame().getWidth(), y + 1), resizeLineThickness);
    }
    invalidateRect(URect(0, last - resizeLineThickness, getWidth(), last + resizeLineThickness));
    return dragged ? last - top : -1;
}

void PTrackControlList::setTrackHeights(std::int32_t height, bool allTracks) {
    if (!trackList) return;
    PSwapSteps* steps = nullptr;
    FSharedHolder<GAction> action(PSwapSteps::newAction(projectCategory, trackHeightCommand, steps));
    for (PTrackListEntry* entry : shown) {
        if (!allTracks && !entry->isSelected()) continue;
        auto* step = new GAction(projectCategory, trackHeightCommand);
        step->addIntAttribute("Height", height);
        step->addIntAttribute("Index", trackList->indexOfEntry(entry));
        step->setTarget(trackList.get());
        steps->add(step);
    }
    if (steps->count() == 0) return;
    auto* editor = dynamic_cast<GEditor*>(getWindow());
    GActionProcessorBase* processor = editor ? editor->getActionProcessor() : nullptr;
    if (!processor && trackList->getSource()) processor = trackList->getSource()->getActionProcessor();
    if (processor)
        processor->perform(action.get());
    else
        action->perform();
}

void PTrackControlList::moveByDrag(PTrackControls* panel, const UPoint& press) {
    setEditorTracking(true);
    const int target = trackMove(panel, press);
    setEditorTracking(false);
    if (target >= 0) trackList->moveEntry(panel->getTrackListEntry(), target);
    redrawWindowNow();
}

// The drop index, or -1 when the pointer stayed within the slop or no drop was made.
int PTrackControlList::trackMove(PTrackControls* panel, const UPoint& press) {
    UPressTracker tracker(this);
    UScroller scroller(scrollMargin);
    const int height = panel->getFrame().getHeight();
    const int offset = press.y - panel->getFrame().top;
    bool moving = false;
    int shownTop = panel->getFrame().top;
    int lastY = press.y;
    while (tracker.waitAndPaint()) {
        const UPoint mouse = tracker.getMouse();
        if (!moving && std::abs(mouse.x - press.x) <= dragSlop && std::abs(mouse.y - press.y) <= dragSlop) continue;
        moving = true;
        lastY = mouse.y;
        invalidateRect(URect(0, shownTop - moveOutlineThickness, getWidth(), shownTop + height + moveOutlineThickness));
        shownTop = mouse.y - offset;
        if (scroller.computeAutoScroll(this)) scroller.applyAutoScroll();
        drawBar(URect(0, shownTop, getWidth(), shownTop + height), moveOutlineThickness);
    }
    invalidateRect(URect(0, shownTop - moveOutlineThickness, getWidth(), shownTop + height + moveOutlineThickness));
    return moving ? dropIndexAt(lastY) : -1;
}

int PTrackControlList::dropIndexAt(int y) const {
    if (!trackList || trackList->countEntries() == 0) return -1;
    const int last = trackList->countEntries() - 1;
    if (y < 0) return 0;
    if (y > getHeight()) return last;
    int top = 0;
    int found = -1;
    for (int index = 0; index <= last; ++index) {
        const int bottom = top + trackList->entryAt(index)->getHeight();
        if (y >= top && y <= bottom) found = index;
        top = bottom;
    }
    return found < 0 ? last : found;
}

bool PTrackControlList::mouseMoved(const UPoint& point) {
    PTrackControls* panel = panelAt(point);
    const bool onEdge = panel && isInResizeZone(panel, inPanel(panel, point));
    if (UController* controller = UController::get())
        controller->setCursor(getCursorForId(onEdge ? resizeCursor : defaultCursor), this);
    return true;
}

void PTrackControlList::setEditorTracking(bool on) {
    if (auto* editor = dynamic_cast<PTimeEditor*>(getWindow())) editor->setTracking(on);
}

void PTrackControlList::redrawWindowNow() {
    if (UWindow* window = getWindow(); window && window->getHandle()) window->paint(false);
}

// The drag feedback: a filled bar, or the outline of a rectangle of that thickness.
void PTrackControlList::drawBar(const URect& rect, int thickness) {
    UDrawPort port(this);
    port.setBrush(UBrush(feedbackColorIndex));
    if (rect.getHeight() <= thickness) {
        port.fillRect(rect);
        return;
    }
    port.fillRect(URect(rect.left, rect.top, rect.right, rect.top + thickness));
    port.fillRect(URect(rect.left, rect.bottom - thickness, rect.right, rect.bottom));
    port.fillRect(URect(rect.left, rect.top, rect.left + thickness, rect.bottom));
    port.fillRect(URect(rect.right - thickness, rect.top, rect.right, rect.bottom));
}

// ---- Keys ------------------------------------------------------------------------------------

bool PTrackControlList::keyDown(const UKeyCode& key) {
    if (!trackList || trackList->countEntries() == 0) return URowColumn::keyDown(key);
    const int code = key.getCode();
    const int modifiers = key.getModifiers();
    if (code == rightKey) return focusLane() || true;
    if (code == leftKey) return true;
    if (code != upKey && code != downKey && code != homeKey && code != endKey) return URowColumn::keyDown(key);
    if (modifiers & ~UKeyCode::shiftModifier) return false;
    moveSelection(code, modifiers & UKeyCode::shiftModifier);
    return true;
}

bool PTrackControlList::focusLane() {
    PTrackListEntry* entry = trackList->firstSelectedEntry();
    for (int index = 0; entry && index < entry->countViews(); ++index) {
        UView* view = entry->viewAt(index);
        if (view->isKindOf("PTrackControls")) continue;
        FMessage request(PTrackControls::requestFocusMessage);
        view->handleMessage(&request);
        return true;
    }
    return false;
}

PTrackListEntry* PTrackControlList::neighbourFor(int code, bool) const {
    const int count = trackList->countEntries();
    const int first = trackList->indexOfEntry(trackList->firstSelectedEntry());
    switch (code) {
    case homeKey: return trackList->entryAt(0);
    case endKey: return trackList->entryAt(count - 1);
    case upKey:
        if (first < 0) return trackList->entryAt(count - 1);
        return first == 0 ? nullptr : trackList->entryAt(first - 1);
    default:
        if (first < 0) return trackList->entryAt(0);
        for (int index = first + 1; index < count; ++index)
            if (!trackList->entryAt(index)->isSelected()) return trackList->entryAt(index);
        return nullptr;
    }
}

void PTrackControlList::moveSelection(int code, bool extend) {
    UWindow* window = getWindow();
    const bool wasDeferred = window && window->isUpdateDeferred();
    if (window) window->setDrawingDeferred(true);
    PTrackListEntry* next = neighbourFor(code, extend);
    bool changed = false;
    const int count = trackList->countEntries();
    if (!extend) {
        for (int index = 0; index < count; ++index) {
            PTrackListEntry* entry = trackList->entryAt(index);
            const bool keep = (code == upKey && index == 0) || (code == downKey && index == count - 1);
            if (entry->isSelected() && !keep) {
                entry->setSelected(false);
                changed = true;
            }
        }
    }
    if (next && !next->isSelected()) {
        next->setSelected(true);
        changed = true;
    }
    if (next) scrollIntoView(next, code == downKey || code == endKey);
    if (window) {
        window->setDrawingDeferred(wasDeferred);
        if (changed && !wasDeferred) redrawWindowNow();
    }
}

void PTrackControlList::scrollIntoView(PTrackListEntry* entry, bool bottom) {
    PTrackControls* panel = panelOf(entry);
    auto* pane = dynamic_cast<UScrollView*>(getSuperview());
    if (!panel || !pane) return;
    URect viewport;
    pane->getViewportRect(viewport);
    UValue* value = pane->getVerticalScrollValue();
    if (!value) return;
    const int edge = bottom ? panel->getFrame().bottom : panel->getFrame().top;
    const int scrolled = static_cast<int>(value->getValue());
    if (edge < scrolled)
        value->setValue(edge);
    else if (edge > scrolled + viewport.getHeight())
        value->setValue(edge - viewport.getHeight());
}

// The ruler's mouse drags and its display-format menu.
#include "collect/CmText.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "graphed/GAction.h"
#include "gui/application/UController.h"
#include "gui/controls/UPressTracker.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "gui/values/UValue.h"
#include "gui/views/UScrollView.h"
#include "timeedit/PTimeEditor.h"
#include "timeedit/PTimeScale.h"
#include "timeedit/PTimeScaleView.h"
#include "transport/TGTransport.h"
#include "transport/TTimeDomainValue.h"
#include "transport/TransportDevice.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr int modifierMask { UController::shiftBit | UController::altBit | UController::controlBit };
// Menu tags: a format's kind plus this, then the two linearity entries.
constexpr std::int32_t formatTagBase { 1 };

double secondsOf(const TTime& time) {
    return time.getValueIn(TTimeDomain::secondsDomain);
}

double rowFactor(int rows) {
    return 1.0 + PTimeScaleView::zoomPerRow * std::abs(rows);
}

}  // namespace

bool PTimeScaleView::mouseDown(const UPoint& point) {
    UController* controller = UController::get();
    if (!controller || !getTimeScale()) return false;
    if (controller->getClickButton() & UController::rightButton) {
        UPoint screen(point);
        localToScreen(screen);
        showFormatMenu(screen);
        return true;
    }
    const int modifiers = controller->getModifiers() & modifierMask;
    PTimeEditor* editor = getTimeEditor();
    TransportDevice* device = TransportDevice::get();
    const bool alt = modifiers & UController::altBit;
    const bool control = modifiers & UController::controlBit;
    if (editor && (editor->getStateFlags() & PTimeEditor::forceShowFlag) && !alt && !control) return false;
    if (device && device->isRecordOn() && modifiers != UController::shiftBit) return false;
    if (editor) editor->setStateFlag(PTimeEditor::autoScrollPausedFlag, false);
    const bool showWhileDragging = device && !device->isRunning() && editor && !editor->isOwnTime() &&
                                   !(editor->getStateFlags() & PTimeEditor::autoScrollSuspendedFlag);
    if (modifiers & UController::shiftBit) {
        zoomDrag(point);
    } else if ((control && leftLocator) || (alt && rightLocator)) {
        locatorDrag(point, control);
    } else {
        finishLocate(locateDrag(point, showWhileDragging));
        if (modifiers == 0 && !PTimeEditor::isStationaryCursors() && controller->isDoubleClick()) toggleTransport();
    }
    if (editor) {
        editor->setStateFlag(PTimeEditor::autoScrollPausedFlag | PTimeEditor::forceShowFlag, false);
        if (editor->isRedrawDeferred()) editor->setRedrawDeferred(false);
    }
    return true;
}

TTime PTimeScaleView::timeAtColumn(std::int32_t column) const {
    TTime time;
    getTimeScale()->pixelToTime(column, time);
    if (secondsOf(time) < 0.0) time.assign(TTime(time.getDomain(), 0.0));
    return time;
}

void PTimeScaleView::zoomByRows(UPressTracker&, const TTime& centre, int rows) {
    PTimeEditor* editor = getTimeEditor();
    if (!editor || rows == 0) return;
    const double factor = rows < 0 ? rowFactor(rows) : 1.0 / rowFactor(rows);
    editor->zoomByFactor(centre, static_cast<float>(factor), true, false);
}

void PTimeScaleView::zoomDrag(const UPoint& point) {
    PTimeEditor* editor = getTimeEditor();
    if (!editor) return;
    TTime centre;
    getTimeScale()->pixelToTime(point.x, centre);
    editor->setRedrawDeferred(true);
    UPressTracker tracker(this);
    int lastRow = point.y;
    while (tracker.waitAndPaint()) {
        const int row = tracker.getMouse().y;
        zoomByRows(tracker, centre, row - lastRow);
        lastRow = row;
    }
    editor->setRedrawDeferred(false);
}

void PTimeScaleView::scrollColumnIntoView(std::int32_t column, bool toRight) {
    URect visible;
    PTimeEditor* editor = getTimeEditor();
    UScrollView* pane = editor ? editor->findScrollViewOf(this) : nullptr;
    if (!pane || !getVisibleClientRect(visible) || visible.getWidth() <= 0) return;
    const int margin = visible.getWidth() / scrollMarginDivisor;
    int left = visible.left;
    if (toRight && column > visible.right - margin) left = column + margin - visible.getWidth();
    if (!toRight && column < visible.left + margin) left = column - margin;
    if (left == visible.left) return;
    if (UValue* horizontal = pane->getHorizontalScrollValue()) horizontal->userSetValue(std::max(0, left));
    FSharedHolder<FMessage> scrolled(new FMessage(PTimeEditor::horizontalScrollMessage));
    editor->handleMessage(scrolled.get());
}

void PTimeScaleView::locatorDrag(const UPoint& point, bool left) {
    PTimeEditor* editor = getTimeEditor();
    TransportDevice* device = TransportDevice::get();
    if (!device || (editor && editor->isOwnTime())) return;
    const TTime original = left ? device->getLeftLocator() : device->getRightLocator();
    TTime dragged(original);
    draggingLeft = left;
    timeToPixel(original, draggedLocator);
    if (editor) editor->setStateFlag(PTimeEditor::autoScrollPausedFlag, true);
    UPressTracker tracker(this);
    std::int32_t lastColumn = point.x;
    while (tracker.waitAndPaint()) {
        const std::int32_t x = tracker.getMouse().x;
        if (x == lastColumn) continue;
        TTime time;
        getTimeScale()->pixelToTime(x, time);
        if (isSnapOn()) getTimeScale()->snapTime(time, PTimeScale::snapNearest);
        if (secondsOf(time) < 0.0) time.assign(TTime(time.getDomain(), 0.0));
        dragged.assign(time);
        timeToPixel(dragged, draggedLocator);
        scrollColumnIntoView(x, x > lastColumn);
        lastColumn = x;
        invalidate();
    }
    draggedLocator = -1;
    invalidate();
    if (secondsOf(dragged) == secondsOf(original)) return;
    device->setLocators(left ? dragged : device->getLeftLocator(), left ? device->getRightLocator() : dragged, false);
}

TTime PTimeScaleView::locateDrag(const UPoint& point, bool showWhileDragging) {
    PTimeEditor* editor = getTimeEditor();
    TransportDevice* device = TransportDevice::get();
    if (editor) editor->setStateFlag(PTimeEditor::forceShowFlag, true);
    TTime time = timeAtColumn(point.x);
    if (editor) editor->followPosition(time);
    if (showWhileDragging) device->showPosition(time);
    UPressTracker tracker(this);
    int lastRow = point.y;
    while (tracker.waitAndPaint()) {
        const UPoint mouse = tracker.getMouse();
        const bool outside = mouse.y < -zoomFreeRows || mouse.y >= getHeight();
        const int rows = mouse.y - lastRow;
        if (zoomWhileLocating && outside && rows != 0 && (std::abs(rows) > zoomFreeRows || (mouse.y & 1))) {
            if (editor) editor->setRedrawDeferred(true);
            zoomByRows(tracker, time, rows);
        }
        lastRow = mouse.y;
        const TTime now = timeAtColumn(mouse.x);
        if (secondsOf(now) == secondsOf(time)) continue;
        time.assign(now);
        if (editor) editor->followPosition(time);
        if (showWhileDragging) device->showPosition(time);
    }
    return time;
}

void PTimeScaleView::finishLocate(const TTime& time) {
    PTimeEditor* editor = getTimeEditor();
    TransportDevice* device = TransportDevice::get();
    const bool suspended = editor && (editor->getStateFlags() & PTimeEditor::autoScrollSuspendedFlag);
    if (suspended) {
        FMessage restart(restartPreviewMessage);
        restart.addObjectAttribute(PTimeEditor::timeAttribute, new TTime(time), true);
        editor->handleMessage(&restart);
    } else if (device && !(editor && editor->isOwnTime())) {
        device->setPosition(time);
    }
    if (TGTransport* transport = TGTransport::get()) transport->waitForCommands();
    if (UController* controller = UController::get()) controller->flushPaint();
}

void PTimeScaleView::toggleTransport() {
    TransportDevice* device = TransportDevice::get();
    if (!device) return;
    if (device->isRunning()) {
        device->stop();
    } else {
        device->start();
    }
}

// ---- Display-format menu -----------------------------------------------------------------

void PTimeScaleView::showFormatMenu(const UPoint& screenPoint) {
    PTimeScale* scale = getTimeScale();
    if (!scale) return;
    FSharedHolder<UMenu> menu(new UMenu(""));
    TTimeDomainValue formats;
    const TTimeDomain& shown = scale->getDisplayDomain();
    int checked = -1;
    for (int kind = formats.getMin(); kind <= formats.getMax(); ++kind) {
        formats.setValue(kind);
        CmText text;
        formats.toString(text);
        menu->appendItem(text.getChars(), formatTagBase + kind, nullptr);
        const TTimeDomain& domain = formats.getDomain();
        const bool same = shown.isMusical() ? kind == TTimeDomain::musical
                                            : !domain.isMusical() && domain.getKind() == shown.getKind() &&
                                                  domain.getFactor() == shown.getFactor();
        if (same) checked = kind - formats.getMin();
    }
    if (scale->getFlags() & PTimeScale::switchableFlag) {
        menu->appendItem(UMenuItem::separatorText, 0, nullptr);
        menu->appendItem(timeLinearText, timeLinearEntry, nullptr)->setChecked(scale->isTimeLinear());
        menu->appendItem(barsBeatsLinearText, barsBeatsLinearEntry, nullptr)->setChecked(!scale->isTimeLinear());
    }
    std::int32_t tag = 0;
    if (menu->trackPopup(screenPoint, checked, &tag, 0) < 0 || tag == 0) return;
    UController* controller = UController::get();
    const bool modifier = controller && (controller->pollModifiers() & modifierMask);
    chooseFormat(tag >= timeLinearEntry ? tag : tag - formatTagBase, modifier);
}

void PTimeScaleView::chooseFormat(int entry, bool allEditors) {
    PTimeScale* scale = getTimeScale();
    if (!scale) return;
    if (entry == timeLinearEntry) return scale->setTimeLinear();
    if (entry == barsBeatsLinearEntry) {
        if (tempoTrack && signatureTrack) scale->setBarsBeatsLinear(tempoTrack, signatureTrack);
        return;
    }
    TransportDevice* device = TransportDevice::get();
    if (allEditors && device) {
        if (UValue* format = device->getParameter(TransportDevice::tagDisplayFormat)) format->userSetValue(entry);
        return;
    }
    TTimeDomainValue formats;
    formats.setValue(entry);
    TTimeDomain domain(formats.getDomain());
    if (entry == TTimeDomain::musical && tempoTrack && signatureTrack) domain.setMusical(tempoTrack, signatureTrack);
    scale->setDisplayDomain(domain);
    invalidate();
}

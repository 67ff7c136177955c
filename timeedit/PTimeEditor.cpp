#include "timeedit/PTimeEditor.h"

#include "collect/CmIterator.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "graphed/GAction.h"
#include "graphed/GContextMenu.h"
#include "graphed/GToolGroup.h"
#include "gui/application/UController.h"
#include "gui/controls/USlider.h"
#include "gui/controls/UUpDownBox.h"
#include "gui/drawing/UScheme.h"
#include "gui/grid/UScale.h"
#include "gui/values/UScrollValue.h"
#include "gui/views/UScrollView.h"
#include "platform/win/Metrics.h"
#include "platform/win/WindowSystem.h"
#include "timeedit/PTimeScale.h"
#include "timeedit/PTimeScaleValue.h"
#include "timeedit/PTimeView.h"
#include "timeedit/PZoomLocations.h"
#include "timeedit/PZoomMemory.h"
#include "transport/TGTransport.h"
#include "transport/TTimeValue.h"
#include "transport/TransportDevice.h"

#include <algorithm>
#include <cstdio>

TARVEX_DEFINE_CLASS(PTimeEditor, GEditor, 0)

namespace {

int systemMetric(int index) {
    win::WindowSystem* system = win::WindowSystem::get();
    return system ? system->getSystemMetrics(index) : 0;
}

int schemeMetric(int index) {
    UScheme* scheme = UScheme::getCurrent();
    return scheme ? scheme->getMetric(index) : 0;
}

std::uint32_t tickNow() {
    UController* controller = UController::get();
    return controller ? controller->getTickCount() : 0;
}

}  // namespace

PTimeEditor::PTimeEditor() = default;

PTimeEditor::PTimeEditor(const URect& frame, std::uint32_t style) : GEditor(frame, style | styleBits) {
    const int screenWidth = systemMetric(win::SM_CXSCREEN);
    const int screenHeight = systemMetric(win::SM_CYSCREEN);
    if (screenWidth > 0 && screenHeight > 0)
        setSize(UPoint(screenWidth - screenWidthMargin, screenHeight - screenHeight / 2));
    const int m = schemeMetric(GEditor::insetMetric);
    contentRect = URect(m, 2 * m + rulerRowHeight, getWidth() - m, getHeight());
    timeScale = new PTimeScale(this);
    timeScale->addDependent(this);
    createValues();
    requestTicks();
}

void PTimeEditor::createValues() {
    startValue = new TTimeValue(TTimeDomain(), false);
    startValue->setClient(this, startTag);
    endValue = new TTimeValue(TTimeDomain(), false);
    endValue->setClient(this, startTag);
    horizontalScroll = new UScrollValue;
    horizontalScroll->setMax(scrollMaximum);
    horizontalScroll->setClient(this, horizontalScrollTag);
    autoScrollValue = new UValue;
    autoScrollValue->setValue(1);
    autoScrollValue->setClient(this, autoScrollTag);
    snapValue = new UValue;
    snapValue->setValue(0);
}

PTimeEditor::~PTimeEditor() {
    if (TransportDevice* device = TransportDevice::get()) device->removeShuttleClient(this);
    for (UValue** value : { &snapValue, &autoScrollValue, &zoomInValue, &zoomOutValue })
        if (*value) (*value)->release();
    if (horizontalScroll) horizontalScroll->release();
    if (timeScale) {
        timeScale->setEditor(nullptr);
        timeScale->removeDependent(this);
        timeScale->release();
    }
    if (endValue) endValue->release();
    if (startValue) startValue->release();
    if (zoomLocations) zoomLocations->release();
}

void PTimeEditor::setZoomLocations(CmObject* list) {
    if (list) list->retain();
    if (zoomLocations) zoomLocations->release();
    zoomLocations = list;
    placeZoomMemory();
}

void PTimeEditor::setOwnTime(bool on) {
    setStateFlag(ownTimeFlag, on);
    if (timeScale) timeScale->setFlag(PTimeScale::ownTimeFlag, on);
}

bool PTimeEditor::isSnapOn() const {
    return snapValue && snapValue->getValue() != 0;
}

void PTimeEditor::setAutoScroll(bool on) {
    autoScrollValue->userSetValue(on ? 1 : 0);
}

void PTimeEditor::setAutoScrollSuspended(bool on) {
    setStateFlag(autoScrollSuspendedFlag, on);
    if (on || !(stateFlags & autoScrollPausedFlag)) return;
    autoScrollValue->setValue(1);
    stateFlags &= ~autoScrollPausedFlag;
}

void PTimeEditor::getRangeStart(TTime& out) const {
    out.assign(timeScale->getRangeStart());
}

void PTimeEditor::getRangeEnd(TTime& out) const {
    out.assign(timeScale->getRangeEnd());
}

bool PTimeEditor::makeDisplayDomain(TTimeDomain& out, std::int32_t format) {
    TGTransport* transport = TGTransport::get();
    if (format < 0) {
        out = transport ? transport->getDisplayDomain() : TTimeDomain();
    } else if (format == TTimeDomain::musical) {
        if (transport) out = transport->getMusicalDomain();
    } else if (format == TTimeDomain::samples) {
        out.setKind(TTimeDomain::samples, transport ? transport->getSampleRate() : TGTransport::defaultSampleRate);
    } else {
        out.setKind(format, 1.0);
    }
    return true;
}

void PTimeEditor::getZoomCentre(TTime& out) const {
    TGTransport* transport = TGTransport::get();
    out.assign(isOwnTime() || !transport ? cursorTime : transport->getPosition());
}

std::int32_t PTimeEditor::columnOf(const TTime& time) const {
    std::int32_t column = 0;
    timeScale->timeToPixel(time, column);
    return column;
}

bool PTimeEditor::transportRunning() const {
    TransportDevice* device = TransportDevice::get();
    return device && device->isRunning();
}

void PTimeEditor::renewStamp() {
    stamp = tickNow();
}

// ---- Panes -------------------------------------------------------------------------------

bool PTimeEditor::createTimeScale(const URect& rect) {
    contentRect = rect;
    if (paneContainer) return true;
    paneContainer = new UView(rect, nullptr);
    paneContainer->setAutosizeFlags(0xF00);
    addSubview(paneContainer);
    return true;
}

void PTimeEditor::installTimeRuler(PTimeView* ruler, UView* box) {
    if (!paneContainer) createTimeScale(contentRect);
    const int width = contentRect.getWidth();
    const int bar = schemeMetric(scrollBarMetric);
    ruler->setTimeScale(timeScale);
    auto* pane = new UScrollView(URect(0, 0, width - bar - 1, rulerPaneHeight), paneStyle, ruler);
    pane->setHorizontalScrollValue(horizontalScroll);
    pane->setAutosizeFlags(rulerPaneAutosize);
    paneContainer->addSubview(pane);
    if (box) {
        box->setFrame(URect(width - bar, 0, width, rulerBoxHeight), false);
        box->setAutosizeFlags(rulerBoxAutosize);
        paneContainer->addSubview(box);
    }
    panes.add(pane);
    timeRuler = ruler;
    addView(ruler);
}

bool PTimeEditor::installTimeView(PTimeView* view, const URect& frameIn, std::uint32_t flags) {
    if (!paneContainer) createTimeScale(contentRect);
    view->setTimeScale(timeScale);
    const int width = contentRect.getWidth();
    const int bar = schemeMetric(scrollBarMetric);
    URect frame(frameIn);
    frame.right = frame.left + width;
    frame.bottom = std::min(frame.bottom, contentRect.getHeight());
    if ((flags & verticalZoomInstall) && !(flags & verticalBarInstall)) frame.right -= bar;
    auto* pane = new UScrollView(frame, (flags & (horizontalBarInstall | verticalBarInstall)) | paneStyle, view);
    pane->setHorizontalScrollValue(horizontalScroll);
    pane->setAutosizeFlags((flags & fixedHeightInstall) ? 0x500 : 0xF00);
    paneContainer->addSubview(pane);
    placeVerticalSlider(view, pane, frame, flags);
    if ((flags & zoomControlsInstall) && (flags & horizontalBarInstall)) placeZoomControls(pane);
    panes.add(pane);
    if (flags & horizontalBarInstall) placeZoomMemory();
    URect viewport;
    pane->getViewportRect(viewport);
    URect viewFrame(0, 0, std::max(view->getFrame().getWidth(), viewport.getWidth()),
                    std::max(view->getFrame().getHeight(), viewport.getHeight()));
    view->setFrame(viewFrame, false);
    pane->updateScrollRanges();
    addView(view);
    return true;
}

// The zoom buttons and slider sit at the right end of the pane's horizontal scroll bar.
void PTimeEditor::placeZoomControls(UScrollView* pane) {
    const int bar = schemeMetric(scrollBarMetric);
    pane->setHorizontalBarInsets(UScrollView::keepInset, 2 * bar + zoomSliderLength);
    URect barFrame;
    pane->getHorizontalBarFrame(barFrame);
    const int left = barFrame.right;
    if (!zoomOutValue) {
        zoomOutValue = new UValue;
        zoomOutValue->setClient(this, zoomOutTag);
        zoomInValue = new UValue;
        zoomInValue->setClient(this, zoomInTag);
    }
    auto* zoomOut =
        new UUpDownBox(URect(left, barFrame.top, left + bar, barFrame.bottom), zoomOutButtonStyle, zoomOutValue);
    auto* slider = new USlider(URect(left + bar, barFrame.top, left + bar + zoomSliderLength, barFrame.bottom),
                               horizontalSliderStyle, timeScale->getZoomValue());
    auto* zoomIn = new UUpDownBox(URect(left + bar + zoomSliderLength, barFrame.top, pane->getWidth(), barFrame.bottom),
                                  zoomInButtonStyle, zoomInValue);
    for (UView* control : { static_cast<UView*>(zoomOut), static_cast<UView*>(slider), static_cast<UView*>(zoomIn) }) {
        control->setAutosizeFlags(0xC00);
        pane->addSubview(control);
    }
}

void PTimeEditor::placeZoomMemory() {
    auto* locations = dynamic_cast<PZoomLocations*>(zoomLocations);
    if (zoomMemory || !locations) return;
    UScrollView* pane = nullptr;
    auto walk = panes.createIterator();
    while (!walk->isDone() && !pane) {
        auto* candidate = static_cast<UScrollView*>(walk->next());
        if (candidate->getStyle() & UScrollView::horizontalBarFlag) pane = candidate;
    }
    if (!pane) return;
    URect barFrame;
    pane->getHorizontalBarFrame(barFrame);
    const int h = barFrame.getHeight();
    const int width = 2 * h + 1 + zoomMemoryMenuWidth;
    zoomMemory = new PZoomMemory(URect(0, barFrame.top, width, barFrame.bottom), locations, this);
    zoomMemory->setAutosizeFlags(UView::AutosizeKeepLeft | UView::AutosizeFollowBottom);
    pane->addSubview(zoomMemory);
    pane->setHorizontalBarInsets(width, UScrollView::keepInset);
}

void PTimeEditor::placeVerticalSlider(PTimeView* view, UScrollView* pane, const URect& frame, std::uint32_t flags) {
    UScale* rows = view->getVerticalScale();
    if (!(flags & verticalZoomInstall) || !rows) return;
    const int bar = schemeMetric(scrollBarMetric);
    if (flags & verticalBarInstall) {
        pane->setVerticalBarInsets(-1, zoomSliderLength);
        URect barFrame;
        pane->getVerticalBarFrame(barFrame);
        auto* slider =
            new USlider(URect(barFrame.left, barFrame.bottom, barFrame.right, barFrame.bottom + zoomSliderLength),
                        verticalSliderStyle, rows->getPositionValue());
        slider->setAutosizeFlags(0xC00);
        pane->addSubview(slider);
        return;
    }
    const int width = contentRect.getWidth();
    auto* slider = new USlider(URect(frame.left + width - bar, frame.bottom - zoomSliderLength, width, frame.bottom),
                               verticalSliderStyle, rows->getPositionValue());
    slider->setAutosizeFlags(0xC00);
    paneContainer->addSubview(slider);
}

bool PTimeEditor::removeTimeView(PTimeView* view) {
    if (UScrollView* pane = findScrollViewOf(view)) panes.removeObject(pane);
    removeView(view);
    if (TransportDevice* device = TransportDevice::get()) device->removeShuttleClient(view);
    return true;
}

UScrollView* PTimeEditor::findScrollViewOf(const UView* view) const {
    for (int index = 0; index < panes.getCount(); ++index) {
        auto* pane = static_cast<UScrollView*>(panes.at(index));
        if (pane->getContentView() == view) return pane;
    }
    return nullptr;
}

UScrollView* PTimeEditor::getContentPane() const {
    const int index = timeRuler ? 1 : 0;
    return index < panes.getCount() ? static_cast<UScrollView*>(panes.at(index)) : nullptr;
}

bool PTimeEditor::attachTimeContext() {
    TGTransport* transport = TGTransport::get();
    if (!isOwnTime()) {
        if (TransportDevice* device = TransportDevice::get()) device->addShuttleClient(this);
        if (transport) cursorTime.assign(transport->getPosition());
    } else {
        cursorColumn = 0;
        cursorTime.setValue(0.0);
    }
    bringScaleRange();
    for (int index = 0; index < getViewCount(); ++index) {
        auto* view = dynamic_cast<PTimeView*>(getViewAt(index));
        if (!view) continue;
        view->fitWidthToTimeRange();
        view->setCursorVisible(true);
        view->setCursorPosition(cursorColumn, false);
    }
    const int screenWidth = systemMetric(win::SM_CXSCREEN);
    const int screenHeight = systemMetric(win::SM_CYSCREEN);
    const int paneHeight = paneContainer ? paneContainer->getHeight() : 0;
    setSizeLimits(URect(minimumWidth, getClientRect().bottom - paneHeight + minimumHeightExtra, 2 * screenWidth,
                        static_cast<int>(1.5 * screenHeight)));
    return true;
}

void PTimeEditor::bringScaleRange() {
    TTime start;
    TTime end;
    getEarliestViewStart(start);
    getLatestViewEnd(end);
    timeScale->setRangeStart(start);
    timeScale->setRangeEnd(end);
    cursorColumn = columnOf(cursorTime);
}

// ---- Side panes --------------------------------------------------------------------------

bool PTimeEditor::insertPane(UView* view, int gap, std::uint32_t side) {
    if (getSubviewCount() == 0) return addSubview(view);
    const URect& panel = view->getFrame();
    const bool vertical = side & 0x1;
    const bool forward = side & 0x2;
    const int d = (vertical ? panel.getHeight() : panel.getWidth()) + gap;
    for (UView* subview : subviewsInOrder()) {
        URect overlap;
        if (!subview->getFrame().intersection(panel, &overlap) || overlap.isEmpty()) continue;
        URect frame(subview->getFrame());
        const std::uint32_t anchors = subview->getAutosizeFlags();
        const bool stretches =
            vertical ? (anchors & 0x200) && (anchors & 0x800) : (anchors & 0x100) && (anchors & 0x400);
        int& leading = vertical ? frame.top : frame.left;
        int& trailing = vertical ? frame.bottom : frame.right;
        if (stretches) {
            (forward ? leading : trailing) += forward ? d : -d;
        } else {
            leading += forward ? d : -d;
            trailing += forward ? d : -d;
        }
        if (frame.differs(subview->getFrame())) subview->setFrame(frame, true);
    }
    addSubview(view);
    if (side == 0) updateRange(false);
    return true;
}

bool PTimeEditor::removePane(UView* view, int gap, std::uint32_t side) {
    if (getSubviewCount() == 0) return false;
    const URect& panel = view->getFrame();
    const bool vertical = side & 0x1;
    const bool forward = side & 0x2;
    const int size = (vertical ? panel.getHeight() : panel.getWidth()) + gap;
    const int near = vertical ? (forward ? panel.bottom : panel.top) : (forward ? panel.right : panel.left);
    const int far = vertical ? (forward ? panel.top : panel.bottom) : (forward ? panel.left : panel.right);
    const int low = forward ? near + gap : 2 * near - far - gap;
    const int high = forward ? 2 * near - far + gap : near - gap;
    const std::uint32_t keepBit = vertical ? (forward ? 0x800 : 0x200) : (forward ? 0x400 : 0x100);
    for (UView* subview : subviewsInOrder()) {
        if (subview == view) continue;
        URect frame(subview->getFrame());
        int& leading = vertical ? frame.top : frame.left;
        int& trailing = vertical ? frame.bottom : frame.right;
        const bool anchored = subview->getAutosizeFlags() & keepBit;
        if (forward && leading >= low && leading < high) {
            leading -= size;
            if (!anchored) trailing -= size;
        } else if (!forward && trailing > low && trailing <= high) {
            trailing += size;
            if (!anchored) leading += size;
        }
        if (frame.differs(subview->getFrame())) subview->setFrame(frame, true);
    }
    removeSubview(view);
    if (side == 0) {
        updateRange(false);
        fitRange();
    }
    return true;
}

// ---- Redraws, tick, layout, activation ---------------------------------------------------

void PTimeEditor::paintNow() {
    if (getHandle()) paint(false);
}

void PTimeEditor::setRedrawDeferred(bool on) {
    if (on) {
        stateFlags |= redrawDeferredFlag;
        renewStamp();
        return;
    }
    const bool pending = (stateFlags & redrawDeferredFlag) && (stateFlags & redrawPendingFlag);
    stateFlags &= ~redrawDeferredFlag;
    if (!pending) return;
    stateFlags &= ~redrawPendingFlag;
    if (paneContainer) paneContainer->invalidate();
    paintNow();
}

bool PTimeEditor::tick() {
    const std::uint32_t now = tickNow();
    if ((stateFlags & redrawDeferredFlag) && (stateFlags & redrawPendingFlag) && now - stamp > redrawDelayMs) {
        stateFlags &= ~(redrawPendingFlag | redrawDeferredFlag);
        if (paneContainer) paneContainer->invalidate();
        paintNow();
        stateFlags |= redrawDeferredFlag;
        renewStamp();
    } else if ((stateFlags & delayedRedrawFlag) && now - stamp > zoomRedrawDelayMs) {
        stateFlags &= ~delayedRedrawFlag;
        if (paneContainer) paneContainer->invalidate();
        paintNow();
    }
    return GEditor::tick();
}

bool PTimeEditor::layoutSubviews(const URect& oldClientRect) {
    const bool answer = GEditor::layoutSubviews(oldClientRect);
    if (timeScale && oldClientRect.getWidth() != getClientRect().getWidth()) {
        updateRange(true);
        fitRange();
    }
    return answer;
}

bool PTimeEditor::setSubviewFrame(UView* subview, const URect& rect, bool invalidate) {
    const bool answer = GEditor::setSubviewFrame(subview, rect, invalidate);
    if (subview && subview == paneContainer) {
        updateRange(invalidate);
        fitRange();
    }
    return answer;
}

void PTimeEditor::activate() {
    GEditor::activate();
    for (int index = 0; index < getViewCount(); ++index)
        if (auto* view = dynamic_cast<PTimeView*>(getViewAt(index))) view->editorActivated();
}

UView* PTimeEditor::getFocusView() {
    if (!UWindow::getFocusView()) {
        for (int index = 0; index < getViewCount(); ++index) {
            GViewer* view = getViewAt(index);
            if (view != timeRuler && view->canTakeFocus()) {
                setFocusView(view);
                break;
            }
        }
    }
    return UWindow::getFocusView();
}

void PTimeEditor::focusGained() {
    getFocusView();
    GEditor::focusGained();
}

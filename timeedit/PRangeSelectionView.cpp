#include "timeedit/PRangeSelectionView.h"

#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "gui/controls/UTextEdit.h"
#include "gui/controls/UValueBox.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UFont.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UInverseIntValue.h"
#include "gui/windows/UWindow.h"
#include "timeedit/PRangeSelection.h"
#include "timeedit/PTimeScale.h"
#include "timeedit/PTimeView.h"
#include "transport/TDiffTimeValue.h"
#include "transport/TTimeControl.h"
#include "transport/TTimeValue.h"

TARVEX_DEFINE_CLASS(PRangeSelectionView, UView, 0)

namespace {

UTranslationRecord startCaption { "Start Position" };
UTranslationRecord endCaption { "End" };
UTranslationRecord lengthCaption { "Length" };

UFont panelFont(const UView* view, int index) {
    UScheme* scheme = view->getScheme();
    return scheme ? scheme->getFont(index) : UFont();
}

// Draws into the window only once the edit is complete, and then at once
// unless drawing was already deferred by the caller.
class PanelEditDrawing {
public:
    explicit PanelEditDrawing(UWindow* window)
        : window(window), wasDeferred(window && (window->getState() & UWindow::DrawingDeferred)) {
        if (window) window->setDrawingDeferred(true);
    }
    ~PanelEditDrawing() {
        if (!window) return;
        window->setDrawingDeferred(wasDeferred);
        if (!wasDeferred) window->paint(false);
    }
    PanelEditDrawing(const PanelEditDrawing&) = delete;
    PanelEditDrawing& operator=(const PanelEditDrawing&) = delete;

private:
    UWindow* window { nullptr };
    bool wasDeferred { false };
};

}  // namespace

PRangeSelectionView::PRangeSelectionView(const URect& frame, PRangeSelection* shown, double offsetSeconds)
    : UView(frame, nullptr), offset(offsetSeconds) {
    if (!shown) return;
    PRangeSelection::addListener(shown, this);
    shown->retain();
    selection.reset(shown);
    addControls(frame);
    showSelection();
}

PRangeSelectionView::~PRangeSelectionView() {
    watchTimeScale(false);
    for (UValue* value : { static_cast<UValue*>(startValue.get()), static_cast<UValue*>(endValue.get()),
                           static_cast<UValue*>(lengthValue.get()), static_cast<UValue*>(firstRowValue.get()),
                           static_cast<UValue*>(lastRowValue.get()) })
        if (value) value->setClient(nullptr, 0);
    if (selection) PRangeSelection::removeListener(selection.get(), this);
}

void PRangeSelectionView::addControls(const URect& frame) {
    const int h = frame.getHeight();
    const TTimeDomain& domain = selection->getTimeDomain();
    startValue.reset(new TTimeValue(TTime(domain, 0.0), false));
    endValue.reset(new TTimeValue(TTime(domain, 0.0), false));
    lengthValue.reset(new TDiffTimeValue(TTime(domain, 0.0), TTime(domain, 0.0)));
    startValue->setClient(this, startTag);
    endValue->setClient(this, endTag);
    lengthValue->setClient(this, lengthTag);
    const UFont font = panelFont(this, fieldFont);
    auto add = [&](UTextDisplay* control) {
        control->setFont(font);
        addSubview(control);
    };
    add(new TTimeControl(URect(5, h / 2, 95, h - 1), timeDisplayFlags, startValue.get()));
    add(new TTimeControl(URect(100, h / 2, 190, h - 1), timeDisplayFlags, endValue.get()));
    add(new UTextEdit(URect(195, h / 2, 285, h - 1), timeDisplayFlags, lengthValue.get(), nullptr));
    if (!selection->getVerticalScale()) return;
    firstRowValue.reset(new UInverseIntValue(1, maxRowNumber));
    lastRowValue.reset(new UInverseIntValue(1, maxRowNumber));
    firstRowValue->setClient(this, firstRowTag);
    lastRowValue->setClient(this, lastRowTag);
    add(new UValueBox(URect(295, h / 4, 335, h / 4 + 2 * h / 3), 0, firstRowValue.get(), nullptr, -1));
    add(new UValueBox(URect(340, h / 4, 380, h / 4 + 2 * h / 3), 0, lastRowValue.get(), nullptr, -1));
}

TTime PRangeSelectionView::shifted(const TTime& time, double seconds) {
    TTime moved(TTimeDomain::secondsDomain, time.getValueIn(TTimeDomain::secondsDomain) + seconds);
    moved.setDomain(time.getDomain());
    return moved;
}

PTimeScale* PRangeSelectionView::viewTimeScale() const {
    PTimeView* view = selection ? selection->getView() : nullptr;
    return view ? view->getTimeScale() : nullptr;
}

void PRangeSelectionView::watchTimeScale(bool on) {
    if (watchedScale) {
        watchedScale->removeDependent(this);
        watchedScale.reset();
    }
    PTimeScale* scale = on ? viewTimeScale() : nullptr;
    if (!scale) return;
    scale->retain();
    watchedScale.reset(scale);
    scale->addDependent(this);
}

// ---- Showing -----------------------------------------------------------------------------

bool PRangeSelectionView::didAppear(UView* superview) {
    const bool answer = UView::didAppear(superview);
    watchTimeScale(true);
    if (watchedScale) update(watchedScale.get(), 0);
    return answer;
}

bool PRangeSelectionView::didDisappear(UView* superview) {
    watchTimeScale(false);
    return UView::didDisappear(superview);
}

bool PRangeSelectionView::drawSubviews(const URect& updateRect) {
    UView::drawSubviews(updateRect);
    UFont font = panelFont(this, captionFont);
    font.setColor(panelFont(this, fieldFont).getColor());
    UDrawPort port(this);
    port.setFont(font);
    URect caption(captionLeft, 0, captionLeft + captionWidth, getHeight() / 2);
    for (UTranslationRecord* text : { &startCaption, &endCaption, &lengthCaption }) {
        port.drawTextInRect(getTranslatedString(text), caption, 0, 0);
        caption.offset(captionWidth, 0);
    }
    return true;
}

// ---- Changes -----------------------------------------------------------------------------

void PRangeSelectionView::update(CmObject* sender, FChangeMessage message) {
    if (message == UValue::valueDestroyed || !selection || !sender) return;
    if (sender == selection.get()) return showSelection();
    if (watchedScale && sender == watchedScale.get()) return takeDisplayDomain();
    for (CmObject* field : { static_cast<CmObject*>(startValue.get()), static_cast<CmObject*>(endValue.get()),
                             static_cast<CmObject*>(lengthValue.get()), static_cast<CmObject*>(firstRowValue.get()),
                             static_cast<CmObject*>(lastRowValue.get()) })
        if (field && sender == field) return applyEdit(sender);
}

void PRangeSelectionView::showSelection() {
    const TTimeDomain& domain = selection->getTimeDomain();
    if (selection->getCount() == PRangeSelection::noRange) {
        startValue->setTime(TTime(domain, 0.0));
        endValue->setTime(TTime(domain, 0.0));
        lengthValue->setValues(0.0, 0.0);
        // The fields' range starts at 1: they show it.
        if (firstRowValue) firstRowValue->setValue(0);
        if (lastRowValue) lastRowValue->setValue(0);
        return;
    }
    startValue->setTime(shifted(selection->getStart(), offset));
    endValue->setTime(shifted(selection->getEnd(), offset));
    lengthValue->setTimes(startValue->getTime(), endValue->getTime());
    if (firstRowValue) firstRowValue->setValue(selection->getFirstRow() + 1);
    if (lastRowValue) lastRowValue->setValue(selection->getLastRow() + 1);
}

void PRangeSelectionView::takeDisplayDomain() {
    const TTimeDomain& domain = watchedScale->getDisplayDomain();
    startValue->setDomain(domain);
    endValue->setDomain(domain);
    lengthValue->setDomain(domain);
}

void PRangeSelectionView::applyEdit(CmObject* sender) {
    PTimeView* view = selection->getView();
    PanelEditDrawing held(view ? view->getWindow() : nullptr);
    if (view) view->hideSelection(selection.get());
    applyFieldToSelection(sender);
    selection->setFlag(PRangeSelection::shownFlag, true);
    if (view) view->showSelection(selection.get());
}

void PRangeSelectionView::applyFieldToSelection(CmObject* sender) {
    if (sender == startValue.get()) {
        const double length = selection->getEnd().diff(selection->getStart());
        const TTime newStart = shifted(startValue->getTime(), -offset);
        selection->setStart(newStart);
        TTime newEnd(selection->getStart());
        newEnd.addValue(length);
        selection->setEnd(newEnd);
    } else if (sender == endValue.get()) {
        selection->setEnd(shifted(endValue->getTime(), -offset));
    } else if (sender == firstRowValue.get()) {
        selection->setFlag(PRangeSelection::allRowsFlag, false);
        selection->setFirstRow(firstRowValue->getValue() - 1);
    } else if (sender == lastRowValue.get()) {
        selection->setFlag(PRangeSelection::allRowsFlag, false);
        selection->setLastRow(lastRowValue->getValue() - 1);
    } else if (sender == lengthValue.get()) {
        TTime first;
        TTime second;
        lengthValue->getTimes(first, second);
        selection->setRange(shifted(first, -offset), shifted(second, -offset));
    }
}

#include "timeedit/PArrangeInfoView.h"

#include "collect/FClass.h"
#include "engine/MEditContext.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UScheme.h"
#include "gui/views/ULabel.h"
#include "gui/windows/UWindow.h"
#include "program/PComponentRegistry.h"
#include "timeedit/MTimeView.h"
#include "timeedit/PEventInfoView.h"
#include "timeedit/PRangeSelection.h"
#include "transport/TTime.h"

TARVEX_DEFINE_CLASS(PArrangeInfoView, UFrame, 0)

UTranslationRecord PArrangeInfoView::noObjectText { "No Object Selected" };
UTranslationRecord PArrangeInfoView::multipleObjectsText { "Multiple Objects Selected" };
UTranslationRecord PArrangeInfoView::unknownObjectText { "Unknown Object Selected" };

namespace {

// Holds the window's drawing while the strip changes its child, then draws the window
// at once unless its drawing was deferred already.
class DeferredDrawing {
public:
    explicit DeferredDrawing(UWindow* window)
        : window(window), wasDeferred(window && (window->getState() & UWindow::DrawingDeferred)) {
        if (window) window->setDrawingDeferred(true);
    }
    ~DeferredDrawing() {
        if (!window || wasDeferred) return;
        window->setDrawingDeferred(false);
        window->paint(false);
    }
    DeferredDrawing(const DeferredDrawing&) = delete;
    DeferredDrawing& operator=(const DeferredDrawing&) = delete;

private:
    UWindow* window { nullptr };
    bool wasDeferred { false };
};

}  // namespace

PArrangeInfoView::PArrangeInfoView(const URect& frame) : UFrame(frame, etchedStyle, nullptr) {
    UScheme* scheme = getScheme();
    frameBackground = scheme ? scheme->getBrush(frameBrush) : UBrush(frameBrush);
    setInfo(nullptr, nullptr);
}

PArrangeInfoView::~PArrangeInfoView() = default;

void PArrangeInfoView::setInfo(CmObject* object, UView* view) {
    if (object == shownObject && view == shownView && child && !shownRange) return;
    DeferredDrawing drawing(getWindow());
    shownObject = object;
    shownView = view;
    shownRange = nullptr;
    if (object && view)
        replaceChild(makeInfoFor(object, view));
    else
        replaceChild(makeMessage(view ? multipleObjectsText : noObjectText));
}

void PArrangeInfoView::setRangeInfo(PRangeSelection* range, UView* view, bool force) {
    if (range && range == shownRange && child && !force) return;
    DeferredDrawing drawing(getWindow());
    shownObject = nullptr;
    shownView = view;
    shownRange = range;
    if (!range) return replaceChild(makeMessage(noObjectText));
    double origin = 0.0;
    auto* timeView = dynamic_cast<MTimeView*>(view);
    if (MEditContext* context = timeView ? timeView->getContext() : nullptr)
        origin = context->getOrigin().getValueIn(range->getTimeDomain());
    replaceChild(range->createInfoView(getClientRect(), origin));
}

UView* PArrangeInfoView::makeInfoFor(CmObject* object, UView* view) {
    PComponentRegistry* registry = PComponentRegistry::get();
    CmObject* made = registry ? registry->createView(object, view, infoViewKind, 0) : nullptr;
    if (auto* info = dynamic_cast<UView*>(made)) return info;
    if (made) made->release();
    return makeMessage(unknownObjectText);
}

UView* PArrangeInfoView::makeMessage(UTranslationRecord& text) {
    auto* label = new ULabel(getClientRect(), getTranslatedString(&text), ULabel::alignLeft, 0);
    if (UScheme* scheme = getScheme()) label->setFont(scheme->getFont(messageFont));
    return label;
}

// The old child goes before the new one takes the whole client area.
void PArrangeInfoView::replaceChild(UView* made) {
    if (child) {
        UView* old = child;
        child = nullptr;
        removeSubview(old);
        old->release();
    }
    if (!made) return;
    const URect& client = getClientRect();
    made->setFrame(URect(0, 0, client.getWidth(), client.getHeight()), false);
    made->setAutosizeFlags(fillAll);
    child = made;
    addSubview(made);
    invalidate();
}

const char* PArrangeInfoView::getMessage() const {
    auto* label = dynamic_cast<ULabel*>(child);
    return label ? label->getTitle().getChars() : nullptr;
}

TTimeValue* PArrangeInfoView::getStartValue() const {
    auto* info = dynamic_cast<PEventInfoView*>(child);
    return info ? info->getStartValue() : nullptr;
}

TTimeValue* PArrangeInfoView::getEndValue() const {
    auto* info = dynamic_cast<PEventInfoView*>(child);
    return info ? info->getEndValue() : nullptr;
}

bool PArrangeInfoView::drawSubviews(const URect& updateRect) {
    if (PEventInfoView::hasDrawDevice(this)) {
        UDrawPort port(this);
        if (UScheme* scheme = getScheme()) port.setBrush(scheme->getBrush(backgroundBrush));
        port.fillRect(updateRect);
    }
    return UFrame::drawSubviews(updateRect);
}

void PArrangeInfoView::update(CmObject* sender, FChangeMessage message) {
    if (auto* info = dynamic_cast<PEventInfoView*>(child); info && sender) return info->update(sender, message);
    UFrame::update(sender, message);
}

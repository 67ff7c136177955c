#include "audio/editors/sample/PSelectionEdit.h"

#include "audio/PAudioClip.h"
#include "audio/editors/sample/PFrameValue.h"
#include "audio/editors/sample/PSampleViewer.h"
#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "gui/controls/UValueBox.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UScheme.h"
#include "gui/views/ULabel.h"
#include "timeedit/PRangeSelection.h"

#include <cmath>
#include <string_view>

TARVEX_DEFINE_CLASS(PSelectionEdit, UView, 0)

namespace {

UTranslationRecord selectionEditLabel { PSelectionEdit::labelText };

std::int64_t selectionEditFrame(const TTime& time, const TTimeDomain& frames) {
    return static_cast<std::int64_t>(std::trunc(time.getValueIn(frames) + 0.5));
}

}  // namespace

PSelectionEdit::PSelectionEdit(const URect& frame, PSampleViewer* shown) : UView(frame, nullptr), viewer(shown) {
    const int width = getClientRect().getWidth();
    const int height = getClientRect().getHeight();
    auto* label = new ULabel(URect(0, 0, width, height - fieldHeight), getTranslatedString(&selectionEditLabel),
                             labelAlignment, 0);
    if (UScheme* scheme = UScheme::getCurrent()) {
        UFont font = scheme->getFont(labelFontIndex);
        font.setColor(UColor(0));
        label->setFont(font);
    }
    addSubview(label);
    const std::int64_t frames = viewer && viewer->getClip() ? viewer->getClip()->getFrameCount() : 1;
    selectionStartValue.reset(new PFrameValue(0, 1));
    selectionEndValue.reset(new PFrameValue(0, 1));
    selectionStartValue->setMaxFrame(frames);
    selectionEndValue->setMaxFrame(frames);
    selectionStartValue->setClient(this, startTag);
    selectionEndValue->setClient(this, endTag);
    const URect first(0, height - fieldHeight, width / 2 - fieldGap, height);
    addSubview(new UValueBox(first, 1, selectionStartValue.get(), "", 0));
    addSubview(new UValueBox(URect(first.left + width / 2, first.top, first.right + width / 2, first.bottom), 1,
                             selectionEndValue.get(), "", 0));
    if (!viewer) return;
    viewer->retain();
    PRangeSelection::addListener(viewer->getOwnRange(), this);
    setClip(viewer->getClip());
    showSelection();
}

PSelectionEdit::~PSelectionEdit() {
    for (PFrameValue* value : { selectionStartValue.get(), selectionEndValue.get() })
        if (value) value->setClient(nullptr, 0);
    if (!viewer) return;
    PRangeSelection::removeListener(viewer->getOwnRange(), this);
    setClip(nullptr);
    viewer->release();
}

void PSelectionEdit::setClip(PAudioClip* clip) {
    if (clip == watchedClip) return;
    if (watchedClip) watchedClip->removeDependent(this);
    watchedClip = clip;
    if (!clip) return;
    clip->addDependent(this);
    selectionStartValue->setMaxFrame(clip->getFrameCount());
    selectionEndValue->setMaxFrame(clip->getFrameCount());
}

void PSelectionEdit::update(CmObject* sender, FChangeMessage message) {
    if (!sender || !viewer) return;
    PAudioClip* clip = watchedClip;
    if (clip && sender == clip) {
        if (clip->getChangeFlags() & PAudioClip::lengthChanged) {
            selectionStartValue->setMaxFrame(clip->getFrameCount());
            selectionEndValue->setMaxFrame(clip->getFrameCount());
        }
        return;
    }
    if (sender == selectionStartValue.get() || sender == selectionEndValue.get()) {
        if (message != UValue::valueDestroyed) typed(static_cast<PFrameValue*>(sender));
        return;
    }
    if (std::string_view(sender->getClassName()) == "PRangeSelection") showSelection();
}

void PSelectionEdit::showSelection() {
    PRangeSelection* range = viewer->getOwnRange();
    if (!range || range->isEmpty()) {
        selectionStartValue->setFrame(0);
        selectionEndValue->setFrame(0);
        return;
    }
    const TTimeDomain& frames = viewer->getSampleDomain();
    selectionStartValue->setFrame(selectionEditFrame(range->getStart(), frames) + 1);
    selectionEndValue->setFrame(
        range->getCount() == PRangeSelection::pointRange ? 0 : selectionEditFrame(range->getEnd(), frames));
}

// The selection keeps quiet while it changes, so its listeners hear of the typed range once.
void PSelectionEdit::typed(PFrameValue* value) {
    PRangeSelection* range = viewer->getOwnRange();
    if (!range) return;
    const TTimeDomain& frames = viewer->getSampleDomain();
    const std::int64_t v = value->getFrame();
    range->setNotify(false);
    range->setFlag(PRangeSelection::shownFlag, true);
    if (value->getTag() == startTag) {
        range->setStart(TTime(frames, static_cast<double>(v - 1)));
    } else if (range->getCount() >= PRangeSelection::spanRange) {
        const TTime start = range->getStart();
        if (static_cast<double>(v) < start.getValueIn(frames))
            range->setRange(start, start);
        else
            range->setEnd(TTime(frames, static_cast<double>(v)));
    } else if (v == 1) {
        const TTime start = range->getStart();
        range->setRange(start, TTime(frames, start.getValueIn(frames) + 1.0));
    } else if (static_cast<double>(v) < range->getStart().getValueIn(frames)) {
        range->setRange(TTime(frames, static_cast<double>(v)), TTime(frames, static_cast<double>(v)));
    } else {
        range->setEnd(TTime(frames, static_cast<double>(v)));
    }
    range->setNotify(true);
    viewer->invalidate();
}

#include "program/project/PArrangeInfoStrip.h"

#include "collect/CmIterator.h"
#include "collect/FClass.h"
#include "engine/MEvent.h"
#include "graphed/GSelection.h"
#include "graphed/GViewer.h"
#include "gui/values/UStringValue.h"

TARVEX_DEFINE_CLASS(PArrangeInfoStrip, UTextDisplay, 0)

UTranslationRecord PArrangeInfoStrip::noObjectText { "No Object Selected" };
UTranslationRecord PArrangeInfoStrip::multipleObjectsText { "Multiple Objects Selected" };

PArrangeInfoStrip::PArrangeInfoStrip() : PArrangeInfoStrip(URect(0, 0, 200, 20)) {
}

PArrangeInfoStrip::PArrangeInfoStrip(const URect& frame)
    : UTextDisplay(frame, framed, nullptr, nullptr), text(new UStringValue(getTranslatedString(&noObjectText))) {
    setValueObject(text);
    setDisplayOption(alignLeft);
}

PArrangeInfoStrip::~PArrangeInfoStrip() {
    if (text) text->release();
}

void PArrangeInfoStrip::setViewer(GViewer* shown) {
    viewer = shown;
    refresh();
}

// One selected event shows its name; none and several show the standard texts.
bool PArrangeInfoStrip::refresh() {
    GSelection* selection = viewer ? viewer->getSelection() : nullptr;
    const int count = selection ? selection->getCount() : 0;
    const char* shown = getTranslatedString(count == 0 ? &noObjectText : &multipleObjectsText);
    if (count == 1) {
        auto walk = selection->createIterator();
        const auto* event = dynamic_cast<const MEvent*>(walk->isDone() ? nullptr : walk->next());
        if (event && event->getName()) shown = event->getName()->getChars();
    }
    if (text->getText().compare(CmText(shown)) == 0) return false;
    text->setText(shown);
    invalidate();
    return true;
}

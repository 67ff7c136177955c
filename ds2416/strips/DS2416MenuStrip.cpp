#include "ds2416/strips/DS2416MenuStrip.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "ds2416/DS2416BaseChannel.h"
#include "ds2416/DS2416BitmapMenuControl.h"
#include "ds2416/strips/DS2416StripBitmaps.h"
#include "ds2416/strips/DS2416StripParts.h"
#include "gui/values/UValue.h"
#include "gui/views/ULabel.h"

#include <cstring>

TARVEX_DEFINE_CLASS(DS2416MenuStrip, UImage, 0)

namespace {

using B = DS2416StripBitmaps;

constexpr int ds2416MenuStripBar { 23070 };
constexpr int ds2416MenuStripUpper { 23071 };
constexpr int ds2416MenuStripFader { 23072 };
// The kind buttons take the part of their bitmaps that holds the arrow, so that a
// two-digit channel number stands whole between them in a narrow column.
constexpr int ds2416MenuStripUpperWidth { 16 };
constexpr int ds2416MenuStripFaderWidth { 18 };

}  // namespace

DS2416MenuStrip::DS2416MenuStrip(const URect& frame, DS2416BaseChannel* channel, CmObject* window, UValue* upperKind,
                                 UValue* faderKind)
    : UImage(frame, B::get(ds2416MenuStripBar)), channel(channel), window(window) {
    const int w = getWidth();
    if (faderKind && faderKind->getMax() != faderKind->getMin()) {
        auto* menu = new DS2416BitmapMenuControl(URect(w - ds2416MenuStripFaderWidth, 0, w, height), faderKind,
                                                 B::get(ds2416MenuStripFader));
        menu->setAutosizeFlags(AutosizeFollowRight);
        addSubview(menu);
    }
    if (upperKind && upperKind->getMax() != upperKind->getMin()) {
        auto* menu = new DS2416BitmapMenuControl(URect(0, 0, ds2416MenuStripUpperWidth, height), upperKind,
                                                 B::get(ds2416MenuStripUpper));
        addSubview(menu);
    }
    nameLabel = new ULabel(URect(0, 0, w, height - 1), "", 0, ULabel::fitWidth);
    nameLabel->setFont(ds2416strip::stripFont(ds2416strip::black));
    nameLabel->setAutosizeFlags(AutosizeKeepLeft | AutosizeFollowRight);
    addSubview(nameLabel);
    showName();
}

bool DS2416MenuStrip::setFrame(const URect& rect, bool invalidate) {
    const bool done = UImage::setFrame(rect, invalidate);
    if (nameLabel) showName();
    return done;
}

void DS2416MenuStrip::shownName(const char* name, int width, CmText& out) {
    const char* shown = name ? name : "";
    if (width < shortNameWidth) {
        if (const char* blank = std::strrchr(shown, ' ')) shown = blank + 1;
    }
    out.assign(shown);
}

void DS2416MenuStrip::showName() {
    CmText shown;
    shownName(channel ? channel->getNameText().getChars() : "", getWidth(), shown);
    nameLabel->setTitle(shown.getChars());
}

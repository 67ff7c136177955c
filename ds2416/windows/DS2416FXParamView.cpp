#include "ds2416/windows/DS2416FXParamView.h"

#include "collect/FClass.h"
#include "ds2416/strips/DS2416StripBitmaps.h"
#include "ds2416/strips/DS2416StripParts.h"
#include "ds2416/windows/DS2416FXView.h"
#include "gui/controls/UBitmapSlider.h"
#include "gui/views/ULabel.h"

TARVEX_DEFINE_CLASS(DS2416FXParamView, UImage, 0)

namespace strip = ds2416strip;

namespace {

using B = DS2416StripBitmaps;

URect fxParamViewFrame(const URect& frame) {
    const URect size = DS2416FXView::getParamFrame();
    return URect(frame.left, frame.top, frame.left + size.getWidth(), frame.top + size.getHeight());
}

}  // namespace

// The slider draws its part of the row bitmap behind the handle, so it takes the bitmap
// at its own place in the row.
DS2416FXParamView::DS2416FXParamView(const URect& frame, UValue* value)
    : UImage(fxParamViewFrame(frame), B::get(DS2416FXView::paramBitmap)) {
    strip::addImage(this, URect(0, 0, 237, 29), DS2416FXView::paramBitmap);
    addSubview(new UBitmapSlider(URect(124, 6, 236, 24), strip::horizontalSlider, value,
                                 B::get(DS2416FXView::sliderHandleBitmap), B::get(DS2416FXView::paramBitmap),
                                 UPoint(124, 6)));
    strip::addValueBox(this, URect(72, 8, 122, 21), value);
    auto* label = new ULabel(URect(7, 8, 71, 21), "", ULabel::alignLeft, 0);
    // Dark on the row's grey, where white would not read.
    label->setFont(strip::stripFont(strip::black));
    addSubview(label);
    nameLabel = label;
}

void DS2416FXParamView::setName(const char* name) {
    if (nameLabel) nameLabel->setTitle(name ? name : "");
}

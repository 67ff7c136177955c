#include "mixerwindows/JQSmallOutputMultiFader.h"

#include "collect/FClass.h"
#include "gui/controls/UBitmapSlider.h"
#include "gui/controls/USwitch.h"
#include "gui/controls/UValueBox.h"
#include "mixerwindows/JQMixerBitmaps.h"
#include "mixerwindows/JQStripStyles.h"
#include "zspmixer/ZSPMixerDevice.h"

TARVEX_DEFINE_CLASS(JQSmallOutputMultiFader, UImage, 0)

namespace {

using B = JQMixerBitmaps;

}  // namespace

JQSmallOutputMultiFader::JQSmallOutputMultiFader(const URect& frame, ZSPMixerDevice* mixer)
    : UImage(frame, B::get(B::speakerFaderStrip)) {
    if (mixer == nullptr) return;
    UValue* level = mixer->getParameter(ZSPMixerDevice::masterGainTag);
    auto* fader = new UBitmapSlider(URect(5, 57, 21, 290), faderStyle, level, B::get(B::speakerFaderHandle),
                                    B::get(B::speakerFaderStrip), UPoint(5, 57));
    fader->setDefaultValue(faderReset);
    addSubview(fader);
    addSubview(new UValueBox(URect(1, 296, 24, 308), boxStyle, level, nullptr, 0));
    auto* insert = new USwitch(URect(0, 37, 24, 51), mixer->getParameter(ZSPMixerDevice::masterEffectsTag),
                               B::get(B::inserts), untrackedToggle);
    insert->setTooltip("Show/Enable Master Insert");
    addSubview(insert);
}

#include "mixerwindows/JQSmallOutputMultiVu.h"

#include "collect/FClass.h"
#include "gui/controls/UBitmapScale.h"
#include "gui/controls/USwitch.h"
#include "gui/views/ULabel.h"
#include "mixerwindows/JQMixerBitmaps.h"
#include "mixerwindows/JQStripStyles.h"
#include "zspmixer/ZSPMasterOutputs.h"
#include "zspmixer/ZSPMeterValue.h"
#include "zspmixer/ZSPMixerDevice.h"

TARVEX_DEFINE_CLASS(JQSmallOutputMultiVu, UImage, 0)

namespace {

using B = JQMixerBitmaps;

}  // namespace

JQSmallOutputMultiVu::JQSmallOutputMultiVu(const URect& frame, ZSPMixerDevice* mixer, int ch, const char* name,
                                           bool first)
    : UImage(frame, B::get(first ? B::firstSpeakerStrip : B::speakerStrip)) {
    if (mixer == nullptr) return;
    const int x = first ? firstShift : 0;
    ZSPMasterOutputs& outputs = mixer->getMasterOutputs();
    addSubview(new ULabel(URect(x, 21, x + 19, 34), name, 0, ULabel::fitWidth));
    addSubview(
        new USwitch(URect(x + 3, 47, x + 16, 60), outputs.getOutputClip(ch), B::get(B::speakerClipLamp), lampStyle));
    addSubview(new UBitmapScale(URect(x + 4, 70, x + 15, 282), outputs.getOutputMeter(ch),
                                outputs.getOutputPeakHold(ch), UBitmapScale::vertical, B::get(B::masterMeter),
                                getShownBitmap(), UPoint(x + 4, 70)));
}

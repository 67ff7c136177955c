#include "mixerwindows/JQMultiOutputStrip.h"

#include "collect/FClass.h"
#include "gui/controls/UBitmapScale.h"
#include "gui/controls/UBitmapSlider.h"
#include "gui/controls/USwitch.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/controls/UValueBox.h"
#include "gui/views/ULabel.h"
#include "mixerwindows/JQMixerBitmaps.h"
#include "mixerwindows/JQStripStyles.h"
#include "zspmixer/ZSPMasterOutputs.h"
#include "zspmixer/ZSPMeterFloatValue.h"
#include "zspmixer/ZSPMeterValue.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPVolumeValue.h"

TARVEX_DEFINE_CLASS(JQMultiOutputStrip, UImage, 0)

namespace {

using B = JQMixerBitmaps;

}  // namespace

JQMultiOutputStrip::JQMultiOutputStrip(const URect& frame, UBitmap* background, ZSPMixerDevice* mixer, int ch,
                                       const char* name)
    : UImage(frame, background), channel(ch) {
    if (mixer == nullptr) return;
    ZSPMasterOutputs& outputs = mixer->getMasterOutputs();
    addSubview(new ULabel(URect(3, 25, 49, 38), name, 0, ULabel::fitWidth));
    UValue* level = outputs.getOutputVolume(ch);
    auto* fader = new UBitmapSlider(URect(25, 85, 41, 258), faderStyle, level, B::get(B::speakerFaderHandle),
                                    background, UPoint(25, 85));
    fader->setDefaultValue(faderReset);
    addSubview(fader);
    addSubview(new UValueBox(URect(2, 259, 44, 271), boxStyle, level, nullptr, 0));
    addSubview(new UTextDisplay(URect(5, 57, 42, 68), 0, outputs.getOutputMaxPeak(ch), nullptr));
    addSubview(new USwitch(URect(49, 72, 62, 85), outputs.getOutputClip(ch), B::get(B::clipLamp), lampStyle));
    addSubview(new UBitmapScale(URect(10, 101, 21, 313), outputs.getOutputMeter(ch), outputs.getOutputPeakHold(ch),
                                UBitmapScale::vertical, B::get(B::monoMeter), background, UPoint(10, 101)));
    if (background == B::get(B::centreOutputStrip)) addAutomationSwitches(*mixer);
}

void JQMultiOutputStrip::addAutomationSwitches(ZSPMixerDevice& mixer) {
    auto* read = new USwitch(URect(24, 300, 39, 315), mixer.getReadValue(), B::get(B::readAutomation), untrackedToggle);
    read->setTooltip("Read Automation");
    addSubview(read);
    auto* write =
        new USwitch(URect(8, 300, 23, 315), mixer.getWriteValue(), B::get(B::writeAutomation), untrackedToggle);
    write->setTooltip("Write Automation");
    addSubview(write);
}

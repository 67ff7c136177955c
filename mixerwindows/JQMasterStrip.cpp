#include "mixerwindows/JQMasterStrip.h"

#include "collect/FClass.h"
#include "gui/controls/UBitmapScale.h"
#include "gui/controls/UBitmapSlider.h"
#include "gui/controls/USwitch.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/controls/UValueBox.h"
#include "mixerwindows/JQMixerBitmaps.h"
#include "mixerwindows/JQStripStyles.h"
#include "mixerwindows/ZSPMenuControl.h"
#include "zspmixer/ZSPMasterBusValue.h"
#include "zspmixer/ZSPMasterOutputs.h"
#include "zspmixer/ZSPMeterFloatValue.h"
#include "zspmixer/ZSPMeterValue.h"
#include "zspmixer/ZSPMixerDevice.h"

TARVEX_DEFINE_CLASS(JQMasterStrip, UImage, 0)

namespace {

using B = JQMixerBitmaps;

URect place(int x, int y, int w, int h) {
    return URect(x, y, x + w, y + h);
}

USwitch* tipped(USwitch* control, const char* tip) {
    if (tip != nullptr) control->setTooltip(tip);
    return control;
}

}  // namespace

JQMasterStrip::JQMasterStrip(ZSPMixerDevice* mixer) : UImage(URect(0, 0, width, height), B::get(B::masterStrip)) {
    if (mixer == nullptr) return;
    addSwitches(*mixer);
    addLevel(*mixer);
    addPortSide(*mixer, 0, 0);
    addPortSide(*mixer, 1, 53);
    auto* pairMenu = new ZSPMenuControl(place(3, 337, 83, 14), mixer->getMasterOutputs().getPairRoute(0),
                                        B::get(B::masterStrip), UPoint(3, 337), 0);
    addSubview(pairMenu);
}

void JQMasterStrip::addSwitches(ZSPMixerDevice& mixer) {
    addSubview(tipped(new USwitch(place(22, 8, 44, 14), mixer.getParameter(ZSPMixerDevice::masterEffectsTag),
                                  B::get(B::masterInsert), untrackedToggle),
                      "Show/Enable Master Insert"));
    addSubview(new USwitch(place(59, 311, 27, 14), mixer.getParameter(ZSPMixerDevice::masterFlagTag),
                           B::get(B::linkedFaders), untrackedToggle));
    addSubview(tipped(new USwitch(place(3, 311, 27, 14), mixer.getReadValue(), B::get(B::readAll), untrackedToggle),
                      "Read Automation"));
    addSubview(tipped(new USwitch(place(31, 311, 27, 14), mixer.getWriteValue(), B::get(B::writeAll), untrackedToggle),
                      "Write Automation"));
}

void JQMasterStrip::addLevel(ZSPMixerDevice& mixer) {
    UValue* level = mixer.getParameter(ZSPMixerDevice::masterGainTag);
    auto* fader = new UBitmapSlider(place(37, 57, 16, 234), faderStyle, level, B::get(B::faderHandle),
                                    B::get(B::masterStrip), UPoint(37, 57));
    fader->setDefaultValue(faderReset);
    addSubview(fader);
    addSubview(new UValueBox(place(25, 292, 40, 12), boxStyle, level, nullptr, 0));
}

// Port 0 on the left half, port 1 on the right.
void JQMasterStrip::addPortSide(ZSPMixerDevice& mixer, int port, int left) {
    ZSPMasterOutputs& outputs = mixer.getMasterOutputs();
    addSubview(new UTextDisplay(place(6 + left, 30, 32, 12), 0, outputs.getOutputMaxPeak(port), nullptr));
    addSubview(new USwitch(place(13 + left, 43, 13, 13), outputs.getOutputClip(port), B::get(B::clipLamp), lampStyle));
    addSubview(new UBitmapScale(place(13 + left, 70, 11, 212), outputs.getOutputMeter(port),
                                outputs.getOutputPeakHold(port), UBitmapScale::vertical, B::get(B::masterMeter),
                                B::get(B::masterStrip), UPoint(13 + left, 70)));
}

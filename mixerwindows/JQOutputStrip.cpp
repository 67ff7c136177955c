#include "mixerwindows/JQOutputStrip.h"

#include "collect/FClass.h"
#include "gui/controls/UBitmapScale.h"
#include "gui/controls/UBitmapSlider.h"
#include "gui/controls/USwitch.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/controls/UValueBox.h"
#include "gui/drawing/UFont.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UStringValue.h"
#include "gui/views/ULabel.h"
#include "mixerwindows/JQMixerBitmaps.h"
#include "mixerwindows/ZSPMenuControl.h"
#include "mixerwindows/ZSPTextEdit.h"
#include "zspmixer/ZSPHostLink.h"
#include "zspmixer/ZSPMasterBusValue.h"
#include "zspmixer/ZSPMasterOutputs.h"
#include "zspmixer/ZSPMeterFloatValue.h"
#include "zspmixer/ZSPMeterValue.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPSpeakerArrangement.h"
#include "zspmixer/ZSPSpeakerProperties.h"
#include "zspmixer/ZSPVolumeValue.h"

TARVEX_DEFINE_CLASS(JQOutputStrip, UImage, 0)

namespace {

using B = JQMixerBitmaps;
constexpr std::uint32_t outputFaderStyle { 257 };
constexpr std::uint16_t valueBoxStyle { 256 };
constexpr std::uint32_t verticalScale { 1 };
constexpr std::uint16_t clipStyle { 1 };

URect placed(int x, int y, int w, int h) {
    return URect(x, y, x + w, y + h);
}

}  // namespace

JQOutputStrip::JQOutputStrip(const URect& frame, ZSPMixerDevice* device, int first)
    : UImage(frame, B::get(B::outputStrip)), mixer(device), firstChannel(first) {
    leftName = new ULabel(placed(7, 56, 25, 14), "", 0, ULabel::fitWidth);
    rightName = new ULabel(placed(61, 56, 25, 14), "", 0, ULabel::fitWidth);
    // The names stand on the strip's dark picture with no ground of their own.
    UFont font;
    if (const UScheme* scheme = UScheme::getCurrent()) font = scheme->getFont(textFont);
    font.setColor(UColor(textColor));
    for (ULabel* name : { leftName, rightName }) {
        name->setFont(font);
        addSubview(name);
    }
    showSpeakerNames();
    addControls();
}

ZSPMasterOutputs& JQOutputStrip::outputs() const {
    return mixer->getMasterOutputs();
}

void JQOutputStrip::addControls() {
    const int c = firstChannel;
    const int b = getBus();
    UBitmap* background = B::get(B::outputStrip);
    if (b != 0)
        addSubview(new USwitch(placed(24, 22, 43, 15), outputs().getPairActive(b), B::get(B::outputBusSwitch),
                               busSwitchStyle));
    for (int side = 0; side < 2; ++side) {
        auto* fader = new UBitmapSlider(placed(28 + 18 * side, 86, 16, 172), outputFaderStyle,
                                        outputs().getOutputVolume(c + side), B::get(B::outputFaderHandle), background,
                                        UPoint(28 + 18 * side, 86));
        fader->setDefaultValue(faderReset);
        addSubview(fader);
    }
    auto* link = new USwitch(placed(40, 58, 13, 13), outputs().getPairLinked(b), B::get(B::outputLink), busSwitchStyle);
    link->setTooltip("Linked/Unlinked Faders");
    addSubview(link);
    for (int side = 0; side < 2; ++side)
        addSubview(new UValueBox(placed(10 + 39 * side, 260, 33, 14), valueBoxStyle,
                                 outputs().getOutputVolume(c + side), "", -1));
    for (int side = 0; side < 2; ++side) {
        addSubview(
            new UTextDisplay(placed(7 + 57 * side, 70, 22, 12), 0, outputs().getOutputMaxPeak(c + side), "", -1));
        addSubview(new USwitch(placed(31 + 18 * side, 72, 13, 13), outputs().getOutputClip(c + side),
                               B::get(B::clipLamp), clipStyle));
    }
    for (int side = 0; side < 2; ++side) {
        const URect frame = placed(11 + 59 * side, 101, 11, 212);
        addSubview(new UBitmapScale(frame, outputs().getOutputMeter(c + side), outputs().getOutputPeakHold(c + side),
                                    verticalScale, B::get(B::monoMeter), background, UPoint(frame.left, frame.top)));
    }
    const URect pairMenu = placed(4, 320, 83, 14);
    addSubview(
        new ZSPMenuControl(pairMenu, outputs().getPairRoute(b), background, UPoint(pairMenu.left, pairMenu.top), 0));
    const URect name = placed(4, 42, 83, 14);
    addSubview(new ZSPTextEdit(name, outputs().getPairName(b), background, UPoint(name.left, name.top)));
}

void JQOutputStrip::showSpeakerNames() {
    CmText left, right;
    const ZSPHostLink& link = ZSPHostLink::current();
    if (mixer != nullptr && firstChannel < link.countOutputPorts() && link.isOutputPortActive(firstChannel)) {
        int before = 0;
        for (int port = 0; port < firstChannel; ++port)
            if (link.isOutputPortActive(port)) ++before;
        const ZSPSpeakerArrangement& speakers = mixer->getMasterOutputs().getSpeakerArrangement();
        if (before < speakers.getSpeakerCount()) left = speakers.getSpeaker(before)->getShortName();
        if (before + 1 < speakers.getSpeakerCount()) right = speakers.getSpeaker(before + 1)->getShortName();
    }
    leftName->setTitle(left.getChars());
    rightName->setTitle(right.getChars());
}

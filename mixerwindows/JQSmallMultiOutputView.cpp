#include "mixerwindows/JQSmallMultiOutputView.h"

#include "collect/CmLinkedList.h"
#include "collect/FClass.h"
#include "gui/controls/USwitch.h"
#include "gui/resources/UBitmap.h"
#include "gui/views/UImage.h"
#include "mixerwindows/JQMixerBitmaps.h"
#include "mixerwindows/JQSmallOutputMultiFader.h"
#include "mixerwindows/JQSmallOutputMultiVu.h"
#include "mixerwindows/JQStripStyles.h"
#include "zspmixer/ZSPMasterOutputs.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPSpeakerArrangement.h"
#include "zspmixer/ZSPSpeakerProperties.h"

TARVEX_DEFINE_CLASS(JQSmallMultiOutputView, UView, 0)

namespace {

using B = JQMixerBitmaps;

constexpr int badgeMinimum { 4 };

int widthOf(int bitmap) {
    UBitmap* image = B::get(bitmap);
    return image != nullptr ? image->getWidth() : 0;
}

}  // namespace

JQSmallMultiOutputView::JQSmallMultiOutputView(ZSPMixerDevice* device)
    : UView(URect(0, 0, 0, height), ""), mixer(device) {
    build();
}

void JQSmallMultiOutputView::build() {
    while (const CmLinkedList* list = getSubviews()) {
        if (list->isEmpty()) break;
        UView* first = static_cast<UView*>(list->at(0));
        removeSubview(first);
        first->release();
    }
    if (mixer == nullptr) return;
    const ZSPSpeakerArrangement& arrangement = mixer->getMasterOutputs().getSpeakerArrangement();
    setTitle(arrangement.getName().getChars());
    int left = 0;
    int speakers = 0;
    for (; speakers < arrangement.getSpeakerCount(); ++speakers) {
        const ZSPSpeakerProperties* speaker = arrangement.getSpeaker(speakers);
        if (speaker == nullptr) break;
        const bool first = speakers == 0;
        const int width = widthOf(first ? B::firstSpeakerStrip : B::speakerStrip);
        addSubview(new JQSmallOutputMultiVu(URect(left, 0, left + width, height), mixer, speakers,
                                            speaker->getShortName().getChars(), first));
        left += width;
    }
    const int faderWidth = widthOf(B::speakerFaderStrip);
    addSubview(new JQSmallOutputMultiFader(URect(left, 0, left + faderWidth, height), mixer));
    setFrame(URect(getFrame().left, getFrame().top, getFrame().left + left + faderWidth, getFrame().top + height),
             true);
    addSwitches(speakers);
}

void JQSmallMultiOutputView::addSwitches(int speakers) {
    const int d = getFrame().getWidth() - switchMargin;
    auto* write =
        new USwitch(URect(d, 295, d + 15, 309), mixer->getWriteValue(), B::get(B::writeAutomation), untrackedToggle);
    write->setTooltip("Write Automation");
    addSubview(write);
    auto* read =
        new USwitch(URect(d + 16, 295, d + 31, 309), mixer->getReadValue(), B::get(B::readAutomation), untrackedToggle);
    read->setTooltip("Read Automation");
    addSubview(read);
    if (speakers == 2)
        addSubview(new USwitch(URect(8, 310, 25, 341), mixer->getParameter(ZSPMixerDevice::masterFlagTag),
                               B::get(B::linkedFaders), untrackedToggle));
    if (speakers >= badgeMinimum) {
        const int width = getFrame().getWidth();
        addSubview(new UImage(URect(width - 109, 310, width - 1, 336), B::get(B::speakerBadge)));
    }
}

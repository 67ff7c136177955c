#include "mixerwindows/JQMultiOutputView.h"

#include "collect/FClass.h"
#include "gui/resources/UBitmap.h"
#include "mixerwindows/JQMixerBitmaps.h"
#include "mixerwindows/JQMultiOutputStrip.h"
#include "zspmixer/ZSPMasterOutputs.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPSpeakerArrangement.h"
#include "zspmixer/ZSPSpeakerProperties.h"

TARVEX_DEFINE_CLASS(JQMultiOutputView, UView, 0)

namespace {

using B = JQMixerBitmaps;

// The first strip, the centre one (count / 2), the last and the others, tested in that order.
int backgroundOf(int index, int count) {
    if (index == 0) return B::firstOutputStrip;
    if (index == count / 2) return B::centreOutputStrip;
    if (index == count - 1) return B::lastOutputStrip;
    return B::otherOutputStrip;
}

}  // namespace

JQMultiOutputView::JQMultiOutputView(ZSPMixerDevice* mixer) : UView(URect(0, 0, initialSize, initialSize), "") {
    if (mixer == nullptr) return;
    const ZSPSpeakerArrangement& arrangement = mixer->getMasterOutputs().getSpeakerArrangement();
    setTitle(arrangement.getName().getChars());
    UBitmap* first = B::get(B::firstOutputStrip);
    const int width = first != nullptr ? first->getWidth() : 0;
    const int height = first != nullptr ? first->getHeight() : 0;
    const int count = arrangement.getSpeakerCount();
    int strips = 0;
    for (; strips < count; ++strips) {
        const ZSPSpeakerProperties* speaker = arrangement.getSpeaker(strips);
        if (speaker == nullptr) break;
        const URect frame(strips * width, 0, (strips + 1) * width, height);
        addSubview(new JQMultiOutputStrip(frame, B::get(backgroundOf(strips, count)), mixer, strips,
                                          speaker->getShortName().getChars()));
    }
    setFrame(URect(0, 0, strips * width, height), true);
}

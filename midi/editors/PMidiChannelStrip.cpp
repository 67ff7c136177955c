#include "midi/editors/PMidiChannelStrip.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FSharedHolder.h"
#include "collect/FTerminator.h"
#include "gui/controls/UBitmapSlider.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UScheme.h"
#include "gui/geometry/UPoint.h"
#include "gui/resources/UBitmapResource.h"
#include "midi/PMidiChannel.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"

TARVEX_DEFINE_CLASS(PMidiChannelStrip, PChannelView, 0)

namespace {

const FInitializer midiStripHook(&PMidiChannelStrip::startUp, PMidiChannelStrip::hookName);
const FTerminator midiStripEndHook(&PMidiChannelStrip::shutDown, PMidiChannelStrip::hookName);

// Shared by every strip, loaded by the start-up hook (or the first strip).
FSharedHolder<UBitmap>& midiStripBitmap(int id) {
    static FSharedHolder<UBitmap> background;
    static FSharedHolder<UBitmap> fader;
    static FSharedHolder<UBitmap> pan;
    FSharedHolder<UBitmap>& slot = id == PMidiChannelStrip::backgroundBitmap    ? background
                                   : id == PMidiChannelStrip::faderHandleBitmap ? fader
                                                                                : pan;
    if (!slot) slot.reset(new UBitmapResource(id, nullptr));
    return slot;
}

CmObject* makeMidiStrip(PMidiChannel* channel) {
    return new PMidiChannelStrip(channel);
}

}  // namespace

PMidiChannelStrip::PMidiChannelStrip(PMidiChannel* channel)
    : PChannelView(channel, URect(0, 0, width, height), channel ? channel->getNameText().getChars() : nullptr) {
    UBitmap* background = midiStripBitmap(backgroundBitmap).get();
    const URect panFrame(3, 75, 57, 87);
    pan = new UBitmapSlider(panFrame, panStyle, channel->getParameter(PMidiChannel::panId),
                            midiStripBitmap(panHandleBitmap).get(), background, UPoint(panFrame.left, panFrame.top));
    addSubview(pan);
    const URect faderFrame(8, 88, 34, 255);
    fader = new UBitmapSlider(faderFrame, faderStyle, channel->getParameter(PMidiChannel::volumeId),
                              midiStripBitmap(faderHandleBitmap).get(), background,
                              UPoint(faderFrame.left, faderFrame.top));
    fader->setDefaultValue(PMidiChannel::fullVolume);
    addSubview(fader);
}

bool PMidiChannelStrip::drawContent(const URect&) {
    UDrawPort port(this);
    port.drawBitmapAt(midiStripBitmap(backgroundBitmap).get(), UPoint(0, 0), 0);
    return true;
}

bool PMidiChannelStrip::startUp() {
    PMidiChannel::setStripFactory(&makeMidiStrip);
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    FDefaults* section = defaults ? defaults->getSection(mixerSection, 0) : nullptr;
    if (section && section->isEmpty()) {
        const UScheme* scheme = UScheme::getCurrent();
        const int bar = scheme ? scheme->getMetric(scrollBarMetric) : 0;
        section->setObject("Location", new UPoint(mixerLeft, mixerTop));
        section->setObject("Size", new UPoint(mixerWidth, height + bar));
    }
    midiStripBitmap(backgroundBitmap);
    return true;
}

bool PMidiChannelStrip::shutDown() {
    PMidiChannel::setStripFactory(nullptr);
    midiStripBitmap(backgroundBitmap).reset();
    midiStripBitmap(faderHandleBitmap).reset();
    midiStripBitmap(panHandleBitmap).reset();
    return true;
}

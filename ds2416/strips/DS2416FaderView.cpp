#include "ds2416/strips/DS2416FaderView.h"

#include "collect/FClass.h"
#include "ds2416/DS2416BaseChannel.h"
#include "ds2416/strips/DS2416StripBitmaps.h"
#include "ds2416/strips/DS2416StripParts.h"

TARVEX_DEFINE_CLASS(DS2416FaderView, UImage, 0)

namespace strip = ds2416strip;

namespace {

using B = DS2416StripBitmaps;

struct DS2416FaderViewTag {
    static constexpr int volume { 0 };
    static constexpr int meter { 2 };
    static constexpr int meterHold { 3 };
    static constexpr int mute { 7 };
    static constexpr int solo { 8 };
    static constexpr int pan { 9 };
    static constexpr int link { 16 };
};

}  // namespace

// Later controls lie in front: the volume box covers the pan box in the same place.
DS2416FaderView::DS2416FaderView(DS2416BaseChannel* channel, bool withSolo, bool withPan, bool withLink)
    : UImage(B::frameOf(B::faderView), B::get(B::faderView)) {
    const int id = channel ? channel->getChannelId() : 0;
    if (withPan) {
        strip::addSlider(this, URect(3, 1, 42, 10), strip::parameter(channel, DS2416FaderViewTag::pan),
                         strip::horizontalSlider, B::panHandle, B::panTrack, -1);
        strip::addValueBox(this, URect(4, 163, 40, 172), strip::parameter(channel, DS2416FaderViewTag::pan));
    }
    strip::addSlider(this, URect(3, 24, 20, 160), strip::parameter(channel, DS2416FaderViewTag::volume),
                     strip::verticalSlider, id >= firstBlueCapId ? B::blueCap : B::greyCap, B::faderTrack, resetValue);
    strip::addValueBox(this, URect(4, 163, 40, 172), strip::parameter(channel, DS2416FaderViewTag::volume));
    if (withLink)
        strip::addSwitch(this, URect(3, 12, 9, 21), strip::parameter(channel, DS2416FaderViewTag::link),
                         id % 2 ? B::linkOdd : B::linkEven);
    strip::addMeter(this, URect(23, 24, 36, 160), strip::parameter(channel, DS2416FaderViewTag::meter), B::meterLit,
                    B::meterUnlit, true);
    strip::addTextDisplay(this, URect(22, 13, 40, 21), strip::parameter(channel, DS2416FaderViewTag::meterHold));
    if (withSolo) {
        strip::addSwitch(this, URect(22, 175, 40, 192), strip::parameter(channel, DS2416FaderViewTag::mute),
                         B::muteButton);
        strip::addImage(this, URect(22, 197, 41, 205), B::muteLabel);
        strip::addSwitch(this, URect(2, 175, 20, 192), strip::parameter(channel, DS2416FaderViewTag::solo),
                         B::soloButton);
        strip::addImage(this, URect(2, 197, 21, 205), B::soloLabel);
    } else {
        strip::addSwitch(this, URect(12, 175, 30, 192), strip::parameter(channel, DS2416FaderViewTag::mute),
                         B::muteButton);
        strip::addImage(this, URect(12, 197, 31, 205), B::muteLabel);
    }
}

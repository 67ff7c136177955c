#include "ds2416/strips/DS2416AuxChannelStrip.h"

#include "collect/FClass.h"
#include "ds2416/DS2416BaseChannel.h"
#include "ds2416/strips/DS2416AuxAssignView.h"
#include "ds2416/strips/DS2416StripBitmaps.h"
#include "ds2416/strips/DS2416StripParts.h"

TARVEX_DEFINE_CLASS(DS2416AuxChannelStrip, UImage, 0)

namespace strip = ds2416strip;

namespace {

using B = DS2416StripBitmaps;

struct DS2416AuxSend {
    int level, enable, mode;
};

constexpr DS2416AuxSend ds2416AuxSends[] { { 84, 86, 85 }, { 87, 89, 88 }, { 90, 92, 91 },
                                           { 93, 95, 94 }, { 96, 98, 97 }, { 99, 101, 100 } };
constexpr int ds2416AuxBlockHeight { 65 };
constexpr int ds2416AuxBlockLeft { -2 };

}  // namespace

DS2416AuxChannelStrip::DS2416AuxChannelStrip(DS2416BaseChannel* channel)
    : UImage(B::frameOf(B::auxStrip), B::get(B::auxStrip)), channel(channel) {
    const bool sixAuxes = channel && channel->getChannelId() < DS2416AuxAssignView::sixAuxLimit;
    const int count = sixAuxes ? 6 : 4;
    for (int n = 0; n < count; ++n) {
        const DS2416AuxSend& send = ds2416AuxSends[n];
        const int x = ds2416AuxBlockLeft;
        const int y = ds2416AuxBlockHeight * n;
        strip::addSwitch(this, URect(x + 11, y + 68, x + 35, y + 86), strip::parameter(channel, send.enable),
                         B::wideButton);
        strip::addSwitch(this, URect(x + 69, y + 68, x + 93, y + 86), strip::parameter(channel, send.mode),
                         B::wideButton);
        strip::addKnob(this, URect(x + 61, y + 36, x + 88, y + 66), strip::parameter(channel, send.level), B::blueKnob);
        strip::addValueBox(this, URect(x + 15, y + 50, x + 53, y + 60), strip::parameter(channel, send.level));
    }
}

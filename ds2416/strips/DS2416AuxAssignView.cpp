#include "ds2416/strips/DS2416AuxAssignView.h"

#include "collect/FClass.h"
#include "ds2416/DS2416BaseChannel.h"
#include "ds2416/strips/DS2416StripBitmaps.h"
#include "ds2416/strips/DS2416StripParts.h"

TARVEX_DEFINE_CLASS(DS2416AuxAssignView, UImage, 0)

namespace strip = ds2416strip;

namespace {

using B = DS2416StripBitmaps;

constexpr int ds2416AuxAssignFifth { 98 };
constexpr int ds2416AuxAssignRows[][3] { { 23, 86, 89 }, { 54, 92, 95 }, { 85, 98, 101 } };

}  // namespace

DS2416AuxAssignView::DS2416AuxAssignView(DS2416BaseChannel* channel)
    : UImage(B::frameOf(B::auxAssignView), B::get(B::auxAssignView)) {
    strip::addInputPatch(this, channel);
    const bool sixAuxes = channel && channel->getChannelId() < sixAuxLimit;
    for (const auto& row : ds2416AuxAssignRows) {
        if (row[1] == ds2416AuxAssignFifth && !sixAuxes) break;
        strip::addSwitch(this, URect(4, row[0], 21, row[0] + 17), strip::parameter(channel, row[1]), B::assignButton);
        strip::addSwitch(this, URect(23, row[0], 40, row[0] + 17), strip::parameter(channel, row[2]), B::assignButton);
    }
}

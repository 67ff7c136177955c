#include "ds2416/strips/DS2416BusAssignView.h"

#include "collect/FClass.h"
#include "ds2416/DS2416BaseChannel.h"
#include "ds2416/strips/DS2416StripBitmaps.h"
#include "ds2416/strips/DS2416StripParts.h"

TARVEX_DEFINE_CLASS(DS2416BusAssignView, UImage, 0)

namespace strip = ds2416strip;

namespace {

using B = DS2416StripBitmaps;

constexpr int ds2416BusAssignStereoMix { 59 };
// Rows of switches: top, left switch's strip::parameter, right switch's parameter.
constexpr int ds2416BusAssignRows[][3] { { 23, 62, 65 }, { 54, 68, 71 }, { 85, 74, 77 }, { 116, 80, 83 } };

}  // namespace

DS2416BusAssignView::DS2416BusAssignView(DS2416BaseChannel* channel)
    : UImage(B::frameOf(B::busAssignView), B::get(B::busAssignView)) {
    strip::addInputPatch(this, channel);
    for (const auto& row : ds2416BusAssignRows) {
        strip::addSwitch(this, URect(4, row[0], 21, row[0] + 17), strip::parameter(channel, row[1]), B::assignButton);
        strip::addSwitch(this, URect(23, row[0], 40, row[0] + 17), strip::parameter(channel, row[2]), B::assignButton);
    }
    strip::addSwitch(this, URect(9, 149, 33, 167), strip::parameter(channel, ds2416BusAssignStereoMix), B::wideButton);
}

#include "ds2416/strips/DS2416StripParts.h"

#include "ds2416/DS2416BaseChannel.h"
#include "ds2416/DS2416MenuControl.h"
#include "ds2416/DS2416TextEdit.h"
#include "ds2416/strips/DS2416StripBitmaps.h"
#include "gui/controls/UBitmapKnob.h"
#include "gui/controls/UBitmapScale.h"
#include "gui/controls/UBitmapSlider.h"
#include "gui/controls/USwitch.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/controls/UValueBox.h"
#include "gui/drawing/UBrush.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/USchemeOrDefault.h"
#include "gui/views/UImage.h"
#include "gui/views/ULabel.h"

namespace ds2416strip {

namespace {

using B = DS2416StripBitmaps;

// The parent takes over the new view's reference.
void adopt(UView* parent, UView* child) {
    parent->addSubview(child);
}

}  // namespace

UFont stripFont(int namedColor) {
    UFont font = currentSchemeOrDefault().getFont(schemeFont);
    font.setColor(UColor(namedColor));
    return font;
}

UValue* parameter(const DS2416BaseChannel* channel, int id) {
    return channel ? channel->getParameter(id) : nullptr;
}

void addValueBox(UView* parent, const URect& frame, UValue* value) {
    auto* box = new UValueBox(frame, valueBoxStyle, value, nullptr, -1);
    box->setBackground(UBrush(UColor(black)));
    box->setFont(stripFont(lightGreen));
    adopt(parent, box);
}

void addTextDisplay(UView* parent, const URect& frame, UValue* value) {
    auto* display = new UTextDisplay(frame, 0, value, nullptr, -1);
    display->setBackground(UBrush(UColor(black)));
    display->setFont(stripFont(lightGreen));
    adopt(parent, display);
}

void addSwitch(UView* parent, const URect& frame, UValue* value, int bitmapId, std::uint16_t style) {
    adopt(parent, new USwitch(frame, value, B::get(bitmapId), style));
}

void addKnob(UView* parent, const URect& frame, UValue* value, int bitmapId) {
    adopt(parent, new UBitmapKnob(frame, 0, value, nullptr, B::get(bitmapId), UPoint(0, 0)));
}

void addMeter(UView* parent, const URect& frame, UValue* value, int litId, int unlitId, bool vertical) {
    adopt(parent, new UBitmapScale(frame, value, vertical ? UBitmapScale::vertical : 0, B::get(litId), B::get(unlitId),
                                   UPoint(0, 0)));
}

void addImage(UView* parent, const URect& frame, int bitmapId) {
    adopt(parent, new UImage(frame, B::get(bitmapId)));
}

void addLabel(UView* parent, const URect& frame, const char* text, int namedColor) {
    auto* label = new ULabel(frame, text, ULabel::alignLeft, ULabel::fitWidth);
    label->setFont(stripFont(namedColor));
    adopt(parent, label);
}

void addSlider(UView* parent, const URect& frame, UValue* value, std::uint32_t style, int handleId, int trackId,
               int resetValue) {
    auto* slider = new UBitmapSlider(frame, style, value, B::get(handleId), B::get(trackId), UPoint(0, 0));
    if (resetValue >= 0) slider->setDefaultValue(resetValue);
    adopt(parent, slider);
}

void addNameEdit(UView* parent, const DS2416BaseChannel* channel, const URect& frame, int namedColor) {
    auto* edit = new DS2416TextEdit(frame, parameter(channel, DS2416BaseChannel::nameTag), B::get(B::narrowStrip),
                                    UPoint(frame.left, frame.top));
    edit->setBackground(UBrush(UColor(black)));
    edit->setFont(stripFont(namedColor));
    adopt(parent, edit);
}

void addAt(UView* parent, UView* section, int x, int y) {
    URect frame = section->getFrame();
    frame.offset(x, y);
    section->setFrame(frame, false);
    adopt(parent, section);
}

// The input-patch menu and its label, at the foot of both assign views.
void addInputPatch(UView* view, const DS2416BaseChannel* channel) {
    constexpr int inPatch = 11;
    auto* menu = new DS2416MenuControl(URect(3, 181, 41, 193), parameter(channel, inPatch), B::get(B::patchMenu),
                                       URect(0, 0, 38, 12));
    menu->setFont(stripFont(lightGreen));
    view->addSubview(menu);
    addImage(view, URect(11, 197, 33, 205), B::inputLabel);
}

}  // namespace ds2416strip

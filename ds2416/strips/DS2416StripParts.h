#pragma once

// The controls every console strip is made of, in the strips' shared look: value
// displays in light green on black in the scheme's small font, bitmap switches, knobs,
// meters and label images. Each is added to the parent as its next subview.

#include "gui/drawing/UFont.h"
#include "gui/geometry/URect.h"

#include <cstdint>

class DS2416BaseChannel;
class UView;
class UValue;

namespace ds2416strip {

// Named colours of the strips.
inline constexpr int black { 0 };
inline constexpr int white { 1 };
inline constexpr int lightGreen { 16 };
inline constexpr int schemeFont { 2 };
// Control styles of the strips.
inline constexpr std::uint16_t toggleStyle { 0x301 };
inline constexpr std::uint16_t valueBoxStyle { 0x100 };
inline constexpr std::uint32_t horizontalSlider { 0x108 };
inline constexpr std::uint32_t verticalSlider { 0x101 };

// The scheme's font 2 in a named colour.
UFont stripFont(int namedColor);
UValue* parameter(const DS2416BaseChannel* channel, int id);

void addValueBox(UView* parent, const URect& frame, UValue* value);
void addTextDisplay(UView* parent, const URect& frame, UValue* value);
void addSwitch(UView* parent, const URect& frame, UValue* value, int bitmapId, std::uint16_t style = toggleStyle);
void addKnob(UView* parent, const URect& frame, UValue* value, int bitmapId);
void addMeter(UView* parent, const URect& frame, UValue* value, int litId, int unlitId, bool vertical);
void addImage(UView* parent, const URect& frame, int bitmapId);
void addLabel(UView* parent, const URect& frame, const char* text, int namedColor);
void addSlider(UView* parent, const URect& frame, UValue* value, std::uint32_t style, int handleId, int trackId,
               int resetValue);
// The name edit at the foot of a fader strip, on its backdrop.
void addNameEdit(UView* parent, const DS2416BaseChannel* channel, const URect& frame, int namedColor);

// Adds a whole section (made at the origin) with its top-left corner at (x, y).
void addAt(UView* parent, UView* section, int x, int y);

// The input-patch menu and its label, at the foot of both assign views.
void addInputPatch(UView* parent, const DS2416BaseChannel* channel);

}  // namespace ds2416strip

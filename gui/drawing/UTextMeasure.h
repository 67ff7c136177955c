#pragma once

// Measuring text without a view, on a small device of its own that exists
// between startTextMeasure and stopTextMeasure, which the start-up and
// shut-down hooks named "UDrawDevice" call.

class UFont;
class URect;
struct UFontMetrics;

void startTextMeasure();
void stopTextMeasure();

// Before the measuring device exists every width is this.
constexpr int unmeasuredTextWidth { 200 };

void measureTextBounds(const UFont& font, const char* text, URect* bounds);
void measureFontMetrics(const UFont& font, UFontMetrics* metrics);
int measureTextWidth(const UFont& font, const char* text);

#pragma once

// Shortening a one-line text that is too wide for its place: the middle gives
// way to two dots and the last two characters stay, so names that differ at
// their ends stay apart.

class CmText;
class UDrawDevice;
class URect;

// Texts this short are never shortened.
inline constexpr int fitShortestText { 7 };
// Texts longer than this are never shortened.
inline constexpr int fitLongestText { 250 };
inline constexpr const char* fitEllipsis { ".." };

// Measures in the device's current font. False for a null text and for texts
// that are never shortened; true for a text that fits, and for one that was
// shortened or for which no shortening fits (it then stays as it is).
bool fitTextToWidth(UDrawDevice* device, CmText* text, const URect& rect);

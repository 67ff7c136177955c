#pragma once

// Shortening a one-line text that is too wide for its place: the middle gives
// way to two dots and the last two characters stay, so names that differ at
// their ends stay apart. The same rule serves places measured in pixels (the
// mixer's fields) and places counted in characters (a surface's display cells).

#include <functional>
#include <string>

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

// The rule itself: the longest form of the text's head, the two dots and its
// last two characters for which fits answers true, keeping at least
// shortestHead characters of the head and always shorter than the text. Empty
// when no form fits.
std::string shortenedText(const std::string& whole, const std::function<bool(const std::string&)>& fits,
                          int shortestHead);

// For a place of that many characters: the text when it fits, else shortened
// by the rule down to one character of its head, else cut to the place.
std::string fitTextToCharacters(const std::string& text, int characters);

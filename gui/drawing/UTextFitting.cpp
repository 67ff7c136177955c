#include "gui/drawing/UTextFitting.h"

#include "collect/CmText.h"
#include "gui/drawing/UDrawDevice.h"
#include "gui/drawing/UUtf8Offsets.h"
#include "gui/geometry/URect.h"

#include <string>

bool fitTextToWidth(UDrawDevice* device, CmText* text, const URect& rect) {
    if (!text || !device) return false;
    const std::string whole(text->getChars());
    const UUtf8Offsets chars(whole);
    const int length = chars.count();
    if (length <= fitShortestText) return false;
    if (device->getTextWidth(whole.c_str()) <= rect.getWidth()) return true;
    if (length > fitLongestText) return false;
    const std::string shortened = shortenedText(
        whole, [&](const std::string& candidate) { return device->getTextWidth(candidate.c_str()) < rect.getWidth(); },
        3);
    if (!shortened.empty()) text->assign(shortened.c_str());
    return true;
}

std::string shortenedText(const std::string& whole, const std::function<bool(const std::string&)>& fits,
                          int shortestHead) {
    const UUtf8Offsets chars(whole);
    const int length = chars.count();
    if (length < 5) return {};
    const std::string tail = whole.substr(static_cast<std::size_t>(chars.at(length - 2)));
    for (int n = length - 5; n >= shortestHead && n > 0; --n) {
        const std::string candidate = whole.substr(0, static_cast<std::size_t>(chars.at(n))) + fitEllipsis + tail;
        if (fits(candidate)) return candidate;
    }
    return {};
}

std::string fitTextToCharacters(const std::string& text, int characters) {
    if (characters <= 0) return {};
    const UUtf8Offsets chars(text);
    if (chars.count() <= characters) return text;
    const std::string shortened = shortenedText(
        text, [characters](const std::string& candidate) { return UUtf8Offsets(candidate).count() <= characters; }, 1);
    return shortened.empty() ? text.substr(0, static_cast<std::size_t>(chars.at(characters))) : shortened;
}

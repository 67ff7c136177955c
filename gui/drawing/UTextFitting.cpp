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
    const std::string tail = whole.substr(chars.at(length - 2));
    for (int n = length - 5; n > 2; --n) {
        const std::string candidate = whole.substr(0, chars.at(n)) + fitEllipsis + tail;
        if (device->getTextWidth(candidate.c_str()) < rect.getWidth()) {
            text->assign(candidate.c_str());
            break;
        }
    }
    return true;
}

#include "gui/description/UIBitmapElement.h"

#include "gui/resources/UBitmap.h"

#include <cstdio>
#include <cstring>

namespace {

// In the order of UColor's named colours, compared in this order.
constexpr const char* descriptionColorNames[UColor::namedColorCount] = {
    "black",      "white",       "gray5",      "gray10",    "gray20",      "gray30",     "gray40",       "gray50",
    "gray60",     "gray70",      "gray80",     "gray90",    "red",         "lightred",   "darkred",      "green",
    "lightgreen", "darkgreen",   "blue",       "lightblue", "darkblue",    "magenta",    "lightmagenta", "darkmagenta",
    "yellow",     "lightyellow", "darkyellow", "orange",    "lightorange", "darkorange", "gold",
};

}  // namespace

UIBitmapElement::UIBitmapElement(const CmLinkedList* attributes) : UIElement(bitmapKind, attributes) {
    if (const char* value = findAttribute(attributes, "path")) fileName = fileNamePart(value);
    if (const char* value = findAttribute(attributes, "mask")) {
        maskColor = parseColor(value);
        flags |= hasMask;
    }
}

UIBitmapElement::~UIBitmapElement() {
    if (bitmap != nullptr) bitmap->release();
}

CmText UIBitmapElement::fileNamePart(const char* path) {
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\') name = p + 1;
    }
    // A folder's name would lead the lookup out of the description's folder.
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return {};
    return { name };
}

UColor UIBitmapElement::parseColor(const char* text) {
    if (std::strlen(text) == 7 && text[0] == '#') {
        char hash = 0;
        unsigned int red = 0;
        unsigned int green = 0;
        unsigned int blue = 0;
        if (std::sscanf(text, "%c%2x%2x%2x", &hash, &red, &green, &blue) == 4) {
            return { static_cast<std::uint16_t>(red * 256), static_cast<std::uint16_t>(green * 256),
                     static_cast<std::uint16_t>(blue * 256) };
        }
        return {};
    }
    for (int index = 0; index < UColor::namedColorCount; ++index) {
        if (std::strcmp(text, descriptionColorNames[index]) == 0) return UColor(index);
    }
    return {};
}

bool UIBitmapElement::isValid() const {
    return !getName().isEmpty() && !fileName.isEmpty();
}

void UIBitmapElement::setBitmap(UBitmap* loaded) {
    if (bitmap != nullptr) bitmap->release();
    bitmap = loaded;
}

void UIBitmapElement::writeAttributes(CmText& text) const {
    UIElement::writeAttributes(text);
    if (!fileName.isEmpty()) appendAttribute(text, "path", fileName.getChars());
    if ((flags & hasMask) != 0) {
        char mask[8];
        std::snprintf(mask, sizeof mask, "#%02X%02X%02X", maskColor.getRed() >> 8, maskColor.getGreen() >> 8,
                      maskColor.getBlue() >> 8);
        appendAttribute(text, "mask", mask);
    }
}

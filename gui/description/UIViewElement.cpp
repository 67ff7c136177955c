#include "gui/description/UIViewElement.h"

#include "gui/windows/UWindowShape.h"

#include <cstdio>
#include <cstring>
#include <string>

UIViewElement::UIViewElement(std::int32_t kind, const CmLinkedList* attributes) : UIElement(kind, attributes) {
    if (const char* value = findAttribute(attributes, "size")) {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        if (std::sscanf(value, "%d,%d,%d,%d", &left, &top, &width, &height) == 4)
            rect = URect(left, top, left + width, top + height);
    }
    if (const char* value = findAttribute(attributes, "tip")) tip = value;
    if (const char* value = findAttribute(attributes, "help")) help = value;
}

bool UIViewElement::isValid() const {
    return getKind() == titlebarKind || !getName().isEmpty();
}

void UIViewElement::writeAttributes(CmText& text) const {
    UIElement::writeAttributes(text);
    if (!rect.isEmpty()) {
        const std::string size = std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
                                 std::to_string(rect.getWidth()) + "," + std::to_string(rect.getHeight());
        appendAttribute(text, "size", size.c_str());
    }
    if (!tip.isEmpty()) appendAttribute(text, "tip", tip.getChars());
    if (!help.isEmpty()) appendAttribute(text, "help", help.getChars());
}

UITemplateElement::UITemplateElement(const CmLinkedList* attributes) : UIViewElement(templateKind, attributes) {
    if (const char* value = findAttribute(attributes, "background")) background = value;
}

UITemplateElement::~UITemplateElement() = default;

void UITemplateElement::setWindowShape(UWindowShape* shape) {
    windowShape.reset(shape);
}

void UITemplateElement::writeAttributes(CmText& text) const {
    UIViewElement::writeAttributes(text);
    if (!background.isEmpty()) appendAttribute(text, "background", background.getChars());
}

UISwitchElement::UISwitchElement(const CmLinkedList* attributes) : UIViewElement(switchKind, attributes) {
    if (const char* value = findAttribute(attributes, "style")) {
        // Another word leaves the on/off style.
        if (std::strcmp(value, "push") == 0)
            style = pushStyle;
        else if (std::strcmp(value, "on") == 0)
            style = onStyle;
        else if (std::strcmp(value, "onoff") == 0)
            style = onOffStyle;
    }
    if (const char* value = findAttribute(attributes, "bitmap")) bitmapName = value;
}

void UISwitchElement::writeAttributes(CmText& text) const {
    UIViewElement::writeAttributes(text);
    appendAttribute(text, "style", style == pushStyle ? "push" : style == onStyle ? "on" : "onoff");
    if (!bitmapName.isEmpty()) appendAttribute(text, "bitmap", bitmapName.getChars());
}

UIRadioGroupElement::UIRadioGroupElement(const CmLinkedList* attributes) : UIViewElement(radiogroupKind, attributes) {
    if (const char* value = findAttribute(attributes, "align")) horizontal = std::strcmp(value, "horiz") == 0 ? 1 : 0;
}

void UIRadioGroupElement::writeAttributes(CmText& text) const {
    UIViewElement::writeAttributes(text);
    appendAttribute(text, "align", horizontal != 0 ? "horiz" : "vert");
}

#include "gui/description/UIElement.h"

#include "collect/CmIterator.h"
#include "collect/CmLinkedList.h"
#include "gui/drawing/UScheme.h"
#include "storage/FXmlAttribute.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* elementTags[UIElement::kindCount] = {
    "unknown", "resources",    "res",      "bitmap",      "scheme", "color",      "brush",     "pen",
    "font",    "translations", "frame",    "row",         "col",    "view",       "template",  "item",
    "button",  "switch",       "checkbox", "radiobutton", "menu",   "radiogroup", "scrollbar", "titlebar",
};

// The number sscanf's %d reads at the start of the text; the field keeps its
// value when the text starts with none.
void readLeadingDecimal(const char* text, std::int32_t& field) {
    int number = 0;
    if (text != nullptr && std::sscanf(text, "%d", &number) == 1) field = number;
}

}  // namespace

const char* UIElement::tagOf(std::int32_t kind) {
    if (kind < 0 || kind >= kindCount) return elementTags[unknownKind];
    return elementTags[kind];
}

const char* UIElement::findAttribute(const CmLinkedList* attributes, const char* attributeName) {
    if (attributes == nullptr) return nullptr;
    for (auto it = attributes->createIterator(); !it->isDone();) {
        const auto* attribute = static_cast<const FXmlAttribute*>(it->next());
        if (std::strcmp(attribute->getName().getChars(), attributeName) == 0) return attribute->getValue().getChars();
    }
    return nullptr;
}

UIElement::UIElement(std::int32_t kind, const CmLinkedList* attributes) : kind(kind) {
    if (const char* value = findAttribute(attributes, "name")) name = value;
    if (const char* value = findAttribute(attributes, "title")) title = value;
}

UIElement::~UIElement() {
    // Children go first, innermost last added first.
    while (!children.empty()) children.pop_back();
}

bool UIElement::isValid() const {
    if (kind == resourcesKind || kind == rowKind || kind == colKind || kind == titlebarKind) return true;
    return !name.isEmpty();
}

void UIElement::appendChild(UIElement* child) {
    child->parent = this;
    children.emplace_back(child);
}

void UIElement::appendAttribute(CmText& text, const char* attributeName, const char* value) {
    text.append(" ");
    text.append(attributeName);
    text.append("=\"");
    // Escaped so that a value with markup characters reads back as it was.
    for (const char* p = value; *p != '\0'; ++p) {
        switch (*p) {
        case '&': text.append("&amp;"); break;
        case '<': text.append("&lt;"); break;
        case '>': text.append("&gt;"); break;
        case '"': text.append("&quot;"); break;
        default: text.append(p, 1); break;
        }
    }
    text.append("\"");
}

void UIElement::writeAttributes(CmText& text) const {
    if (!name.isEmpty()) appendAttribute(text, "name", name.getChars());
    if (!title.isEmpty()) appendAttribute(text, "title", title.getChars());
}

UILayoutElement::UILayoutElement(std::int32_t kind, const CmLinkedList* attributes) : UIElement(kind, attributes) {
    const UScheme* scheme = UScheme::getCurrent();
    margin = scheme != nullptr ? scheme->getMetric(0) : 8;
    readLeadingDecimal(findAttribute(attributes, "width"), width);
    readLeadingDecimal(findAttribute(attributes, "height"), height);
    readLeadingDecimal(findAttribute(attributes, "margin"), margin);
}

void UILayoutElement::writeAttributes(CmText& text) const {
    UIElement::writeAttributes(text);
    if (width != 0) appendAttribute(text, "width", std::to_string(width).c_str());
    if (height != 0) appendAttribute(text, "height", std::to_string(height).c_str());
    appendAttribute(text, "margin", std::to_string(margin).c_str());
}

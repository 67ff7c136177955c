#pragma once

// One element of a panel description: its kind (the index of its tag in the
// tag table), name, title and the elements nested in it. Elements are plain
// classes: a description owns its elements, each element its children.

#include "collect/CmText.h"

#include <cstdint>
#include <memory>
#include <vector>

class CmLinkedList;

class UIElement {
public:
    enum Kind : std::int32_t {
        unknownKind = 0,
        resourcesKind = 1,
        resKind = 2,
        bitmapKind = 3,
        schemeKind = 4,
        colorKind = 5,
        brushKind = 6,
        penKind = 7,
        fontKind = 8,
        translationsKind = 9,
        frameKind = 10,
        rowKind = 11,
        colKind = 12,
        viewKind = 13,
        templateKind = 14,
        itemKind = 15,
        buttonKind = 16,
        switchKind = 17,
        checkboxKind = 18,
        radiobuttonKind = 19,
        menuKind = 20,
        radiogroupKind = 21,
        scrollbarKind = 22,
        titlebarKind = 23,
        kindCount = 24
    };

    // The tag word of a kind; "unknown" outside the table.
    static const char* tagOf(std::int32_t kind);
    // The first value of the attribute with that name (names compared
    // exactly), or null when the tag has none.
    static const char* findAttribute(const CmLinkedList* attributes, const char* name);

    UIElement(std::int32_t kind, const CmLinkedList* attributes);
    UIElement(const UIElement&) = delete;
    UIElement& operator=(const UIElement&) = delete;
    virtual ~UIElement();

    // Whether the element has what it needs to be built.
    virtual bool isValid() const;
    // Appends " name=\"value\"" for every attribute worth writing back.
    virtual void writeAttributes(CmText& text) const;

    const CmText& getName() const { return name; }
    const CmText& getTitle() const { return title; }
    std::int32_t getKind() const { return kind; }
    UIElement* getParent() const { return parent; }
    int getChildCount() const { return static_cast<int>(children.size()); }
    UIElement* getChild(int index) const { return children[static_cast<std::size_t>(index)].get(); }
    // Takes the child over and makes this element its parent.
    void appendChild(UIElement* child);

protected:
    // Appends one attribute, its value escaped for a quoted attribute.
    static void appendAttribute(CmText& text, const char* attributeName, const char* value);

private:
    CmText name;
    CmText title;
    std::int32_t kind;
    UIElement* parent { nullptr };
    std::vector<std::unique_ptr<UIElement>> children;
};

// A row or column group: its minimum size and the margin inside it.
class UILayoutElement : public UIElement {
public:
    UILayoutElement(std::int32_t kind, const CmLinkedList* attributes);

    bool isValid() const override { return true; }
    void writeAttributes(CmText& text) const override;

    std::int32_t getWidth() const { return width; }
    std::int32_t getHeight() const { return height; }
    std::int32_t getMargin() const { return margin; }

private:
    std::int32_t width { 0 };
    std::int32_t height { 0 };
    std::int32_t margin { 0 };
};

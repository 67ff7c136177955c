#pragma once

// The elements that become views: plain views and controls with their
// rectangle, tooltip and help text, templates (whole panels), switches and
// radio groups.

#include "gui/description/UIElement.h"
#include "gui/geometry/URect.h"

#include <memory>

class UWindowShape;

class UIViewElement : public UIElement {
public:
    UIViewElement(std::int32_t kind, const CmLinkedList* attributes);

    bool isValid() const override;
    void writeAttributes(CmText& text) const override;

    // Empty when the element gives no size.
    const URect& getRect() const { return rect; }
    const CmText& getTip() const { return tip; }
    const CmText& getHelp() const { return help; }

private:
    URect rect;
    CmText tip;
    CmText help;
};

class UITemplateElement : public UIViewElement {
public:
    explicit UITemplateElement(const CmLinkedList* attributes);
    ~UITemplateElement() override;

    void writeAttributes(CmText& text) const override;

    const CmText& getBackground() const { return background; }
    UWindowShape* getWindowShape() const { return windowShape.get(); }
    void setWindowShape(UWindowShape* shape);

private:
    CmText background;
    std::unique_ptr<UWindowShape> windowShape;
};

class UISwitchElement : public UIViewElement {
public:
    static constexpr std::int32_t pushStyle = 0;
    static constexpr std::int32_t onOffStyle = 1;
    static constexpr std::int32_t onStyle = 2;

    explicit UISwitchElement(const CmLinkedList* attributes);

    void writeAttributes(CmText& text) const override;

    std::int32_t getStyle() const { return style; }
    const CmText& getBitmapName() const { return bitmapName; }

private:
    std::int32_t style { onOffStyle };
    CmText bitmapName;
};

class UIRadioGroupElement : public UIViewElement {
public:
    explicit UIRadioGroupElement(const CmLinkedList* attributes);

    void writeAttributes(CmText& text) const override;

    bool isHorizontal() const { return horizontal != 0; }

private:
    std::int32_t horizontal { 0 };
};

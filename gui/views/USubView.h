#pragma once

// A small record of a rectangle and an integer id, made by name through the
// class registry.

#include "gui/geometry/URect.h"

#include <cstdint>

class USubView : public CmObject {
    TARVEX_CLASS(USubView)

    USubView() = default;
    USubView(std::int32_t id, const URect& rect) : rect(rect), id(id) { }
    USubView(const USubView& other) = default;

    CmObject* clone() const override { return new USubView(*this); }

    const URect& getRect() const { return rect; }
    void setRect(const URect& newRect) { rect = newRect; }
    std::int32_t getId() const { return id; }
    void setId(std::int32_t newId) { id = newId; }

private:
    URect rect;
    std::int32_t id { 0 };
};

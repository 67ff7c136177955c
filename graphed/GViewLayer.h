#pragma once

// A plain layer of a GView, keyed by a number, that follows all four edges
// of its superview and draws itself at once when shown.

#include "gui/views/UView.h"

#include <cstdint>

class GViewLayer : public UView {
    TARVEX_CLASS(GViewLayer)

    GViewLayer() = default;
    GViewLayer(const URect& frame, std::int32_t key, bool visible);

    CmObject* clone() const override { return nullptr; }
    bool show() override;
    bool hide() override;

    std::int32_t getKey() const { return key; }

private:
    std::int32_t key { 0 };
};

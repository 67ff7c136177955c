#pragma once

// A scheme of fixed grays from the named colours instead of the system's colours.

#include "gui/drawing/UScheme.h"

class UGrayScheme : public UScheme {
    TARVEX_CLASS(UGrayScheme)

    UGrayScheme() = default;
    UGrayScheme(const UGrayScheme& other) = default;

    CmObject* clone() const override { return new UGrayScheme(*this); }

    void loadSystemColors() override;
};

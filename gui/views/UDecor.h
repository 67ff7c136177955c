#pragma once

// A plain view that groups and decorates other views; it behaves as any
// view does, so presses go to its subviews.

#include "gui/views/UView.h"

class UDecor : public UView {
    TARVEX_CLASS(UDecor)

    UDecor() : UDecor(URect(0, 0, 0, 0), nullptr) { }
    UDecor(const URect& frame, const char* title) : UView(frame, title) { }

    CmObject* clone() const override { return nullptr; }
};

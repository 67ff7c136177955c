#pragma once

// Finds a dialog's text button by its title, for the screen tests that click it.

#include "gui/views/UView.h"

inline UView* buttonTitled(UView* parent, const char* title) {
    for (UView* view = parent->getFirstSubview(); view; view = parent->getNextSubview(view))
        if (view->isKindOf("UTextButton") && view->getTitle() == title) return view;
    return nullptr;
}

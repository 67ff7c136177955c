#pragma once

// The window layouts of one document, kept by the document and written into
// its file: the layouts and the index of the current one (-1: none). The
// window manager reads, writes, adds to and removes from it while the
// document is the current owner.

#include "collect/CmLinkedList.h"

#include <cstdint>

struct UWindowLayoutSet {
    std::int32_t currentIndex { -1 };
    // Of UWindowLayout; the window manager makes the list own them.
    CmLinkedList layouts;
};

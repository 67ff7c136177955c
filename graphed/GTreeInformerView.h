#pragma once

// What a tree informer asks of each viewer that shows its tree: the
// entries selected in it, the window it draws in, and the news of one entry.

#include "collect/CmObject.h"

class CmContainer;
class GTreeEntry;
class UWindow;

class GTreeInformerView {
public:
    // Entry messages: the entry is to be redrawn, refilled, or both.
    static constexpr FChangeMessage repaintMessage { 0x100 };
    static constexpr FChangeMessage refreshMessage { 0x200 };

    GTreeInformerView() = default;
    GTreeInformerView(const GTreeInformerView&) = default;
    GTreeInformerView& operator=(const GTreeInformerView&) = default;
    virtual ~GTreeInformerView() = default;

    // The viewer's selection, made on first use; null when it has none.
    virtual CmContainer* getSelection() = 0;
    // Null when the viewer is not in a window.
    virtual UWindow* getViewWindow() const = 0;
    // The entry changed: a message of the bits above, 0 while it is refreshed.
    virtual void entryUpdated(GTreeEntry* entry, FChangeMessage message) = 0;
};

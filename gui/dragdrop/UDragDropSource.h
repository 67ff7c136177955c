#pragma once

// The source side of a drag of this program: it decides after each input
// whether the drag goes on, ends with a drop or is cancelled, and shows the
// drop effect the target answered as the mouse cursor.

#include "platform/win/Handle.h"

class UDragDropSource {
public:
    enum class Decision { proceed, drop, cancel };

    // Drop effects: what a drop target would do with a drop at this point.
    static constexpr int effectNone { 0 };
    static constexpr int effectCopy { 1 };
    static constexpr int effectMove { 2 };

    UDragDropSource() = default;
    UDragDropSource(const UDragDropSource&) = delete;
    UDragDropSource& operator=(const UDragDropSource&) = delete;
    ~UDragDropSource();

    // Escape cancels; while the left or right button (MK_* bits of the key
    // state) is held the drag goes on; letting go drops.
    Decision queryContinueDrag(bool escapePressed, int keyState) const;
    // Shows the effect as the cursor: refused, move, or copy.
    void giveFeedback(int effect);
    int getEffect() const { return effect; }

private:
    win::CursorHandle copyCursor();

    int effect { effectNone };
    win::CursorHandle copyCursorHandle;
};

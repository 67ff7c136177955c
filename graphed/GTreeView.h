#pragma once

// A tree view as owners put it on screen: the scroll view with a tree viewer
// over an informer's tree as its content, and the header when the options ask.

#include "graphed/GTreeViewBase.h"

class GTreeInformer;
class GTreeViewer;

class GTreeView : public GTreeViewBase {
    TARVEX_CLASS(GTreeView)

    GTreeView() = default;
    GTreeView(const URect& frame, GTreeInformer* informer, std::uint32_t options, std::uint32_t scrollFlags);

    GTreeViewer* getTreeViewer() const;
};

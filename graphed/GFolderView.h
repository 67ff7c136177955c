#pragma once

// The scroll view around a folder viewer that lists the children of the
// folder a tree viewer shows.

#include "graphed/GTreeViewBase.h"

class GFolderViewer;
class GTreeView;
class GTreeViewer;

class GFolderView : public GTreeViewBase {
    TARVEX_CLASS(GFolderView)

    GFolderView() = default;
    // The header strip shows when the scroll flags ask for it.
    GFolderView(const URect& frame, GTreeView* treeView, std::uint32_t scrollFlags);
    GFolderView(const URect& frame, GTreeViewer* treeViewer, std::uint32_t scrollFlags);

    GFolderViewer* getFolderViewer() const;
    // The tree viewer the folder viewer follows.
    GTreeViewer* getTreeViewer() const;
};

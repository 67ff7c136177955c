#pragma once

// A tree of folders beside the contents of the folder selected in it, in the
// manner of a file explorer: the tree on the left; on the right a title strip
// with "Up" and the folder's path over a folder view; a divider between.

#include "gui/views/UView.h"

class GFolderTitleView;
class GFolderView;
class GTreeInformer;
class GTreeView;
class USeparatorView;

class GExplorerView : public UView {
    TARVEX_CLASS(GExplorerView)

    static constexpr std::uint32_t treeOptions { 0x001 };
    static constexpr std::uint32_t treeOptionsWithHeader { 0x005 };
    static constexpr std::uint32_t treeScrollFlags { 19 };
    static constexpr std::uint32_t folderScrollFlagsWithHeader { 27 };
    static constexpr std::uint32_t columnListFlags { 3 };
    static constexpr int columnWidth { 50 };

    GExplorerView() = default;
    // A column title gives both sides a header; a divider position of 0 or
    // less halves the width.
    GExplorerView(const URect& frame, GTreeInformer* informer, const char* columnTitle, int dividerPosition);

    CmObject* clone() const override { return nullptr; }

    GTreeView* getTreeView() const { return treeView; }
    GFolderView* getFolderView() const { return folderView; }
    GFolderTitleView* getTitleView() const { return titleView; }
    USeparatorView* getDivider() const { return divider; }

private:
    GTreeView* treeView { nullptr };
    GFolderView* folderView { nullptr };
    GFolderTitleView* titleView { nullptr };
    USeparatorView* divider { nullptr };
};

#include "graphed/GFolderView.h"

#include "collect/FClass.h"
#include "graphed/GFolderViewer.h"
#include "graphed/GTreeView.h"
#include "graphed/GTreeViewer.h"

TARVEX_DEFINE_CLASS(GFolderView, GTreeViewBase, 0)

GFolderView::GFolderView(const URect& frame, GTreeView* treeView, std::uint32_t scrollFlags)
    : GFolderView(frame, treeView ? treeView->getTreeViewer() : nullptr, scrollFlags) {
}

GFolderView::GFolderView(const URect& frame, GTreeViewer* treeViewer, std::uint32_t scrollFlags)
    : GTreeViewBase(frame, scrollFlags) {
    setContentView(new GFolderViewer(URect(frame.getWidth(), frame.getHeight()), treeViewer));
    if (scrollFlags & headerFlag) setShowHeader(true);
}

GFolderViewer* GFolderView::getFolderViewer() const {
    return dynamic_cast<GFolderViewer*>(getContentView());
}

GTreeViewer* GFolderView::getTreeViewer() const {
    const GFolderViewer* viewer = getFolderViewer();
    return viewer ? viewer->getTreeViewer() : nullptr;
}

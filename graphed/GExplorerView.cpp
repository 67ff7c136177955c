#include "graphed/GExplorerView.h"

#include "collect/FClass.h"
#include "graphed/GFolderTitleView.h"
#include "graphed/GFolderView.h"
#include "graphed/GFolderViewer.h"
#include "graphed/GTreeView.h"
#include "gui/grid/UColumnList.h"
#include "gui/views/USeparatorView.h"

TARVEX_DEFINE_CLASS(GExplorerView, UView, 0)

GExplorerView::GExplorerView(const URect& frame, GTreeInformer* informer, const char* columnTitle, int dividerPosition)
    : UView(frame, nullptr) {
    const int width = frame.getWidth();
    const int height = frame.getHeight();
    const int leftWidth = dividerPosition > 0 ? dividerPosition : width / 2;
    const int rightWidth = dividerPosition > 0 ? width - dividerPosition : width / 2;

    treeView = new GTreeView(URect(0, 0, leftWidth, height), informer,
                             columnTitle ? treeOptionsWithHeader : treeOptions, treeScrollFlags);
    if (columnTitle) {
        auto* columns = new UColumnList(columnListFlags);
        columns->addColumn(columnWidth, columnTitle, 0, 0);
        treeView->setColumns(columns);
        columns->release();
    }
    addSubview(treeView);

    auto* right = new UView(URect(leftWidth, 0, width, height), nullptr);
    folderView = new GFolderView(URect(0, GFolderTitleView::stripHeight, rightWidth, height), treeView,
                                 columnTitle ? folderScrollFlagsWithHeader : treeScrollFlags);
    folderView->setAutosizeFlags(AutosizeMask);
    right->addSubview(folderView);
    titleView =
        new GFolderTitleView(URect(0, 0, rightWidth, GFolderTitleView::stripHeight), folderView->getFolderViewer());
    titleView->setAutosizeFlags(AutosizeKeepLeft | AutosizeKeepTop | AutosizeFollowRight);
    right->addSubview(titleView);
    addSubview(right);

    divider = new USeparatorView(treeView, right, 0);
    addSubview(divider);
}

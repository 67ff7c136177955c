#include "graphed/GTreeViewBase.h"

#include "collect/FClass.h"
#include "graphed/GTreeViewerBase.h"
#include "gui/grid/UColumnList.h"
#include "gui/grid/UColumnView.h"

TARVEX_DEFINE_CLASS(GTreeViewBase, UScrollView, 0)

GTreeViewBase::GTreeViewBase(const URect& frame, std::uint32_t scrollFlags)
    : UScrollView(frame, scrollFlags | ownFlags, nullptr) {
}

GTreeViewerBase* GTreeViewBase::getViewer() const {
    return dynamic_cast<GTreeViewerBase*>(getContentView());
}

void GTreeViewBase::setShowHeader(bool show) {
    updateClientRect();
    GTreeViewerBase* viewer = getViewer();
    if (!show || !viewer) return;
    if (!viewer->getColumns()) {
        auto* list = new UColumnList(GTreeViewerBase::listFlags);
        viewer->setColumns(list);
        list->release();
    }
    header = new UColumnView(URect(0, 0, getClientRect().getWidth(), headerStripHeight), viewer->getColumns(), viewer);
    header->setAutosizeFlags(horizontalBarAutosize & ~0x800u);
    setHeaderView(header);
}

void GTreeViewBase::setColumns(UColumnList* list) {
    if (GTreeViewerBase* viewer = getViewer()) viewer->setColumns(list);
    // The strip was made over the viewer's former list: it must show the new one.
    if (header) header->setColumnList(list);
}

bool GTreeViewBase::layoutSubviews(const URect& oldClientRect) {
    const bool done = UScrollView::layoutSubviews(oldClientRect);
    if (GTreeViewerBase* viewer = getViewer(); viewer && getWindow()) viewer->updateScrollRange();
    return done;
}

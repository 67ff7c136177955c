#include "graphed/GTreeView.h"

#include "collect/FClass.h"
#include "graphed/GTreeViewer.h"

TARVEX_DEFINE_CLASS(GTreeView, GTreeViewBase, 0)

namespace {

std::uint32_t withHeader(std::uint32_t options, std::uint32_t scrollFlags) {
    return (options & GTreeViewer::headerOption) ? scrollFlags | UScrollView::headerFlag : scrollFlags;
}

}  // namespace

GTreeView::GTreeView(const URect& frame, GTreeInformer* informer, std::uint32_t options, std::uint32_t scrollFlags)
    : GTreeViewBase(frame, withHeader(options, scrollFlags)) {
    auto* viewer = new GTreeViewer(URect(frame.getWidth(), frame.bottom - frame.top), informer, options);
    setContentView(viewer);
    if (options & GTreeViewer::headerOption) setShowHeader(true);
}

GTreeViewer* GTreeView::getTreeViewer() const {
    return dynamic_cast<GTreeViewer*>(getContentView());
}

#pragma once

// The scroll view around a tree or folder viewer: it shows the column header
// above the rows when asked, and keeps the viewer's scroll range current as
// it is laid out.

#include "gui/views/UScrollView.h"

class GTreeViewerBase;
class UColumnList;
class UColumnView;

class GTreeViewBase : public UScrollView {
    TARVEX_CLASS(GTreeViewBase)

    static constexpr std::uint32_t ownFlags { 0x40 };
    static constexpr int headerStripHeight { 16 };

    GTreeViewBase() = default;
    GTreeViewBase(const URect& frame, std::uint32_t scrollFlags);

    // Shows the header strip over the viewer's column list (made empty when it has none).
    void setShowHeader(bool show);
    // Hands the list to the header strip and to the viewer.
    void setColumns(UColumnList* list);
    bool layoutSubviews(const URect& oldClientRect) override;

    GTreeViewerBase* getViewer() const;
    UColumnView* getHeaderStrip() const { return header; }

private:
    UColumnView* header { nullptr };
};

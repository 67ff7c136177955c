// GTreeViewerBase: drawing an entry (icon, title, highlight, focus frame),
// column lines, and the press that may start a drag out of the viewer.

#include "graphed/GTree.h"
#include "graphed/GTreeEntry.h"
#include "graphed/GTreeInformer.h"
#include "graphed/GTreeSelection.h"
#include "graphed/GTreeViewerBase.h"
#include "gui/application/UController.h"
#include "gui/dragdrop/UDragPack.h"
#include "gui/drawing/UBrush.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UFont.h"
#include "gui/drawing/UPen.h"
#include "gui/drawing/UTextMeasure.h"
#include "gui/geometry/UPolygon.h"
#include "gui/grid/UColumn.h"
#include "gui/grid/UColumnList.h"
#include "gui/resources/UBitmap.h"
#include "gui/windows/UWindow.h"

namespace {

constexpr int iconCellHeight { 18 };
constexpr int folderFrameColor { 10 };
constexpr int folderLightColor { 1 };
constexpr int folderDarkColor { 0 };
constexpr int dragPackOptions { 8 };

UPolygon polygonOf(std::initializer_list<UPoint> points) {
    UPolygon polygon;
    for (const UPoint& point : points) polygon.addPoint(point);
    return polygon;
}

void drawLine(UDrawPort& port, int colorIndex, std::initializer_list<UPoint> points) {
    port.setPen(UPen(colorIndex));
    bool first = true;
    for (const UPoint& point : points) {
        if (first)
            port.moveTo(point);
        else
            port.lineTo(point);
        first = false;
    }
}

// The vector folder, open (with its flap) when shown.
void drawFolderIcon(UDrawPort& port, const UColor& fill, int x, int y, bool shown) {
    const UPolygon body = polygonOf({ { x + 3, y + 15 },
                                      { x + 17, y + 15 },
                                      { x + 17, y + 6 },
                                      { x + 8, y + 6 },
                                      { x + 8, y + 3 },
                                      { x + 3, y + 3 },
                                      { x + 3, y + 15 } });
    port.setBrush(UBrush(fill));
    port.fillPolygon(body);
    port.setPen(UPen(folderFrameColor));
    port.framePolygon(body);
    if (!shown) drawLine(port, folderLightColor, { { x + 17, y + 7 }, { x + 4, y + 7 }, { x + 4, y + 13 } });
    drawLine(port, folderDarkColor, { { x + 3, y + 14 }, { x + 16, y + 14 }, { x + 16, y + 7 } });
    if (!shown) return;
    const UPolygon flap =
        polygonOf({ { x + 3, y + 15 }, { x, y + 9 }, { x + 14, y + 9 }, { x + 17, y + 15 }, { x + 3, y + 15 } });
    port.setBrush(UBrush(fill));
    port.fillPolygon(flap);
    port.setPen(UPen(folderFrameColor));
    port.framePolygon(flap);
}

}  // namespace

int GTreeViewerBase::entryIconWidth(GTreeEntry* entry) const {
    if (hasFlag(noIconsFlag) || !entry) return 0;
    UBitmap* bitmap = nullptr;
    if (entry->getObject()) return informer && informer->getIcon(entry->getObject(), false, bitmap) ? iconWidth : 0;
    return iconWidth;
}

int GTreeViewerBase::titleWidth(GTreeEntry* entry) const {
    GTree* tree = getTree();
    CmText title;
    if (!tree || !entry || !tree->getTitle(entry, title)) return 0;
    const UFont& font = informer->getStyle().textStyleFont();
    return measureTextWidth(font, title.getChars()) + titlePadding;
}

int GTreeViewerBase::drawEntry(UDrawPort& port, const URect& rect, GTreeEntry* entry, bool plain, bool withFocus) {
    GTree* tree = getTree();
    if (!tree || !informer) return 0;
    const GTreeStyle& style = informer->getStyle();
    CmText title;
    const bool hasTitle = tree->getTitle(entry, title);
    const int icon = entryIconWidth(entry);
    int textWidth = 0;
    bool highlighted = false;
    if (hasTitle) {
        textWidth = titleWidth(entry);
        const bool editing = editControl && editEntry == entry;
        const bool target = informer->getDropTarget() == entry;
        highlighted = !editing && (target || (!plain && getTreeSelection()->containsEntry(entry)));
        if (highlighted) {
            port.setBrush(UBrush(target ? style.targetColor : style.selectionColor));
            port.fillRect(
                URect(rect.left + icon, rect.top, rect.left + icon + textWidth + 1, rect.top + iconCellHeight));
        }
    }
    drawEntryIcon(port, rect, entry);
    if (!hasTitle) return icon;
    GTreeStyle::treeHighlightText = highlighted;
    port.setFont(style.textStyleFont());
    GTreeStyle::treeHighlightText = false;
    const URect textRect(rect.left + icon, rect.top, rect.right, rect.top + iconCellHeight);
    port.drawTextInRect(title.getChars(), textRect, 1, textMargin);
    UWindow* window = getWindow();
    if (withFocus && entry == focus && window && window->getFocusView() == this) {
        port.setPen(UPen(style.focusColor));
        port.frameRect(URect(textRect.left, textRect.top, textRect.left + textWidth + 1, textRect.bottom));
    }
    return icon + textWidth;
}

int GTreeViewerBase::drawEntryIcon(UDrawPort& port, const URect& rect, GTreeEntry* entry) {
    const int icon = entryIconWidth(entry);
    if (icon == 0 || !informer) return 0;
    const GTreeStyle& style = informer->getStyle();
    UBitmap* bitmap = nullptr;
    const bool open = entry->hasFlag(GTreeEntry::shownFlag) ||
                      (informer->getViewCount() == 1 && entry->hasFlag(GTreeEntry::expandedFlag));
    const bool fromInformer = entry->getObject() ? informer->getIcon(entry->getObject(), open, bitmap)
                                                 : informer->getFolderIcon(entry, open, bitmap);
    if (!fromInformer && !entry->getObject())
        bitmap = open && style.openFolderIcon ? style.openFolderIcon : style.folderIcon;
    if (bitmap) {
        const int x = rect.left + (iconWidth - bitmap->getWidth()) / 2;
        const int y = rect.top + (iconCellHeight - bitmap->getHeight()) / 2;
        port.drawBitmapAt(bitmap, UPoint(x, y), 0);
    } else if (!entry->getObject()) {
        drawFolderIcon(port, style.folderColor, rect.left, rect.top, entry->hasFlag(GTreeEntry::shownFlag));
    }
    return icon;
}

void GTreeViewerBase::drawColumnLines(UDrawPort& port, const URect& updateRect) {
    if (!hasFlag(columnLinesFlag) || !columns || columns->getVisibleColumnCount() < 2) return;
    port.setPen(UPen(informer->getStyle().columnLineColor));
    int x = 0;
    const int visible = columns->getVisibleColumnCount();
    for (int position = 0; position < visible - 1; ++position) {
        x += columns->getVisibleColumnAt(position)->getWidth();
        if (x < updateRect.left) continue;
        if (x > updateRect.right) break;
        port.moveTo(UPoint(x, updateRect.top));
        port.lineTo(UPoint(x, updateRect.bottom));
    }
}

// The selection leaves as a drag once the mouse moves off the press; the
// controller waits for input meanwhile. Held references keep the viewer
// alive if the drag closes its window.
bool GTreeViewerBase::pressForDrag(GTreeRow& row, const UPoint&) {
    UController* controller = UController::get();
    if (!controller || !controller->waitForDragStart()) return false;
    FSharedHolder<GTreeViewerBase> keep(this);
    retain();
    URect area;
    getSelectionRect(getSelection(), area);
    (void)row;
    FSharedHolder<UDragPack> pack(new UDragPack(getSelection(), this, dragPackOptions));
    pack->setDragRect(area);
    pack->doDragDrop();
    if (informer) informer->setDropTarget(nullptr);
    invalidate();
    return true;
}

bool GTreeViewerBase::getSelectionRect(GSelection*, URect& out) {
    out = URect();
    bool any = false;
    for (GTreeEntry* entry : getTreeSelection()->getEntries()) {
        GTreeRow row = rowOf(entry);
        URect rect;
        if (!row.entry || !getRowRect(row, rect)) continue;
        if (!any)
            out = rect;
        else
            out.unionWith(rect);
        any = true;
    }
    return any;
}

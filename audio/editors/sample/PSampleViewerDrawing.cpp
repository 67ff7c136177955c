#include "audio/MAudioEvent.h"
#include "audio/MRegionMarker.h"
#include "audio/PAudioClip.h"
#include "audio/PAudioImage.h"
#include "audio/PWaveDrawStyle.h"
#include "audio/editors/PAEventDrawer.h"
#include "audio/editors/sample/PSampleEditor.h"
#include "audio/editors/sample/PSampleViewer.h"
#include "collect/UTranslationRecord.h"
#include "gui/drawing/UDrawDevice.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UScheme.h"
#include "timeedit/PRangeSelection.h"
#include "timeedit/PTimeView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

UTranslationRecord eventStartLabel { PSampleViewer::eventStartText };
UTranslationRecord eventEndLabel { PSampleViewer::eventEndText };
UTranslationRecord regionStartLabel { PSampleViewer::regionStartText };
UTranslationRecord regionEndLabel { PSampleViewer::regionEndText };
UTranslationRecord regionStartFormatLabel { PSampleViewer::regionStartFormat };
UTranslationRecord regionEndFormatLabel { PSampleViewer::regionEndFormat };
UTranslationRecord syncPointLabel { PSampleViewer::syncPointText };

bool canDraw(UView* view) {
    UDrawDevice* device = view->getDrawDevice();
    if (!device) return false;
    device->release();
    return true;
}

void fillColumns(UDrawPort& port, int left, int right, const URect& rect, int colorIndex) {
    URect area(std::max(left, rect.left), rect.top, std::min(right, rect.right), rect.bottom);
    if (area.isEmpty()) return;
    port.setBrushColorIndex(colorIndex);
    port.fillRect(area);
}

// The part of [left, right) inside the selection span, in the selection colour.
void fillSelected(UDrawPort& port, int left, int right, const URect& rect, int selectionLeft, int selectionRight) {
    URect area(std::max({ left, rect.left, selectionLeft }), rect.top, std::min({ right, rect.right, selectionRight }),
               rect.bottom);
    if (area.right <= area.left && selectionRight > selectionLeft && left < right) area.right = area.left + 1;
    if (area.isEmpty()) return;
    port.setBrush(UBrush(UColor::fromRgb(PTimeView::rangeSelectionRgb)));
    port.fillRect(area);
}

}  // namespace

bool PSampleViewer::drawSubviews(const URect& updateRect) {
    if (!canDraw(this)) return false;
    UDrawPort port(this);
    port.setClipRect(updateRect);
    paintInto(port, updateRect);
    return true;
}

void PSampleViewer::paintInto(UDrawPort& port, const URect& updateRect) {
    PAudioClip* clip = getClip();
    PAudioImage* image = clip ? clip->getAudioImage(true) : nullptr;
    if (!clip || !getContext() || !image || !getTimeScale()) return;
    PWaveDrawStyle style(1.0, PWaveDrawStyle::kZeroLine);
    setupDrawStyle(style);
    const bool pencil = viewFlags & pencilFlag;
    const int backgroundIndex = style.isSolidFramed() ? solidFramedBackground : backgroundBrushIndex;
    UScheme* scheme = getScheme();
    if (style.isSolidFramed())
        port.setBrushColorIndex(backgroundIndex);
    else
        port.setBrush(scheme ? scheme->getBrush(backgroundBrushIndex) : UBrush());
    port.fillRect(updateRect);
    int selectionLeft = 0;
    int selectionRight = 0;
    if (!pencil) {
        if (!style.isSolidFramed()) setBackgroundBrush(scheme ? scheme->getBrush(backgroundBrushIndex) : UBrush());
        drawBackground(port, updateRect);
        PRangeSelection* range = getOwnRange();
        if (range && range->isShown() && !range->isEmpty()) range->getPixelRange(selectionLeft, selectionRight);
        drawShading(port, updateRect, selectionLeft, selectionRight);
    }
    if (playHighlightStart >= 0)
        fillColumns(port, columnOfFrame(static_cast<double>(playHighlightStart)),
                    columnOfFrame(static_cast<double>(playHighlightEnd)), updateRect, auditionColor);
    drawWaveform(port, updateRect, image, style);
    if (pencil) return;
    drawElements(port, updateRect);
    if (getWindow()) drawCursor(updateRect, getCursorPosition());
}

void PSampleViewer::setupDrawStyle(PWaveDrawStyle& style) const {
    PAEventDrawer::applyWaveStyle(style);
    style.flags |= PWaveDrawStyle::kChannelSeparators | PWaveDrawStyle::kSampleMarkers;
    style.flags = (viewFlags & zeroAxisFlag) ? (style.flags | PWaveDrawStyle::kZeroLine)
                                             : (style.flags & ~PWaveDrawStyle::kZeroLine);
    style.flags = (viewFlags & halfLevelAxisFlag) ? (style.flags | PWaveDrawStyle::kLevelLines)
                                                  : (style.flags & ~PWaveDrawStyle::kLevelLines);
    style.verticalZoom = verticalZoom;
    style.setColor(UColor(UColor::Named::black));
    style.verticalOffset = sampleEditor ? sampleEditor->getVerticalOffset() : 0;
}

void PSampleViewer::drawShading(UDrawPort& port, const URect& rect, int selectionLeft, int selectionRight) {
    MAudioEvent* event = getEvent();
    if (event && isElementKindShown(eventBoundsKind, event)) {
        const int start = columnOfFrame(event->getOffset());
        const int end = columnOfFrame(event->getOffset() + event->getLength());
        fillColumns(port, rect.left, start, rect, outsideEventColor);
        fillColumns(port, end, rect.right, rect, outsideEventColor);
        fillSelected(port, rect.left, start, rect, selectionLeft, selectionRight);
        fillSelected(port, end, rect.right, rect, selectionLeft, selectionRight);
    }
    if (selectedRegion && isElementKindShown(regionBoundsKind, selectedRegion)) {
        const int start = columnOfFrame(selectedRegion->getStart());
        const int end = columnOfFrame(selectedRegion->getStart() + selectedRegion->getLength());
        fillColumns(port, start, end, rect, regionColor);
        fillSelected(port, start, end, rect, selectionLeft, selectionRight);
    }
}

void PSampleViewer::drawWaveform(UDrawPort& port, const URect& rect, PAudioImage* image, const PWaveDrawStyle& style) {
    URect area(rect.left, 0, rect.right, getHeight());
    if (area.isEmpty()) return;
    if (!cacheInUse) {
        image->drawDetailed(&port, area, rect.left, framesPerPixel, style);
        return;
    }
    if (!fillSampleCache(rect.left, rect.right)) {
        image->drawDetailed(&port, area, rect.left, framesPerPixel, style);
        return;
    }
    const std::uint8_t* columns = sampleCache.data() + static_cast<std::size_t>(rect.left) * image->getColumnSize();
    image->drawPeakColumns(&port, area, columns, 0, style);
}

// ---- Handles -------------------------------------------------------------------------------

void PSampleViewer::labelText(CmObject* element, int kind, bool end, CmText& out) const {
    if (kind == eventBoundsKind) {
        out = getTranslatedString(end ? &eventEndLabel : &eventStartLabel);
        return;
    }
    auto* region = dynamic_cast<MRegionMarker*>(element);
    const CmText* name = region ? region->getName() : nullptr;
    if (!name || name->isEmpty()) {
        out = getTranslatedString(end ? &regionEndLabel : &regionStartLabel);
        return;
    }
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, getTranslatedString(end ? &regionEndFormatLabel : &regionStartFormatLabel),
                  name->getChars());
    out = buffer;
}

int PSampleViewer::labelWidth(CmObject* element, int kind, bool end) const {
    auto* region = dynamic_cast<MRegionMarker*>(element);
    if (kind == regionBoundsKind && (!region || !region->getName() || region->getName()->isEmpty()))
        return minimumLabelWidth;
    CmText text;
    labelText(element, kind, end, text);
    UScheme* scheme = getScheme();
    if (!scheme) return minimumLabelWidth;
    UDrawPort port(const_cast<PSampleViewer*>(this));
    port.setFont(scheme->getFont(smallFontIndex));
    return std::max(minimumLabelWidth, port.getTextWidth(text.getChars()) + labelPadding);
}

void PSampleViewer::drawElements(UDrawPort& port, const URect& rect) {
    auto drawBounds = [&](CmObject* element, int kind, int boxColor) {
        for (bool end : { true, false }) {
            URect handle;
            if (!getHandleRect(element, kind, end, handle)) continue;
            const int outer = end ? handle.right : handle.left;
            if (outer + 2 < rect.left || outer - 2 > rect.right + handle.getWidth()) continue;
            CmText text;
            labelText(element, kind, end, text);
            const bool dragged = isDragged(element, kind, end);
            drawFlag(port, handle, end, text.getChars(), dragged ? draggedLineColor : handleLineColor,
                     dragged ? draggedBoxColor : boxColor);
        }
    };
    if (selectedRegion && isElementKindShown(regionBoundsKind, selectedRegion))
        drawBounds(selectedRegion, regionBoundsKind, regionBoxColor);
    MAudioEvent* event = getEvent();
    if (event && isElementKindShown(eventBoundsKind, event)) {
        drawBounds(event, eventBoundsKind, eventBoxColor);
        drawSyncHandle(port, event);
    } else if (!event && getClip()) {
        drawSyncHandle(port, getClip());
    }
}

void PSampleViewer::drawFlag(UDrawPort& port, const URect& handle, bool end, const char* text, int lineColor,
                             int boxColor) {
    const int outer = end ? handle.right - 1 : handle.left;
    const int inner = end ? outer - 1 : outer + 1;
    port.setPenColorIndex(UColor::Named::black);
    port.moveTo(UPoint(outer, 0));
    port.lineTo(UPoint(outer, getHeight()));
    port.setPenColorIndex(lineColor);
    port.moveTo(UPoint(inner, 0));
    port.lineTo(UPoint(inner, getHeight()));
    const URect box(handle.left, handle.top, handle.right, handle.top + handleHeight);
    port.setBrushColorIndex(boxColor);
    port.fillRect(box);
    port.setPenColorIndex(UColor::Named::black);
    port.frameRect(box);
    if (UScheme* scheme = getScheme()) port.setFont(scheme->getFont(smallFontIndex));
    port.drawTextInRect(text, box, 1, 2);
}

void PSampleViewer::drawSyncHandle(UDrawPort& port, CmObject* element) {
    URect handle;
    if (!getHandleRect(element, syncPointKind, false, handle)) return;
    const bool dragged = isDragged(element, syncPointKind, false);
    port.setPenColorIndex(UColor::Named::black);
    port.moveTo(UPoint(handle.left, 0));
    port.lineTo(UPoint(handle.left, getHeight()));
    port.setPenColorIndex(syncLineColor);
    port.moveTo(UPoint(handle.left + 1, 0));
    port.lineTo(UPoint(handle.left + 1, getHeight()));
    port.setBrushColorIndex(dragged ? syncDraggedBoxColor : syncBoxColor);
    port.fillRect(handle);
    port.setPenColorIndex(UColor::Named::black);
    port.frameRect(handle);
    const char* name = getTranslatedString(&syncPointLabel);
    const char letter[2] { name[0], 0 };
    if (UScheme* scheme = getScheme()) port.setFont(scheme->getFont(smallFontIndex));
    port.drawTextInRect(letter, handle, 1, 2);
}

// The track sheet view's pages: header lines, the table of times and names
// with its bars and grid, on the screen or on a printer; and the print and
// page-setup flows.

#include "project/sheet/views/PTrackSheetView.h"

#include "audio/MAudioEvent.h"
#include "collect/FSharedHolder.h"
#include "engine/MEvent.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UFontMetrics.h"
#include "gui/drawing/UScheme.h"
#include "gui/grid/UColumn.h"
#include "gui/grid/UColumnList.h"
#include "gui/printing/UPrintRange.h"
#include "gui/printing/UPrinter.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UZoomValue.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>

namespace {

constexpr int alignCentre { 0 };
constexpr int alignLeft { 1 };
constexpr int alignRight { 2 };
constexpr double headerUnitFactor { 1.2 };
constexpr double headerFontUnits { 10.0 };
constexpr double headingFontUnits { 15.0 };
constexpr double headerGapUnits { 4.0 };
constexpr double tableTopUnits { 28.0 };
constexpr int gridColor { 0 };

int toPixels(double value) {
    return static_cast<int>(value);
}

// Today in the user's date format, two blanks and the time without seconds.
std::string dateLine() {
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char text[128];
    if (std::strftime(text, sizeof text, "%x  %H:%M", &local) == 0) return {};
    return text;
}

}  // namespace

// What a page is drawn on, in that device's pixels.
struct PTrackSheetView::Device {
    UDrawDevice* port { nullptr };
    bool printer { false };
    double unit { 1.0 };
    URect printable;
    double scale { 1.0 };
    int rowHeight { 1 };
    double headerUnit { 1.0 };
    int pen { 1 };
    UFont headerFont;
    UFont headingFont;
    UFont tableFont;
};

// The sheet row a display row belongs to, walked a page at a time.
struct PTrackSheetView::PageCursor {
    int displayRow { 0 };
    int displayRows { 0 };
    bool atEnd() const { return displayRow >= displayRows; }
};

// ---- Pages --------------------------------------------------------------------------------------

bool PTrackSheetView::drawPages(UDrawDevice* port, int firstXPage, int xCount, int firstYPage, int yCount) {
    UScheme* scheme = UScheme::getCurrent();
    if (!port || !scheme) return false;
    Device device;
    device.port = port;
    auto* printer = dynamic_cast<UPrinter*>(port);
    device.printer = printer != nullptr;
    if (printer) {
        float dots[2] {};
        float millimetres[2] {};
        float offset[2] {};
        printer->getMetric(UPrinter::printableDots, &dots[0], &dots[1]);
        printer->getMetric(UPrinter::printableMillimetres, &millimetres[0], &millimetres[1]);
        printer->getMetric(UPrinter::offsetDots, &offset[0], &offset[1]);
        const double across = millimetres[0] > 0 ? dots[0] / millimetres[0] : 1.0;
        const double down = millimetres[1] > 0 ? dots[1] / millimetres[1] : 1.0;
        device.unit = across * 0.25;
        device.printable = URect(toPixels(margins[0] * across - offset[0]), toPixels(margins[1] * down - offset[1]),
                                 toPixels(dots[0] + offset[0] - margins[2] * across),
                                 toPixels(dots[1] + offset[1] - margins[3] * down));
    } else {
        device.unit = screenUnit;
        device.printable = URect(0, 0, getWidth() - 1, getHeight() - 1);
    }
    device.scale = printScaleFactor() * device.unit;
    device.rowHeight = std::max(1, toPixels(scheme->getMetric(rowHeightMetric) * device.scale));
    device.headerUnit = headerUnitFactor * device.unit;
    device.pen = std::max(1, toPixels(penWidth * device.scale));
    device.headerFont = scheme->getFont(headerFontIndex);
    device.headerFont.setSize(std::max(1, toPixels(headerFontUnits * device.headerUnit)));
    device.headingFont = scheme->getFont(headerFontIndex);
    device.headingFont.setSize(std::max(1, toPixels(headingFontUnits * device.headerUnit)));
    device.tableFont = scheme->getFont(tableFontIndex);
    device.tableFont.setColor(UColor(0));
    device.tableFont.setSize(std::max(1, toPixels(device.tableFont.getSize() * device.scale)));

    const int rowsPerPage = getRowsPerPage();
    const int xPages = getXPageCount();
    firstXPage = std::max(1, firstXPage);
    firstYPage = std::max(1, firstYPage);
    PageCursor start;
    start.displayRows = 2 * sheet.getRowCount();
    start.displayRow = (firstYPage - 1) * rowsPerPage;
    // An empty sheet still has its one page of headers.
    if (start.displayRow > 0 && start.atEnd()) return false;
    for (int x = firstXPage; x < firstXPage + xCount && x <= xPages; ++x) {
        PageCursor cursor = start;
        for (int y = firstYPage; y < firstYPage + yCount; ++y) {
            if (printer && !printer->startPage()) return false;
            drawOnePage(device, cursor, x, y);
            if (!printer) return true;
            if (!printer->endPage() || cursor.atEnd()) break;
        }
    }
    return true;
}

bool PTrackSheetView::drawOnePage(Device& device, PageCursor& cursor, int xPageNumber, int yPageNumber) {
    drawHeader(device, xPageNumber, yPageNumber);
    if (sheet.getRowCount() == 0) return true;
    UDrawDevice* port = device.port;
    const URect& area = device.printable;
    const int tableTop = area.top + toPixels(tableTopUnits * device.headerUnit);
    const bool timeShown = xPageNumber == 1 || repeatTimeColumn;
    // The columns of this page: id and left and right edges.
    struct Shown {
        int id;
        int left;
        int right;
    };
    std::vector<Shown> shown;
    int x = area.left;
    for (const int id : columnsOfXPage(xPageNumber)) {
        const UColumn* column = columns->findColumn(id);
        const int width = toPixels((column ? column->getWidth() : 0) * device.scale);
        shown.push_back({ id, x, std::min(x + width, area.right) });
        x += width;
    }

    port->setFont(device.tableFont);
    char title[32];
    for (const Shown& column : shown) {
        if (column.id == 0) continue;
        std::snprintf(title, sizeof title, trackFormat, column.id);
        port->drawTextInRect(title, URect(column.left, tableTop, column.right, tableTop + device.rowHeight),
                             alignCentre, 0);
    }
    int bottom = tableTop + device.rowHeight;
    const int rowsPerPage = getRowsPerPage();
    for (int drawn = 0; drawn < rowsPerPage && !cursor.atEnd(); ++drawn, ++cursor.displayRow) {
        const int top = tableTop + device.rowHeight * (drawn + 1);
        PTrackSheetRow* row = sheet.getRowAt(cursor.displayRow / 2);
        for (const Shown& column : shown) {
            const URect cell(column.left, top, column.right, top + device.rowHeight);
            URect clip(cell.left, cell.top - 1, cell.right, cell.bottom + 1);
            URect saved;
            port->getClipRect(&saved);
            URect narrowed;
            if (!clip.intersection(saved, &narrowed)) continue;
            port->setClipRect(narrowed);
            drawCell(device, cell, row, column.id, cursor.displayRow);
            port->setClipRect(saved);
        }
        bottom = top + device.rowHeight;
    }
    bottom = std::min(bottom, area.bottom);
    // The grid: columns' left edges, the right end, the top, under the header, under the last row.
    port->setPenColorIndex(gridColor);
    for (const Shown& column : shown) {
        port->moveTo(UPoint(column.left, column.id == 0 ? tableTop + device.rowHeight : tableTop));
        port->lineTo(UPoint(column.left, bottom));
    }
    const int right = shown.empty() ? area.left : std::min(shown.back().right, area.right);
    port->moveTo(UPoint(right, tableTop));
    port->lineTo(UPoint(right, bottom));
    const int topStart = timeShown && !shown.empty() ? shown.front().right : area.left;
    port->moveTo(UPoint(topStart, tableTop));
    port->lineTo(UPoint(right, tableTop));
    port->moveTo(UPoint(area.left, tableTop + device.rowHeight));
    port->lineTo(UPoint(right, tableTop + device.rowHeight));
    port->moveTo(UPoint(area.left, bottom));
    port->lineTo(UPoint(right, bottom));
    return true;
}

void PTrackSheetView::drawHeader(Device& device, int xPageNumber, int yPageNumber) {
    UDrawDevice* port = device.port;
    const URect& area = device.printable;
    port->setFont(device.headerFont);
    UFontMetrics metrics;
    port->getFontMetrics(&metrics);
    const URect line1(area.left, area.top, area.right, area.top + metrics.height);
    const int secondTop = line1.bottom + toPixels(headerGapUnits * device.headerUnit);
    const URect line2(area.left, secondTop, area.right, secondTop + metrics.height);
    char page[64];
    std::snprintf(page, sizeof page, pageFormat, yPageNumber, xPageNumber);
    port->drawTextInRect(page, line1, alignRight, 0);
    std::string title = getProjectTitle().getChars();
    if (title.size() > static_cast<std::size_t>(projectTitleLimit)) title.resize(projectTitleLimit);
    char project[32];
    std::snprintf(project, sizeof project, projectFormat, "");
    port->drawTextInRect((project + title).c_str(), line1, alignLeft, 0);
    port->drawTextInRect(dateLine().c_str(), line2, alignRight, 0);
    char editor[32];
    std::snprintf(editor, sizeof editor, editorFormat, "");
    port->drawTextInRect((editor + std::string(getEditor().getChars())).c_str(), line2, alignLeft, 0);
    const CmText heading = getHeading();
    if (heading.isEmpty()) return;
    port->setFont(device.headingFont);
    port->drawTextInRect(heading.getChars(), URect(line1.left, line1.top, line2.right, line2.bottom), alignCentre, 0);
}

// ---- Cells --------------------------------------------------------------------------------------

void PTrackSheetView::drawBar(Device& device, int x, int top, int bottom) {
    UPen pen(gridColor);
    pen.setWidth(device.pen);
    device.port->setPen(pen);
    device.port->moveTo(UPoint(x, top));
    device.port->lineTo(UPoint(x, std::min(bottom, device.printable.bottom)));
}

// A bar from the top to the middle and a stroke from it to the right.
void PTrackSheetView::drawEndStroke(Device& device, const URect& cell) {
    const int h = cell.getHeight();
    const int x = cell.left + h / 2;
    const int middle = cell.top + h / 2;
    drawBar(device, x, cell.top, middle);
    device.port->moveTo(UPoint(x, middle));
    device.port->lineTo(UPoint(x + h / 2, middle));
}

void PTrackSheetView::drawCell(Device& device, const URect& cell, PTrackSheetRow* row, int column, int displayRow) {
    UDrawDevice* port = device.port;
    const bool timeLine = displayRow % 2 == 0;
    const char* time = row->getTimeText().getChars();
    port->setFont(device.tableFont);
    if (column == 0) {
        if (timeLine) port->drawTextInRect(time, cell, alignCentre, 0);
        return;
    }
    const PTrackSheetRow::Cell& mark = row->cellAt(column - 1);
    if (!mark.event) return;
    const int h = cell.getHeight();
    const int bar = cell.left + h / 2;
    auto name = [&mark]() -> std::string {
        if (auto* audio = dynamic_cast<MAudioEvent*>(mark.event))
            if (const CmText* description = audio->getDescription(); description && !description->isEmpty())
                return description->getChars();
        const CmText* own = mark.event->getName();
        return own ? own->getChars() : "";
    };
    switch (mark.kind) {
    case PTrackSheetRow::start:
        if (timeLine) {
            port->drawTextInRect(time, cell, alignLeft, 0);
        } else {
            drawBar(device, bar, cell.top, cell.bottom);
            port->drawTextInRect(name().c_str(), URect(cell.left + h, cell.top, cell.right, cell.bottom), alignLeft, 0);
        }
        break;
    case PTrackSheetRow::running: drawBar(device, bar, cell.top, cell.bottom); break;
    case PTrackSheetRow::end:
        if (!timeLine) break;
        drawEndStroke(device, cell);
        port->drawTextInRect(time, URect(cell.left + h + h / 3, cell.top, cell.right, cell.bottom), alignLeft, 0);
        break;
    case PTrackSheetRow::shortStart:
        if (timeLine) {
            port->drawTextInRect(time, cell, alignLeft, 0);
        } else {
            drawEndStroke(device, cell);
            port->drawTextInRect(name().c_str(), URect(cell.left + h + h / 3, cell.top, cell.right, cell.bottom),
                                 alignLeft, 0);
        }
        break;
    default: break;
    }
}

// ---- On the screen ------------------------------------------------------------------------------

bool PTrackSheetView::drawContent(const URect& updateRect) {
    UScheme* scheme = getScheme();
    if (!scheme) return UView::drawContent(updateRect);
    UDrawPort port(this);
    port.enterFrameCoordinates();
    const URect& frame = getFrame();
    const URect page(pageBorder, pageBorder, frame.getWidth() - pageBorder, frame.getHeight() - pageBorder);
    port.setBrush(scheme->getBrush(pageBrushIndex));
    port.fillRect(page);
    port.setPenColorIndex(gridColor);
    port.frameRect(page);
    return true;
}

bool PTrackSheetView::drawSubviews(const URect& updateRect) {
    const std::uint16_t flags = sheet.getFlags();
    if (flags & (PTrackSheet::buildingFlag | PTrackSheet::dirtyFlag)) return UView::drawSubviews(updateRect);
    UDrawPort port(this);
    drawPages(&port, xPage->getValue(), 1, yPage->getValue(), 1);
    return UView::drawSubviews(updateRect);
}

// ---- Printing -----------------------------------------------------------------------------------

void PTrackSheetView::print() {
    UPrintRange range;
    range.pageCount = getYPageCount();
    range.flags = UPrintRange::pageRangeFlag | UPrintRange::selectionFlag;
    FSharedHolder<UPrinter> printer(new UPrinter);
    if (!printer->startJob(&range)) return;
    const int xPages = getXPageCount();
    if (range.flags & UPrintRange::pageRangeFlag)
        drawPages(printer.get(), 1, xPages, range.firstPage, range.pageCount);
    else if (range.flags & UPrintRange::selectionFlag)
        drawPages(printer.get(), xPage->getValue(), 1, yPage->getValue(), 1);
    else
        drawPages(printer.get(), 1, xPages, 1, getYPageCount());
    printer->endJob();
}

void PTrackSheetView::pageSetup() {
    if (!UPrinter::pageSetup()) return;
    layoutPage(true);
    refresh();
}

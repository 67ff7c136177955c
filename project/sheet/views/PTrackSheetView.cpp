#include "project/sheet/views/PTrackSheetView.h"

#include "collect/FClass.h"
#include "collect/FStream.h"
#include "engine/MEditContext.h"
#include "engine/MRoot.h"
#include "gui/drawing/UScheme.h"
#include "gui/grid/UColumn.h"
#include "gui/grid/UColumnList.h"
#include "gui/printing/UPrinter.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UZoomValue.h"
#include "gui/windows/UWindow.h"
#include "project/PArrangement.h"
#include "project/sheet/views/UScaleView.h"
#include "transport/TTime.h"
#include "transport/TTimeValue.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>

TARVEX_DEFINE_CLASS(PTrackSheetView, UView, 0)

namespace {

constexpr double layoutUnitsPerMillimetre { 4.0 };
constexpr double unitPerZoom { 0.25 };
// Room the table leaves under the two header lines, layout units.
constexpr int headerRoom { 29 };
constexpr double defaultScreenZoom { 4.0 };
constexpr double defaultPrintScale { 1.0 };

bool readOr(bool ok, bool& ongoing) {
    ongoing = ongoing && ok;
    return ongoing;
}

// A zoom that is not a finite number within the value's limits takes its default.
double checkedZoom(double stored, const UZoomValue* value, double fallback) {
    if (!std::isfinite(stored)) return fallback;
    if (value && (stored < value->getMinimumZoom() || stored > value->getMaximumZoom())) return fallback;
    return stored;
}

}  // namespace

// ---- Construction ---------------------------------------------------------------------------

PTrackSheetView::PTrackSheetView() : PTrackSheetView(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) {
}

PTrackSheetView::PTrackSheetView(MRoot* root, MEditContext* editContext, UZoomValue* screenZoom, UZoomValue* printScale,
                                 UScaleView* ruler, TTimeValue* thresholdValue)
    : UView(URect(0, 0, 100, 100), nullptr),
      sheet(root, editContext, this),
      screenZoom(screenZoom),
      printScale(printScale),
      ruler(ruler),
      thresholdValue(thresholdValue),
      columns(new UColumnList()),
      yPage(new UIntValue(1, 1)),
      xPage(new UIntValue(1, 1)) {
    yPage->setValue(1);
    xPage->setValue(1);
    for (CmObject* followed : std::initializer_list<CmObject*> { screenZoom, printScale, thresholdValue }) {
        if (!followed) continue;
        followed->retain();
        followed->addDependent(this);
    }
    columns->addDependent(this);
    yPage->addDependent(this);
    xPage->addDependent(this);
    buildColumns();
    layoutPage(true);
}

PTrackSheetView::~PTrackSheetView() {
    setHeaderColumns(nullptr);
    for (CmObject* followed : std::initializer_list<CmObject*> { screenZoom, printScale, thresholdValue }) {
        if (!followed) continue;
        followed->removeDependent(this);
        followed->release();
    }
    for (CmObject* owned : std::initializer_list<CmObject*> { columns, yPage, xPage }) {
        owned->removeDependent(this);
        owned->release();
    }
}

// ---- Notifications ----------------------------------------------------------------------------

void PTrackSheetView::update(CmObject* sender, FChangeMessage message) {
    if (sender == &sheet) {
        if (sheet.getFlags() & PTrackSheet::dirtyFlag) {
            const UWindow* window = getWindow();
            if (window && window->isActive()) sheet.rebuildIfDirty();
            return;
        }
        if (thresholdValue) thresholdValue->setDomain(sheet.getTimeDomain());
        setupColumns();
        updatePageCounts();
        refresh();
    } else if (sender && (sender == yPage || sender == xPage)) {
        refresh();
    } else if (sender && sender == printScale) {
        updatePageCounts();
        refresh();
    } else if (sender && sender == screenZoom) {
        layoutPage(false);
        refresh();
    } else if (sender && sender == columns) {
        updatePageCounts();
        refresh();
    } else if (sender && sender == headerColumns) {
        applyHeaderWidths();
    } else if (sender && sender == thresholdValue) {
        applyEndTimeThreshold(sheet.getFlags() & PTrackSheet::hideShortEndsFlag);
    } else {
        UView::update(sender, message);
    }
}

bool PTrackSheetView::setWindowActive(bool active) {
    if (active) sheet.rebuildIfDirty();
    return UView::setWindowActive(active);
}

void PTrackSheetView::refresh() {
    invalidate();
    if (UWindow* window = getWindow()) window->redraw();
}

// ---- Page layout --------------------------------------------------------------------------------

bool PTrackSheetView::askPrinter(float& width, float& height, float pageMargins[4]) const {
    auto* printer = new UPrinter;
    const bool answered = printer->getMetric(UPrinter::paperMillimetres, &width, &height);
    printer->release();
    if (!answered) return false;
    UPrinter::getMarginsInMillimetres(&pageMargins[0], &pageMargins[2]);
    return true;
}

void PTrackSheetView::layoutPage(bool ask) {
    if (ask) {
        float width = fallbackPageWidth;
        float height = fallbackPageHeight;
        float asked[4] { 0.0f, 0.0f, 0.0f, 0.0f };
        if (askPrinter(width, height, asked) && std::isfinite(width) && std::isfinite(height) && width > 0 &&
            height > 0) {
            pageWidth = width;
            pageHeight = height;
            std::copy(asked, asked + 4, margins);
        } else {
            pageWidth = fallbackPageWidth;
            pageHeight = fallbackPageHeight;
            UPrinter::getMarginsInMillimetres(&margins[0], &margins[2]);
        }
    }
    const double zoom = screenZoomFactor();
    screenUnit = zoom * unitPerZoom;
    marginRect = URect(static_cast<int>(margins[0] * zoom), static_cast<int>(margins[1] * zoom),
                       static_cast<int>(margins[2] * zoom), static_cast<int>(margins[3] * zoom));
    if (ruler) ruler->setOrigin(marginRect.left + rulerOriginOffset);
    const URect& old = getFrame();
    const URect wanted(old.left, old.top, old.left + static_cast<int>(pageWidth * zoom) + 2 * pageBorder,
                       old.top + static_cast<int>(pageHeight * zoom) + 2 * pageBorder);
    if (wanted.equals(old)) {
        invalidate();
        updateClientRect();
    } else if (getSuperview()) {
        setFrameInSuperview(wanted);
    } else {
        setFrame(wanted, true);
    }
    updatePageCounts();
}

void PTrackSheetView::updateClientRect() {
    const URect& frame = getFrame();
    setClientRectField(URect(pageBorder + marginRect.left, pageBorder + marginRect.top,
                             frame.getWidth() - pageBorder - marginRect.right,
                             frame.getHeight() - pageBorder - marginRect.bottom));
}

double PTrackSheetView::printScaleFactor() const {
    return printScale ? printScale->getZoom() : defaultPrintScale;
}

double PTrackSheetView::screenZoomFactor() const {
    return screenZoom ? screenZoom->getZoom() : defaultScreenZoom;
}

// ---- Page counts -----------------------------------------------------------------------------

int PTrackSheetView::getRowsPerPage() const {
    const double printable = (pageHeight - margins[1] - margins[3]) * layoutUnitsPerMillimetre;
    const UScheme* scheme = UScheme::getCurrent();
    const double rowHeight = (scheme ? scheme->getMetric(rowHeightMetric) : 16) * printScaleFactor();
    if (!(rowHeight > 0.0)) return minimumRowsPerPage;
    const int rows = static_cast<int>((printable - static_cast<int>(rowHeight + 1) - headerRoom) / rowHeight);
    return std::max(minimumRowsPerPage, rows & ~1);
}

int PTrackSheetView::getYPageCount() const {
    return std::max(1, (2 * sheet.getRowCount() - 2) / getRowsPerPage() + 1);
}

int PTrackSheetView::timeColumnWidth() const {
    const UColumn* time = columns->findColumn(0);
    return time ? time->getWidth() : defaultTimeColumnWidth;
}

// A page takes columns while they fit, but always at least one track column:
// a column wider than the paper prints clipped on a page of its own.
std::vector<int> PTrackSheetView::xPageStarts() const {
    const double printable = (pageWidth - margins[0] - margins[2]) * layoutUnitsPerMillimetre;
    const double scale = printScaleFactor();
    const double time = timeColumnWidth() * scale;
    std::vector<int> starts { 1 };
    double used = time;
    int onPage = 0;
    for (int id = 1; id < columns->getColumnCount(); ++id) {
        const UColumn* column = columns->findColumn(id);
        const double width = (column ? column->getWidth() : 0) * scale;
        if (onPage > 0 && used + width >= printable) {
            starts.push_back(id);
            used = repeatTimeColumn ? time : 0.0;
            onPage = 0;
        }
        used += width;
        ++onPage;
    }
    return starts;
}

int PTrackSheetView::firstColumnOfXPage(int xPageNumber) const {
    const std::vector<int> starts = xPageStarts();
    if (xPageNumber < 1) return 1;
    return xPageNumber <= static_cast<int>(starts.size()) ? starts[static_cast<std::size_t>(xPageNumber - 1)]
                                                          : columns->getColumnCount();
}

std::vector<int> PTrackSheetView::columnsOfXPage(int xPageNumber) const {
    std::vector<int> ids;
    if (xPageNumber == 1 || repeatTimeColumn) ids.push_back(0);
    const int last = std::min(firstColumnOfXPage(xPageNumber + 1), columns->getColumnCount());
    for (int id = firstColumnOfXPage(xPageNumber); id < last; ++id) ids.push_back(id);
    return ids;
}

int PTrackSheetView::getXPageCount() const {
    return static_cast<int>(xPageStarts().size());
}

void PTrackSheetView::updatePageCounts() {
    yPage->setMax(getYPageCount());
    xPage->setMax(getXPageCount());
    updatePageLabels();
}

void PTrackSheetView::updatePageLabels() {
    char text[64];
    if (xPageLabel) {
        std::snprintf(text, sizeof text, xPageFormat, xPage->getMax());
        xPageLabel->setTitle(text);
    }
    if (yPageLabel) {
        std::snprintf(text, sizeof text, yPageFormat, yPage->getMax());
        yPageLabel->setTitle(text);
    }
}

// ---- Columns -----------------------------------------------------------------------------------

void PTrackSheetView::buildColumns() {
    columns->removeAllColumns();
    const UColumn* time = headerColumns ? headerColumns->findColumn(0) : nullptr;
    const UColumn* track = headerColumns ? headerColumns->findColumn(1) : nullptr;
    columns->addColumn(time ? time->getWidth() : defaultTimeColumnWidth, "", minimumColumnWidth, 0);
    char title[32];
    for (int k = 1; k <= sheet.getColumnCount(); ++k) {
        std::snprintf(title, sizeof title, trackFormat, k);
        columns->addColumn(track ? track->getWidth() : defaultTrackColumnWidth, title, minimumColumnWidth, 0);
    }
}

void PTrackSheetView::setupColumns() {
    if (columns->getColumnCount() == sheet.getColumnCount() + 1) return;
    buildColumns();
    columns->announceChange(0);
}

void PTrackSheetView::applyHeaderWidths() {
    if (!headerColumns) return;
    const UColumn* time = headerColumns->findColumn(0);
    const UColumn* track = headerColumns->findColumn(1);
    if (UColumn* own = columns->findColumn(0); own && time && time->getWidth() >= own->getMinimumWidth())
        own->setWidth(time->getWidth());
    for (int id = 1; track && id < columns->getColumnCount(); ++id)
        if (UColumn* own = columns->findColumn(id); own && track->getWidth() >= own->getMinimumWidth())
            own->setWidth(track->getWidth());
    columns->announceChange(0);
}

void PTrackSheetView::setHeaderColumns(UColumnList* list) {
    if (list == headerColumns) return;
    if (headerColumns) {
        headerColumns->removeDependent(this);
        headerColumns->release();
    }
    headerColumns = list;
    if (!headerColumns) return;
    headerColumns->retain();
    headerColumns->addDependent(this);
    applyHeaderWidths();
}

void PTrackSheetView::setPageLabels(UView* xLabel, UView* yLabel) {
    xPageLabel = xLabel;
    yPageLabel = yLabel;
    updatePageLabels();
}

// ---- Settings the window changes -----------------------------------------------------------

void PTrackSheetView::setPenWidth(int width) {
    penWidth = std::clamp(width, minimumPenWidth, maximumPenWidth);
    refresh();
}

void PTrackSheetView::setRepeatTimeColumn(bool repeat) {
    if (repeat == repeatTimeColumn) return;
    repeatTimeColumn = repeat;
    xPage->setMax(getXPageCount());
    updatePageLabels();
    if (xPage->getValue() > 1) refresh();
}

void PTrackSheetView::applyEndTimeThreshold(bool enabled) {
    const double seconds =
        thresholdValue ? thresholdValue->getTime().getValueIn(TTimeDomain::secondsDomain) : sheet.getEndTimeThreshold();
    if (!sheet.setEndTimeThreshold(enabled, seconds)) return;
    updatePageCounts();
    refresh();
}

// ---- The project's texts ------------------------------------------------------------------

PArrangement* PTrackSheetView::getArrangement() const {
    const MRoot* root = sheet.getRoot();
    return root ? dynamic_cast<PArrangement*>(root->getDocument()) : nullptr;
}

CmText PTrackSheetView::getEditor() const {
    const PArrangement* document = getArrangement();
    return document ? document->getEditor() : CmText();
}

CmText PTrackSheetView::getHeading() const {
    const PArrangement* document = getArrangement();
    return document ? document->getHeading() : CmText();
}

CmText PTrackSheetView::getProjectTitle() const {
    const PArrangement* document = getArrangement();
    if (!document) return CmText();
    if (!document->getProjectTitle().isEmpty()) return document->getProjectTitle();
    const CmText* name = sheet.getRoot()->getName();
    return name ? *name : CmText();
}

void PTrackSheetView::setEditor(const char* text) {
    if (PArrangement* document = getArrangement()) document->setEditor(text ? text : "");
}

void PTrackSheetView::setHeading(const char* text) {
    if (PArrangement* document = getArrangement()) document->setHeading(text ? text : "");
}

void PTrackSheetView::setProjectTitle(const char* text) {
    if (PArrangement* document = getArrangement()) document->setProjectTitle(text ? text : "");
}

// ---- Settings -------------------------------------------------------------------------------------

int PTrackSheetView::checkedPenWidth(std::uint32_t stored) {
    return stored >= minimumPenWidth && stored <= maximumPenWidth ? static_cast<int>(stored) : defaultPenWidth;
}

int PTrackSheetView::checkedColumnWidth(std::int32_t stored, int fallback) {
    return stored >= minimumColumnWidth ? stored : fallback;
}

void PTrackSheetView::writeSettings(FStream* stream) const {
    const UColumn* time = headerColumns ? headerColumns->findColumn(0) : nullptr;
    const UColumn* track = headerColumns ? headerColumns->findColumn(1) : nullptr;
    stream->writeUInt32(static_cast<std::uint32_t>(penWidth));
    stream->writeDouble(screenZoomFactor());
    stream->writeDouble(printScaleFactor());
    stream->writeBool(repeatTimeColumn);
    stream->writeInt32(time ? time->getWidth() : defaultTimeColumnWidth);
    stream->writeInt32(track ? track->getWidth() : defaultTrackColumnWidth);
    stream->writeDouble(thresholdValue ? thresholdValue->getTime().getValueIn(TTimeDomain::secondsDomain)
                                       : sheet.getEndTimeThreshold());
    stream->writeBool(sheet.getFlags() & PTrackSheet::hideShortEndsFlag);
}

bool PTrackSheetView::readSettings(FStream* stream) {
    std::uint32_t pen = defaultPenWidth;
    double zoom = defaultScreenZoom;
    double scale = defaultPrintScale;
    bool repeat = true;
    bool ongoing = true;
    readOr(stream->readUInt32(pen), ongoing);
    readOr(ongoing && stream->readDouble(zoom), ongoing);
    readOr(ongoing && stream->readDouble(scale), ongoing);
    readOr(ongoing && stream->readBool(repeat), ongoing);
    if (!ongoing) return false;
    std::int32_t timeWidth = defaultTimeColumnWidth;
    std::int32_t trackWidth = defaultTrackColumnWidth;
    double threshold = PTrackSheet::defaultEndTimeThreshold;
    bool hide = false;
    if (readOr(stream->readInt32(timeWidth), ongoing) && readOr(stream->readInt32(trackWidth), ongoing) &&
        readOr(stream->readDouble(threshold), ongoing))
        readOr(stream->readBool(hide), ongoing);
    penWidth = checkedPenWidth(pen);
    if (screenZoom) screenZoom->setZoom(checkedZoom(zoom, screenZoom, defaultScreenZoom));
    if (printScale) printScale->setZoom(checkedZoom(scale, printScale, defaultPrintScale));
    setRepeatTimeColumn(repeat);
    threshold = PTrackSheet::checkedThreshold(threshold);
    sheet.setEndTimeThreshold(hide, threshold);
    if (thresholdValue) thresholdValue->setTime(TTime(TTimeDomain::secondsDomain, threshold));
    if (hide) updatePageCounts();
    layoutPage(true);
    if (headerColumns) {
        headerColumns->setWidth(0, checkedColumnWidth(timeWidth, defaultTimeColumnWidth));
        headerColumns->setWidth(1, checkedColumnWidth(trackWidth, defaultTrackColumnWidth));
    } else {
        refresh();
    }
    return true;
}

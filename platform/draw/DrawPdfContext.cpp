#include "platform/draw/DrawPdfContext.h"

#include "platform/draw/DrawBrush.h"
#include "platform/draw/DrawFont.h"
#include "platform/draw/DrawPen.h"
#include "platform/draw/DrawPrintQueues.h"
#include "platform/draw/DrawSurface.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

std::atomic<int> lastJob { 0 };

// A name nobody uses yet in the folder of path, made with the permissions a
// new file gets there; -1 when none can be made.
int createPartialFile(const std::string& path, std::string* partial) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty()) return -1;
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
        const std::string candidate = folder + (folder == "/" ? "" : "/") + "." + name + "." + suffix + ".partial";
        const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            *partial = candidate;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

// A private file in the temporary folder for a document on its way to a queue.
int createSpoolFile(std::string* path) {
    const char* folder = std::getenv("TMPDIR");
    std::string pattern = std::string(folder && *folder ? folder : "/tmp") + "/tarvex-print-XXXXXX";
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0) *path = pattern;
    return fd;
}

int dotsOf(int tenthsOfMm) {
    return static_cast<int>(std::lround(tenthsOfMm * DrawPdfContext::dotsPerInch / DrawPdfContext::tenthsOfMmPerInch));
}

}  // namespace

std::unique_ptr<DrawPdfContext> DrawPdfContext::create(const DrawDevNames& names, const DrawDevMode& mode) {
    if (names.driver == DrawDevNames::fileDriver) {
        if (names.output.empty()) return nullptr;
    } else if (names.driver != DrawDevNames::queueDriver || names.output.empty()) {
        return nullptr;
    }
    return std::unique_ptr<DrawPdfContext>(new DrawPdfContext(names, mode, false));
}

std::unique_ptr<DrawPdfContext> DrawPdfContext::createInformation(const DrawDevMode& mode) {
    return std::unique_ptr<DrawPdfContext>(new DrawPdfContext(DrawDevNames(), mode, true));
}

DrawPdfContext::DrawPdfContext(const DrawDevNames& names, const DrawDevMode& mode, bool informationOnly)
    : DrawContext(DrawRect { 0, 0, dotsOf(mode.isLandscape() ? mode.getPaper().height : mode.getPaper().width),
                             dotsOf(mode.isLandscape() ? mode.getPaper().width : mode.getPaper().height) }),
      names(names),
      mode(mode),
      informationOnly(informationOnly) {
    const DrawPaper& paper = mode.getPaper();
    const int width = mode.isLandscape() ? paper.height : paper.width;
    const int height = mode.isLandscape() ? paper.width : paper.height;
    pageWidthPoints = width * pointsPerInch / tenthsOfMmPerInch;
    pageHeightPoints = height * pointsPerInch / tenthsOfMmPerInch;
    widthDots = getBounds().width();
    heightDots = getBounds().height();
    widthMm = (width + 5) / 10;
    heightMm = (height + 5) / 10;
}

DrawPdfContext::~DrawPdfContext() {
    abortDoc();
}

int DrawPdfContext::getDeviceCaps(Cap cap) const {
    // The whole sheet is printable: a PDF page has no edge the printer cannot reach.
    switch (cap) {
    case Cap::horzRes:
    case Cap::physicalWidth: return widthDots;
    case Cap::vertRes:
    case Cap::physicalHeight: return heightDots;
    case Cap::horzSize: return widthMm;
    case Cap::vertSize: return heightMm;
    case Cap::physicalOffsetX:
    case Cap::physicalOffsetY: return 0;
    }
    return 0;
}

int DrawPdfContext::startDoc(const char* documentName) {
    if (informationOnly || surface) return 0;
    writeFailed = false;
    fd = names.printsToFile() ? createPartialFile(names.output, &partialPath) : createSpoolFile(&partialPath);
    if (fd < 0) {
        partialPath.clear();
        return 0;
    }
    const cairo_write_func_t write = [](void* closure, const unsigned char* data, unsigned int length) {
        return static_cast<DrawPdfContext*>(closure)->writeBytes(data, length) ? CAIRO_STATUS_SUCCESS
                                                                               : CAIRO_STATUS_WRITE_ERROR;
    };
    surface = cairo_pdf_surface_create_for_stream(write, this, pageWidthPoints, pageHeightPoints);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        dropDocument();
        return 0;
    }
    title = documentName ? documentName : "";
    if (!title.empty()) cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
    pageCount = 0;
    return ++lastJob;
}

bool DrawPdfContext::startPage() {
    if (!surface || inPage || outputFailed()) return false;
    page = cairo_create(surface);
    inPage = cairo_status(page) == CAIRO_STATUS_SUCCESS;
    if (!inPage) {
        cairo_destroy(page);
        page = nullptr;
    }
    return inPage;
}

bool DrawPdfContext::endPage() {
    if (!inPage) return false;
    cairo_show_page(page);
    cairo_destroy(page);
    page = nullptr;
    inPage = false;
    ++pageCount;
    return !outputFailed();
}

bool DrawPdfContext::endDoc() {
    if (!surface) return false;
    if (inPage) endPage();
    cairo_surface_finish(surface);
    bool done = !outputFailed() && fsync(fd) == 0;
    done = close(fd) == 0 && done;
    fd = -1;
    cairo_surface_destroy(surface);
    surface = nullptr;
    if (done) {
        if (names.printsToFile()) {
            done = std::rename(partialPath.c_str(), names.output.c_str()) == 0;
        } else {
            done = DrawPrintQueues::submit(names.output.c_str(), partialPath.c_str(), title.c_str());
        }
    }
    // A document renamed into place has no partial file left; anything else goes.
    if (!done || !names.printsToFile()) unlink(partialPath.c_str());
    partialPath.clear();
    return done;
}

void DrawPdfContext::abortDoc() {
    if (!surface) return;
    if (page) cairo_destroy(page);
    page = nullptr;
    inPage = false;
    dropDocument();
}

void DrawPdfContext::dropDocument() {
    if (surface) {
        // Nothing more reaches the file once it is closed.
        writeFailed = true;
        cairo_surface_finish(surface);
        cairo_surface_destroy(surface);
        surface = nullptr;
    }
    if (fd >= 0) close(fd);
    fd = -1;
    if (!partialPath.empty()) unlink(partialPath.c_str());
    partialPath.clear();
}

bool DrawPdfContext::outputFailed() const {
    return writeFailed || !surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS;
}

bool DrawPdfContext::writeBytes(const unsigned char* data, unsigned int length) {
    if (writeFailed || fd < 0) return false;
    while (length > 0) {
        const ssize_t written = write(fd, data, length);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            writeFailed = true;
            return false;
        }
        data += written;
        length -= static_cast<unsigned int>(written);
    }
    return true;
}

cairo_t* DrawPdfContext::begin() {
    if (!inPage) return nullptr;
    const std::vector<DrawRect>& rects = getClipRects();
    if (rects.empty()) return nullptr;
    cairo_identity_matrix(page);
    cairo_scale(page, pointsPerInch / dotsPerInch, pointsPerInch / dotsPerInch);
    cairo_reset_clip(page);
    for (const DrawRect& r : rects) cairo_rectangle(page, r.left, r.top, r.width(), r.height());
    cairo_clip(page);
    cairo_new_path(page);
    cairo_set_operator(page, CAIRO_OPERATOR_OVER);
    return page;
}

void DrawPdfContext::setColor(DrawColor color) {
    cairo_set_source_rgb(page, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0);
}

void DrawPdfContext::strokeWithPen() {
    const DrawPen* pen = getPen();
    if (pen->getStyle() == DrawPenStyle::null) {
        cairo_new_path(page);
        return;
    }
    setColor(pen->getColor());
    cairo_set_line_width(page, pen->isThin() ? 1.0 : pen->getWidth());
    cairo_set_line_cap(page, pen->hasFlatEnds() || pen->isThin() ? CAIRO_LINE_CAP_BUTT : CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(page, CAIRO_LINE_JOIN_ROUND);
    const double dots[] { 1.0, 1.0 };
    cairo_set_dash(page, dots, pen->getStyle() == DrawPenStyle::dot ? 2 : 0, 0);
    cairo_stroke(page);
}

// Lines run through the middle of the dots they cover, as on the screen.
void DrawPdfContext::pathOf(const DrawPoint* points, int count, bool closed) {
    const DrawPoint origin = getOrigin();
    for (int i = 0; i < count; ++i) {
        const double x = shiftedBy(points[i].x, origin.x) + 0.5;
        const double y = shiftedBy(points[i].y, origin.y) + 0.5;
        if (i == 0) {
            cairo_move_to(page, x, y);
        } else {
            cairo_line_to(page, x, y);
        }
    }
    if (closed) cairo_close_path(page);
}

void DrawPdfContext::lineTo(int x, int y) {
    const DrawPoint ends[2] { getPosition(), { x, y } };
    moveTo(x, y);
    if (!begin()) return;
    pathOf(ends, 2, false);
    strokeWithPen();
}

void DrawPdfContext::polyline(const DrawPoint* points, int count) {
    if (!points || count < 2 || !begin()) return;
    pathOf(points, count, false);
    strokeWithPen();
}

void DrawPdfContext::polyPolyline(const DrawPoint* points, const int* counts, int polylines) {
    if (!points || !counts) return;
    for (int i = 0; i < polylines; ++i) {
        polyline(points, counts[i]);
        points += counts[i];
    }
}

void DrawPdfContext::polygon(const DrawPoint* points, int count) {
    if (!points || count < 2 || !begin()) return;
    if (!getBrush()->isNull() && count >= 3) {
        pathOf(points, count, true);
        cairo_set_fill_rule(page, CAIRO_FILL_RULE_EVEN_ODD);
        setColor(getBrush()->getColor());
        cairo_fill(page);
    }
    pathOf(points, count, true);
    strokeWithPen();
}

void DrawPdfContext::ellipse(const DrawRect& rect) {
    if (rect.isEmpty() || !begin()) return;
    const DrawRect area = toSurface(rect);
    if (!getBrush()->isNull()) {
        cairo_save(page);
        cairo_translate(page, (area.left + area.right) / 2.0, (area.top + area.bottom) / 2.0);
        cairo_scale(page, area.width() / 2.0, area.height() / 2.0);
        cairo_arc(page, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(page);
        setColor(getBrush()->getColor());
        cairo_fill(page);
    }
    arc(rect);
}

void DrawPdfContext::arc(const DrawRect& rect) {
    if (rect.isEmpty() || !begin()) return;
    const DrawRect area = toSurface(rect);
    cairo_save(page);
    cairo_translate(page, (area.left + area.right) / 2.0, (area.top + area.bottom) / 2.0);
    cairo_scale(page, std::max(0.5, (area.width() - 1) / 2.0), std::max(0.5, (area.height() - 1) / 2.0));
    cairo_arc(page, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(page);
    strokeWithPen();
}

void DrawPdfContext::fillRect(const DrawRect& rect, const DrawBrush* fillBrush) {
    if (!fillBrush || fillBrush->isNull() || rect.isEmpty() || !begin()) return;
    const DrawRect area = toSurface(rect);
    cairo_rectangle(page, area.left, area.top, area.width(), area.height());
    setColor(fillBrush->getColor());
    cairo_fill(page);
}

void DrawPdfContext::invertRect(const DrawRect& rect) {
    if (rect.isEmpty() || !begin()) return;
    const DrawRect area = toSurface(rect);
    cairo_rectangle(page, area.left, area.top, area.width(), area.height());
    cairo_set_operator(page, CAIRO_OPERATOR_DIFFERENCE);
    setColor(0xFFFFFF);
    cairo_fill(page);
}

void DrawPdfContext::setPixel(int x, int y, DrawColor color) {
    if (!begin()) return;
    const DrawPoint origin = getOrigin();
    cairo_rectangle(page, shiftedBy(x, origin.x), shiftedBy(y, origin.y), 1, 1);
    setColor(color);
    cairo_fill(page);
}

void DrawPdfContext::textOut(int x, int y, const char* text, int length) {
    if (!text || !begin()) return;
    DrawFont* font = getFont();
    const DrawTextMetrics& metrics = font->getMetrics();
    int baseline = y;
    if (getTextAlign() == DrawTextAlign::top) baseline += metrics.ascent;
    if (getTextAlign() == DrawTextAlign::bottom) baseline -= metrics.descent;
    const DrawPoint origin = getOrigin();
    const int left = shiftedBy(x, origin.x);
    const int base = shiftedBy(baseline, origin.y);
    if (getBkMode() == DrawBkMode::opaque) {
        cairo_rectangle(page, left, base - metrics.ascent, font->getTextWidth(text, length),
                        metrics.ascent + metrics.descent);
        setColor(getBkColor());
        cairo_fill(page);
    }
    setColor(getTextColor());
    font->show(page, left, base, text, length);
    cairo_new_path(page);
}

void DrawPdfContext::scroll(const DrawRect&, int, int, DrawRegion* uncovered) {
    if (uncovered) *uncovered = DrawRegion();
}

void DrawPdfContext::blit(const DrawRect& destination, const DrawSurface* source, const DrawRect& sourceRect,
                          BlitMode blitMode, DrawColor key) {
    if (!source || destination.isEmpty() || sourceRect.isEmpty() || !begin()) return;
    // The document keeps its own copy: the bitmap may change before the page is written.
    const_cast<DrawSurface*>(source)->beginDirectAccess();
    std::unique_ptr<DrawSurface> copy = source->copy();
    if (!copy) return;
    if (blitMode == BlitMode::key) copy->keyOut(key);
    const DrawRect area = toSurface(destination);
    cairo_save(page);
    cairo_rectangle(page, area.left, area.top, area.width(), area.height());
    cairo_clip(page);
    cairo_translate(page, area.left, area.top);
    cairo_scale(page, static_cast<double>(area.width()) / sourceRect.width(),
                static_cast<double>(area.height()) / sourceRect.height());
    cairo_set_source_surface(page, copy->getCairoSurface(), -sourceRect.left, -sourceRect.top);
    cairo_pattern_set_filter(cairo_get_source(page), CAIRO_FILTER_NEAREST);
    cairo_paint(page);
    cairo_restore(page);
}

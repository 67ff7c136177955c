#pragma once

// A printer's drawing context: the drawing calls become the shapes and text
// of a PDF document, page by page, in the printer's dots (dotsPerInch) on
// the paper of its mode record. A document goes to a file, or through a
// temporary file to a print queue. Files are written beside their place and
// renamed into it only when the document is complete, so a failed job
// leaves whatever was there before. Raster modes other than copying have no
// meaning on paper and draw as copies; nothing can be read back.

#include "platform/draw/DrawContext.h"
#include "platform/draw/DrawDevMode.h"
#include "platform/draw/DrawDevNames.h"

#include <memory>
#include <string>

struct _cairo_surface;

class DrawPdfContext : public DrawContext {
public:
    static constexpr int dotsPerInch { 300 };
    static constexpr double pointsPerInch { 72.0 };
    static constexpr double tenthsOfMmPerInch { 254.0 };

    // What getDeviceCaps answers.
    enum class Cap {
        horzRes,
        vertRes,
        horzSize,
        vertSize,
        physicalWidth,
        physicalHeight,
        physicalOffsetX,
        physicalOffsetY
    };

    // A context that prints with the printer and mode. Null for a driver the
    // layer does not know, or a file printer without a file.
    static std::unique_ptr<DrawPdfContext> create(const DrawDevNames& names, const DrawDevMode& mode);
    // A context that only answers questions about the page; it prints nothing.
    static std::unique_ptr<DrawPdfContext> createInformation(const DrawDevMode& mode);

    ~DrawPdfContext() override;

    int getDeviceCaps(Cap cap) const;
    // The page in points, as the document's pages get it.
    double getPageWidthPoints() const { return pageWidthPoints; }
    double getPageHeightPoints() const { return pageHeightPoints; }

    // A job number above 0, or 0 when no document can be started (an
    // information context, a document already started, an output that cannot be made).
    int startDoc(const char* documentName);
    // Each answers false when the step is out of order or the output failed.
    bool startPage();
    bool endPage();
    // Completes the document and puts it in place (or hands it to the queue).
    bool endDoc();
    // Drops the document without leaving anything.
    void abortDoc();
    bool isInDocument() const { return surface != nullptr; }
    bool isInPage() const { return inPage; }

    void lineTo(int x, int y) override;
    void polyline(const DrawPoint* points, int count) override;
    void polyPolyline(const DrawPoint* points, const int* counts, int polylines) override;
    void polygon(const DrawPoint* points, int count) override;
    void ellipse(const DrawRect& rect) override;
    void arc(const DrawRect& rect) override;
    void fillRect(const DrawRect& rect, const DrawBrush* fillBrush) override;
    void invertRect(const DrawRect& rect) override;
    void setPixel(int x, int y, DrawColor color) override;
    std::uint32_t getPixel(int, int) const override { return invalidColor; }
    void textOut(int x, int y, const char* text, int length = -1) override;
    // Paper cannot be scrolled: nothing moves and nothing is uncovered.
    void scroll(const DrawRect& rect, int dx, int dy, DrawRegion* uncovered) override;

protected:
    void blit(const DrawRect& destination, const DrawSurface* source, const DrawRect& sourceRect, BlitMode mode,
              DrawColor key) override;

private:
    DrawPdfContext(const DrawDevNames& names, const DrawDevMode& mode, bool informationOnly);

    // The page's context with the clip and the dots-to-points scale set; null outside a page.
    _cairo* begin();
    void setColor(DrawColor color);
    // Strokes the path begun on cairo with the selected pen.
    void strokeWithPen();
    void pathOf(const DrawPoint* points, int count, bool closed);
    bool outputFailed() const;
    void dropDocument();

    // Appends to the output; false (and every later write too) once it failed.
    bool writeBytes(const unsigned char* data, unsigned int length);

    DrawDevNames names;
    DrawDevMode mode;
    bool informationOnly { false };
    double pageWidthPoints { 0 };
    double pageHeightPoints { 0 };
    int widthDots { 0 };
    int heightDots { 0 };
    int widthMm { 0 };
    int heightMm { 0 };

    _cairo_surface* surface { nullptr };
    _cairo* page { nullptr };
    bool inPage { false };
    int pageCount { 0 };
    // The file the document is written to until it is complete.
    std::string partialPath;
    int fd { -1 };
    bool writeFailed { false };
    std::string title;
};

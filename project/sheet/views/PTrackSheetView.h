#pragma once

// The track sheet laid out on paper: one page at a time on the screen,
// exactly as printed, and any range of pages on the printer. A sheet wider
// than the paper is cut into column pages (X pages), a longer one into row
// pages (Y pages). Sizes on paper are millimetres; the page arithmetic runs
// in layout units of a quarter millimetre.

#include "gui/views/UView.h"
#include "project/sheet/PTrackSheet.h"

#include <cstdint>
#include <vector>

class FStream;
class MEditContext;
class PArrangement;
class TTimeValue;
class UColumnList;
class UDrawDevice;
class UIntValue;
class UScaleView;
class UZoomValue;

class PTrackSheetView : public UView {
    TARVEX_CLASS(PTrackSheetView)

    static constexpr int defaultPenWidth { 2 };
    static constexpr int minimumPenWidth { 1 };
    static constexpr int maximumPenWidth { 5 };
    // The paper when no printer can be asked, millimetres.
    static constexpr float fallbackPageWidth { 210.0f };
    static constexpr float fallbackPageHeight { 296.0f };
    // The grey border around the page on the screen, pixels.
    static constexpr int pageBorder { 40 };
    // The ruler's zero lies over the printable area's left edge.
    static constexpr int rulerOriginOffset { 42 };
    static constexpr int defaultTimeColumnWidth { 100 };
    static constexpr int defaultTrackColumnWidth { 120 };
    static constexpr int minimumColumnWidth { 70 };
    // A page shows at least one sheet row (its time and name lines).
    static constexpr int minimumRowsPerPage { 2 };
    static constexpr int rowHeightMetric { 7 };
    static constexpr int tableFontIndex { 9 };
    static constexpr int headerFontIndex { 1 };
    static constexpr int pageBrushIndex { 1 };
    // The texts on every page.
    static constexpr const char* pageFormat { "Page %d - %d" };
    static constexpr const char* projectFormat { "Project: %s" };
    static constexpr const char* editorFormat { "Editor: %s" };
    static constexpr const char* trackFormat { "Track %d" };
    static constexpr const char* xPageFormat { "X Page (%d)" };
    static constexpr const char* yPageFormat { "Y Page (%d)" };
    // The longest project title a page header prints.
    static constexpr int projectTitleLimit { 450 };

    // A view on a sheet without root.
    PTrackSheetView();
    // Values are the window's and stay retained while the view lives; any may be null.
    PTrackSheetView(MRoot* root, MEditContext* editContext, UZoomValue* screenZoom, UZoomValue* printScale,
                    UScaleView* ruler, TTimeValue* thresholdValue);
    PTrackSheetView(const PTrackSheetView&) = delete;
    PTrackSheetView& operator=(const PTrackSheetView&) = delete;
    ~PTrackSheetView() override;

    CmObject* clone() const override { return nullptr; }
    void update(CmObject* sender, FChangeMessage message) override;

    // Page size and margins, from the printer when asked, then the frame and page counts.
    void layoutPage(bool askPrinter);
    void updatePageCounts();
    void setupColumns();
    // Invalidates the view and repaints its window at once.
    void refresh();

    // The window's settings.
    void setPenWidth(int width);
    void setRepeatTimeColumn(bool repeat);
    void applyEndTimeThreshold(bool enabled);
    // Retained; its column 0 gives the time column's width, column 1 every track column's.
    void setHeaderColumns(UColumnList* list);
    void setPageLabels(UView* xLabel, UView* yLabel);
    void setEditor(const char* text);
    void setHeading(const char* text);
    void setProjectTitle(const char* text);

    int getPenWidth() const { return penWidth; }
    bool isRepeatingTimeColumn() const { return repeatTimeColumn; }
    UIntValue* getXPageValue() const { return xPage; }
    UIntValue* getYPageValue() const { return yPage; }
    CmText getEditor() const;
    CmText getHeading() const;
    // The project title, or the root's name when the title is empty.
    CmText getProjectTitle() const;
    PTrackSheet& getSheet() { return sheet; }
    UColumnList* getColumns() const { return columns; }
    UColumnList* getHeaderColumns() const { return headerColumns; }
    float getPageWidth() const { return pageWidth; }
    float getPageHeight() const { return pageHeight; }
    const float* getMargins() const { return margins; }

    // Page arithmetic, in layout units.
    int getRowsPerPage() const;
    int getYPageCount() const;
    int getXPageCount() const;
    // The first track column (1 on) of an X page (1 on); past the last column when the pages run out.
    int firstColumnOfXPage(int xPageNumber) const;
    // The first track column of every X page, in page order.
    std::vector<int> xPageStarts() const;
    // The ids of the columns an X page shows, left to right (0: the time column).
    std::vector<int> columnsOfXPage(int xPageNumber) const;

    // Draws pages on a printer (one device page each) or one page on the screen;
    // false when the first Y page lies past the sheet's rows.
    bool drawPages(UDrawDevice* port, int firstXPage, int xCount, int firstYPage, int yCount);
    // The print dialog, then the chosen pages.
    void print();
    // The page-setup dialog, then the page laid out again.
    void pageSetup();

    void writeSettings(FStream* stream) const;
    bool readSettings(FStream* stream);
    // Stored settings as the view takes them: a bad field takes its default.
    static int checkedPenWidth(std::uint32_t stored);
    static int checkedColumnWidth(std::int32_t stored, int fallback);

    bool drawContent(const URect& updateRect) override;
    bool drawSubviews(const URect& updateRect) override;
    bool setWindowActive(bool active) override;
    void updateClientRect() override;

protected:
    // The paper's size and the page margins (left, top, right, bottom), millimetres;
    // false when no printer answers.
    virtual bool askPrinter(float& width, float& height, float pageMargins[4]) const;

private:
    struct Device;
    struct PageCursor;

    PArrangement* getArrangement() const;
    void buildColumns();
    void applyHeaderWidths();
    void updatePageLabels();
    double printScaleFactor() const;
    double screenZoomFactor() const;
    int timeColumnWidth() const;
    bool isColumnShown(int xPageNumber, int& column, double& used, double limit) const;
    bool drawOnePage(Device& device, PageCursor& cursor, int xPageNumber, int yPageNumber);
    void drawHeader(Device& device, int xPageNumber, int yPageNumber);
    void drawCell(Device& device, const URect& cell, PTrackSheetRow* row, int column, int displayRow);
    void drawBar(Device& device, int x, int top, int bottom);
    void drawEndStroke(Device& device, const URect& cell);

    PTrackSheet sheet;
    std::int32_t penWidth { defaultPenWidth };
    UZoomValue* screenZoom { nullptr };  // retained
    UZoomValue* printScale { nullptr };  // retained
    double screenUnit { 1.0 };
    bool repeatTimeColumn { true };
    float pageWidth { fallbackPageWidth };
    float pageHeight { fallbackPageHeight };
    UScaleView* ruler { nullptr };  // not retained: the window's
    TTimeValue* thresholdValue { nullptr };  // retained
    UColumnList* columns { nullptr };
    UColumnList* headerColumns { nullptr };  // retained
    UIntValue* yPage { nullptr };
    UIntValue* xPage { nullptr };
    UView* xPageLabel { nullptr };  // not retained: the window's
    UView* yPageLabel { nullptr };
    float margins[4] { 0.0f, 0.0f, 0.0f, 0.0f };
    URect marginRect;
};

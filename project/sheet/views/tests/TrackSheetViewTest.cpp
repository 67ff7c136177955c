// The track sheet's pages: rows and columns cut into Y and X pages, the
// paper without a printer, the texts each page prints, the settings kept
// (bad fields taking their defaults), and print jobs read back from PDF
// files with poppler's pdfinfo and pdftotext.

#include "collect/FMemoryStream.h"
#include "gui/drawing/UScheme.h"
#include "gui/grid/UColumn.h"
#include "gui/grid/UColumnList.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UZoomValue.h"
#include "project/sheet/views/tests/TrackSheetFixture.h"
#include "testsupport/ReportLines.h"
#include "transport/TTimeValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using sheettest::PaperView;
using sheettest::SheetTest;

namespace {

class TrackSheetViewTest : public SheetTest {
protected:
    // A view on the root, its sheet built, with the window's zoom values.
    std::unique_ptr<PaperView, void (*)(PaperView*)> makeView(float paperHeight = 297.0f) {
        auto* view =
            new PaperView(root.get(), editContext.get(), screenZoom.get(), printScale.get(), nullptr, threshold.get());
        view->paper[1] = paperHeight;
        view->layoutPage(true);
        view->getSheet().rebuildIfDirty();
        return { view, [](PaperView* made) { made->release(); } };
    }
    double rowHeight() const { return UScheme::getCurrent()->getMetric(PTrackSheetView::rowHeightMetric); }

    FSharedHolder<UZoomValue> screenZoom { makeZoom(2.0, 7.0, 4.0) };
    FSharedHolder<UZoomValue> printScale { makeZoom(0.55, 1.7, 1.0) };
    FSharedHolder<TTimeValue> threshold { new TTimeValue(TTimeDomain::secondsDomain, false) };

private:
    static UZoomValue* makeZoom(double minimum, double maximum, double zoom) {
        auto* value = new UZoomValue(minimum, 1);
        value->setMaximumZoom(maximum);
        value->setZoom(zoom);
        return value;
    }
};

std::string settingsOf(const std::function<void(FStream&)>& write) {
    FMemoryStream stream;
    write(stream);
    return std::string(stream.getData(), static_cast<std::size_t>(stream.getLength()));
}

}  // namespace

TEST_F(TrackSheetViewTest, AnEmptySheetHasOnePageOfHeaders) {
    auto view = makeView();
    EXPECT_EQ(view->getSheet().getRowCount(), 0);
    EXPECT_EQ(view->getYPageCount(), 1);
    EXPECT_EQ(view->getXPageCount(), 1);
    EXPECT_EQ(view->getYPageValue()->getMax(), 1);
    EXPECT_EQ(view->getXPageValue()->getMax(), 1);
    EXPECT_EQ(view->columnsOfXPage(1), std::vector<int> { 0 });
}

TEST_F(TrackSheetViewTest, TenSheetRowsFitTwentyDisplayRowsAndElevenNeedTwoPages) {
    const struct {
        int rows;
        int pages;
    } cases[] { { 2, 1 }, { 10, 1 }, { 11, 2 }, { 20, 2 }, { 21, 3 } };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.rows);
        root.reset(new MRoot("Song"));
        root->setSampleRate(static_cast<float>(rate));
        root->setDocument(document.get());
        editContext.reset(new MEditContext(root.get()));
        MAudioTrackFolder* track = addTrack();
        fillRows(track, each.rows);
        auto view = makeView(paperForRows(20, rowHeight()));
        ASSERT_EQ(view->getRowsPerPage(), 20);
        ASSERT_EQ(view->getSheet().getRowCount(), each.rows);
        EXPECT_EQ(view->getYPageCount(), each.pages);
        EXPECT_EQ(view->getYPageValue()->getMax(), each.pages);
        root->setDocument(nullptr);
    }
}

TEST_F(TrackSheetViewTest, APageHoldsAtLeastTwoDisplayRows) {
    fillRows(addTrack(), 4);
    auto view = makeView(10.0f);  // no room for the header, let alone a row
    EXPECT_EQ(view->getRowsPerPage(), 2);
    EXPECT_EQ(view->getYPageCount(), 4);
}

TEST_F(TrackSheetViewTest, ColumnPagesStartWithATrackColumnWhenTheTimeColumnDoesNotRepeat) {
    for (int k = 0; k < 4; ++k) place(addTrack(), 1.0, 1.0);
    // Printable 100 mm = 400 layout units: the time column (100) and two tracks (120 each) fit.
    auto view = makeView();
    view->paper[0] = 100.0f;
    view->layoutPage(true);
    ASSERT_EQ(view->getColumns()->getColumnCount(), 5);
    EXPECT_EQ(view->getXPageCount(), 2);
    EXPECT_EQ(view->columnsOfXPage(1), (std::vector<int> { 0, 1, 2 }));
    EXPECT_EQ(view->columnsOfXPage(2), (std::vector<int> { 0, 3, 4 }));
    view->setRepeatTimeColumn(false);
    EXPECT_EQ(view->columnsOfXPage(2), (std::vector<int> { 3, 4 }));
    EXPECT_EQ(view->getXPageValue()->getMax(), 2);
    // 70 mm = 280 units: the time column and one track; without it, two tracks a page.
    view->setRepeatTimeColumn(true);
    view->paper[0] = 70.0f;
    view->layoutPage(true);
    EXPECT_EQ(view->getXPageCount(), 4);
    EXPECT_EQ(view->columnsOfXPage(2), (std::vector<int> { 0, 2 }));
    EXPECT_EQ(view->columnsOfXPage(4), (std::vector<int> { 0, 4 }));
    view->setRepeatTimeColumn(false);
    EXPECT_EQ(view->getXPageCount(), 3);
    EXPECT_EQ(view->getXPageValue()->getMax(), 3);
    EXPECT_EQ(view->columnsOfXPage(1), (std::vector<int> { 0, 1 }));
    EXPECT_EQ(view->columnsOfXPage(2), (std::vector<int> { 2, 3 }));
    EXPECT_EQ(view->columnsOfXPage(3), (std::vector<int> { 4 }));
}

TEST_F(TrackSheetViewTest, AColumnWiderThanThePaperGetsAPageOfItsOwn) {
    for (int k = 0; k < 2; ++k) place(addTrack(), 1.0, 1.0);
    auto view = makeView();
    view->paper[0] = 40.0f;  // 160 units: the time column and no track beside it
    view->layoutPage(true);
    EXPECT_EQ(view->getXPageCount(), 2);
    EXPECT_EQ(view->columnsOfXPage(1), (std::vector<int> { 0, 1 }));
    EXPECT_EQ(view->columnsOfXPage(2), (std::vector<int> { 0, 2 }));
}

TEST_F(TrackSheetViewTest, WithoutAPrinterThePageIs210By296Millimetres) {
    auto view = makeView();
    view->paper[0] = 100.0f;
    view->layoutPage(true);
    EXPECT_EQ(view->getPageWidth(), 100.0f);
    view->printerPresent = false;
    view->layoutPage(true);
    EXPECT_EQ(view->getPageWidth(), 210.0f);
    EXPECT_EQ(view->getPageHeight(), 296.0f);
    // The frame: the page at 4 pixels per millimetre with a 40-pixel border.
    EXPECT_EQ(view->getFrame().getWidth(), 210 * 4 + 80);
    EXPECT_EQ(view->getFrame().getHeight(), 296 * 4 + 80);
}

TEST_F(TrackSheetViewTest, TheProjectTextsComeFromTheDocumentAndAnEmptyTitleIsTheRootsName) {
    auto view = makeView();
    EXPECT_STREQ(view->getProjectTitle().getChars(), "Song");
    view->setProjectTitle("Night Session");
    view->setEditor("Ann");
    view->setHeading("Reel 2");
    EXPECT_STREQ(document->getProjectTitle().getChars(), "Night Session");
    EXPECT_STREQ(view->getProjectTitle().getChars(), "Night Session");
    EXPECT_STREQ(view->getEditor().getChars(), "Ann");
    EXPECT_STREQ(view->getHeading().getChars(), "Reel 2");
    view->setProjectTitle(nullptr);
    EXPECT_STREQ(view->getProjectTitle().getChars(), "Song");
    root->setDocument(nullptr);
    EXPECT_TRUE(view->getProjectTitle().isEmpty()) << "no document, no texts";
    EXPECT_TRUE(view->getEditor().isEmpty());
}

TEST_F(TrackSheetViewTest, SettingsRoundTripInTheirOrder) {
    auto view = makeView();
    view->setPenWidth(4);
    view->setRepeatTimeColumn(false);
    screenZoom->setZoom(5.5);
    printScale->setZoom(0.75);
    threshold->setTime(TTime(TTimeDomain::secondsDomain, 2.5));
    view->applyEndTimeThreshold(true);
    const std::string stored = settingsOf([&](FStream& out) { view->writeSettings(&out); });

    auto other = makeView();
    FMemoryStream in(const_cast<char*>(stored.data()), static_cast<int>(stored.size()));
    ASSERT_TRUE(other->readSettings(&in));
    EXPECT_EQ(other->getPenWidth(), 4);
    EXPECT_FALSE(other->isRepeatingTimeColumn());
    EXPECT_DOUBLE_EQ(screenZoom->getZoom(), 5.5);
    EXPECT_DOUBLE_EQ(printScale->getZoom(), 0.75);
    EXPECT_DOUBLE_EQ(other->getSheet().getEndTimeThreshold(), 2.5);
    EXPECT_TRUE(other->getSheet().getFlags() & PTrackSheet::hideShortEndsFlag);
}

TEST_F(TrackSheetViewTest, ABadStoredFieldTakesItsDefault) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::uint32_t pen;
        double zoom;
        double scale;
        std::int32_t timeWidth;
        std::int32_t trackWidth;
        double threshold;
        int wantPen;
        double wantZoom;
        double wantScale;
        int wantTime;
        int wantTrack;
        double wantThreshold;
    };
    const Case cases[] {
        { "all good", 5, 7.0, 0.55, 70, 300, 0.0, 5, 7.0, 0.55, 70, 300, 0.0 },
        { "pen 0", 0, 4.0, 1.0, 100, 120, 1.0, 2, 4.0, 1.0, 100, 120, 1.0 },
        { "pen 6", 6, 4.0, 1.0, 100, 120, 1.0, 2, 4.0, 1.0, 100, 120, 1.0 },
        { "pen far out", 0xFFFFFFFFu, 4.0, 1.0, 100, 120, 1.0, 2, 4.0, 1.0, 100, 120, 1.0 },
        { "zooms not numbers", 3, nan, infinity, 100, 120, 1.0, 3, 4.0, 1.0, 100, 120, 1.0 },
        { "zooms out of range", 3, 1.9, 1.71, 100, 120, 1.0, 3, 4.0, 1.0, 100, 120, 1.0 },
        { "widths under 70", 3, 4.0, 1.0, 69, -5, 1.0, 3, 4.0, 1.0, 100, 120, 1.0 },
        { "negative threshold", 3, 4.0, 1.0, 100, 120, -0.5, 3, 4.0, 1.0, 100, 120, 1.0 },
        { "threshold not a number", 3, 4.0, 1.0, 100, 120, nan, 3, 4.0, 1.0, 100, 120, 1.0 },
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        screenZoom->setZoom(3.0);
        printScale->setZoom(1.5);
        auto view = makeView();
        FSharedHolder<UColumnList> header(new UColumnList());
        header->addColumn(150, "Timecode", 70, 0);
        header->addColumn(150, "Tracks", 70, 0);
        view->setHeaderColumns(header.get());
        const std::string stored = settingsOf([&](FStream& out) {
            out.writeUInt32(each.pen);
            out.writeDouble(each.zoom);
            out.writeDouble(each.scale);
            out.writeBool(true);
            out.writeInt32(each.timeWidth);
            out.writeInt32(each.trackWidth);
            out.writeDouble(each.threshold);
            out.writeBool(false);
        });
        FMemoryStream in(const_cast<char*>(stored.data()), static_cast<int>(stored.size()));
        ASSERT_TRUE(view->readSettings(&in));
        EXPECT_EQ(view->getPenWidth(), each.wantPen);
        EXPECT_DOUBLE_EQ(screenZoom->getZoom(), each.wantZoom);
        EXPECT_DOUBLE_EQ(printScale->getZoom(), each.wantScale);
        EXPECT_EQ(header->findColumn(0)->getWidth(), each.wantTime);
        EXPECT_EQ(header->findColumn(1)->getWidth(), each.wantTrack);
        EXPECT_DOUBLE_EQ(threshold->getTime().getValueIn(TTimeDomain::secondsDomain), each.wantThreshold);
        view->setHeaderColumns(nullptr);
    }
}

TEST_F(TrackSheetViewTest, MissingLaterFieldsTakeTheirDefaults) {
    auto view = makeView();
    FSharedHolder<UColumnList> header(new UColumnList());
    header->addColumn(150, "Timecode", 70, 0);
    header->addColumn(150, "Tracks", 70, 0);
    view->setHeaderColumns(header.get());
    const std::string stored = settingsOf([](FStream& out) {
        out.writeUInt32(3);
        out.writeDouble(4.0);
        out.writeDouble(1.0);
        out.writeBool(true);
    });
    FMemoryStream in(const_cast<char*>(stored.data()), static_cast<int>(stored.size()));
    ASSERT_TRUE(view->readSettings(&in));
    EXPECT_EQ(view->getPenWidth(), 3);
    EXPECT_EQ(header->findColumn(0)->getWidth(), 100);
    EXPECT_EQ(header->findColumn(1)->getWidth(), 120);
    EXPECT_DOUBLE_EQ(threshold->getTime().getValueIn(TTimeDomain::secondsDomain), 1.0);
    const std::string cut = stored.substr(0, 10);
    FMemoryStream shortStream(const_cast<char*>(cut.data()), static_cast<int>(cut.size()));
    EXPECT_FALSE(view->readSettings(&shortStream)) << "the first four fields are needed";
    view->setHeaderColumns(nullptr);
}

TEST_F(TrackSheetViewTest, HeaderColumnWidthsReachTheSheetsColumns) {
    for (int k = 0; k < 2; ++k) place(addTrack(), 1.0, 1.0);
    auto view = makeView();
    FSharedHolder<UColumnList> header(new UColumnList());
    header->addColumn(100, "Timecode", 70, 0);
    header->addColumn(120, "Tracks", 70, 0);
    view->setHeaderColumns(header.get());
    header->setWidth(1, 200);
    FDependencies::getGlobal()->flushDeferred(nullptr);
    EXPECT_EQ(view->getColumns()->findColumn(1)->getWidth(), 200);
    EXPECT_EQ(view->getColumns()->findColumn(2)->getWidth(), 200);
    EXPECT_STREQ(view->getColumns()->findColumn(2)->getTitle().getChars(), "Track 2");
    view->setHeaderColumns(nullptr);
}

TEST_F(TrackSheetViewTest, ARangePastTheLastPagePrintsNothing) {
    fillRows(addTrack(), 4);
    auto view = makeView();
    ASSERT_EQ(view->getYPageCount(), 1);
    const std::string file = folder.file("past.pdf");
    FSharedHolder<UPrinter> printer(new UPrinter);
    sheettest::DialogScript run(controller, [&](UWindow* front) {
        auto* dialog = static_cast<UPrintDialog*>(front);
        dialog->setOutputPath(file.c_str());
        dialog->confirm();
    });
    ASSERT_TRUE(printer->startJob(nullptr));
    EXPECT_FALSE(view->drawPages(printer.get(), 1, 1, 2, 3));
    EXPECT_TRUE(view->drawPages(printer.get(), 1, 1, 1, 1));
    printer->endJob();
    EXPECT_EQ(testsupport::lineOf(peer("pdfinfo '" + file + "' 2>&1"), "Pages:"), "1");
}

TEST_F(TrackSheetViewTest, PeerAnEmptySheetPrintsOnePageWithItsHeaderAndNoTable) {
    auto view = makeView();
    view->setEditor("Ann");
    const std::string file = folder.file("empty.pdf");
    printToFile(view.get(), file);
    const std::string info = peer("pdfinfo '" + file + "' 2>&1");
    EXPECT_EQ(testsupport::lineOf(info, "Pages:"), "1") << info;
    EXPECT_EQ(testsupport::lineOf(info, "Page size:").substr(0, 9), "595.276 x") << info;
    const std::string text = peer("pdftotext -layout '" + file + "' - 2>&1");
    EXPECT_NE(text.find("Page 1 - 1"), std::string::npos) << text;
    EXPECT_NE(text.find("Project: Song"), std::string::npos) << text;
    EXPECT_NE(text.find("Editor: Ann"), std::string::npos) << text;
    EXPECT_EQ(text.find("Track 1"), std::string::npos) << text;
}

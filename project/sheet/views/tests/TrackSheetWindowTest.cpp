// The track sheet window: one per project, opened by the project document;
// its settings in the defaults store and the window layouts (another
// version ignored), the options panel, the page keys, the controls reaching
// the view, and a whole print of sox-made events read back with pdfinfo and
// pdftotext.

#include "collect/FMemoryStream.h"
#include "devices/PStudio.h"
#include "engine/MProject.h"
#include "gui/application/UKeyCode.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/UTextButton.h"
#include "gui/controls/UValueBox.h"
#include "gui/drawing/UScheme.h"
#include "gui/grid/UColumn.h"
#include "gui/grid/UColumnList.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/values/UIntValue.h"
#include "project/PArrangeWindow.h"
#include "project/sheet/views/PTrackSheetWindow.h"
#include "project/sheet/views/PTrackSheetWindowFactory.h"
#include "project/sheet/views/tests/TrackSheetFixture.h"
#include "testsupport/ReportLines.h"
#include "transport/TGTransport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using sheettest::SheetTest;

namespace {

class TrackSheetWindowTest : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        root->setDocument(nullptr);
        project.reset(new PArrangement(nullptr));
        projectRoot = project->getRoot();
        projectRoot->setSampleRate(static_cast<float>(rate));
    }
    void TearDown() override {
        closeAll();
        project.reset();
        SheetTest::TearDown();
        root->setDocument(document.get());  // SheetTest's own teardown ran first
    }

    PTrackSheetWindow* open() {
        auto* window = dynamic_cast<PTrackSheetWindow*>(project->openWindow(PArrangement::trackSheetKind));
        if (window) window->show();
        pump();
        return window;
    }
    void closeAll() {
        CmArray open;
        desktop->collectWindows("PTrackSheetWindow", &open);
        for (int index = 0; index < open.getCount(); ++index) static_cast<UWindow*>(open.at(index))->close();
        pump();
    }
    MAudioTrackFolder* addProjectTrack() {
        auto* track = new MAudioTrackFolder(projectRoot, PDeviceLink(), "Track");
        static_cast<MListNode*>(projectRoot->getNode())->insertEvent(track);
        return track;
    }
    void press(PTrackSheetWindow* window, std::uint8_t code) { window->keyDown(UKeyCode(0, code, 0)); }

    FSharedHolder<PStudio> studio { new PStudio };
    FSharedHolder<MProject> list { new MProject };
    TGTransport transport;
    FSharedHolder<PArrangement> project;
    MRoot* projectRoot { nullptr };
};

std::string settingsBytes(PTrackSheetWindow* window) {
    FMemoryStream stream;
    window->writeSettings(&stream);
    return std::string(stream.getData(), static_cast<std::size_t>(stream.getLength()));
}

}  // namespace

TEST_F(TrackSheetWindowTest, OneWindowPerProjectTitledWithTheProjectsName) {
    PTrackSheetWindow* window = open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getRoot(), projectRoot);
    EXPECT_EQ(project->openWindow(PArrangement::trackSheetKind), window) << "the open one comes to the front";
    CmArray windows;
    desktop->collectWindows("PTrackSheetWindow", &windows);
    EXPECT_EQ(windows.getCount(), 1);
    EXPECT_EQ(window->getTitle().getChars(),
              std::string("Track Sheet of Project - ") + projectRoot->getName()->getChars());
    for (const char* kind : { "PTrackSheetWindow", "UDocWindow", "UWindow", "UView", "FShared", "CmObject" })
        EXPECT_TRUE(window->isKindOf(kind)) << kind;
    EXPECT_EQ(desktop->findWindow("PTrackSheetWindow", projectRoot), window);
}

TEST_F(TrackSheetWindowTest, StoredSettingsOfAnotherVersionAreIgnored) {
    PTrackSheetWindow* window = open();
    ASSERT_NE(window, nullptr);
    PTrackSheetView* view = window->getView();
    const std::string defaults = settingsBytes(window);
    for (const std::int16_t version : { 1, 3 }) {
        SCOPED_TRACE(version);
        FMemoryStream stream;
        stream.writeInt16(version);
        stream.writeUInt32(5);
        stream.writeDouble(6.0);
        stream.writeDouble(1.5);
        stream.writeBool(false);
        stream.writeInt32(200);
        stream.writeInt32(200);
        stream.writeDouble(3.0);
        stream.writeBool(true);
        stream.writeInt32(1);
        stream.rewind();
        EXPECT_FALSE(window->readSettings(&stream));
        EXPECT_EQ(settingsBytes(window), defaults);
        EXPECT_EQ(view->getPenWidth(), 2);
        EXPECT_TRUE(view->isRepeatingTimeColumn());
        EXPECT_FALSE(window->isExpanded());
        EXPECT_EQ(window->getHeaderColumns()->findColumn(0)->getWidth(), 100);
        EXPECT_EQ(window->getHeaderColumns()->findColumn(1)->getWidth(), 120);
        EXPECT_DOUBLE_EQ(view->getSheet().getEndTimeThreshold(), 1.0);
        EXPECT_FALSE(view->getSheet().getFlags() & PTrackSheet::hideShortEndsFlag);
    }
}

TEST_F(TrackSheetWindowTest, SettingsOfVersionTwoSetTheViewAndTheControls) {
    PTrackSheetWindow* window = open();
    ASSERT_NE(window, nullptr);
    FMemoryStream stream;
    stream.writeInt16(2);
    stream.writeUInt32(4);
    stream.writeDouble(6.0);
    stream.writeDouble(1.5);
    stream.writeBool(false);
    stream.writeInt32(90);
    stream.writeInt32(200);
    stream.writeDouble(3.0);
    stream.writeBool(true);
    stream.writeInt32(1);
    stream.rewind();
    ASSERT_TRUE(window->readSettings(&stream));
    FDependencies::getGlobal()->flushDeferred(nullptr);
    EXPECT_EQ(window->getPenWidthBox()->getValueObject()->getValue(), 4);
    EXPECT_EQ(window->getRepeatBox()->getValueObject()->getValue(), 0);
    EXPECT_EQ(window->getHideBox()->getValueObject()->getValue(), 1);
    EXPECT_TRUE(window->isExpanded());
    EXPECT_STREQ(window->getMoreButton()->getTitle().getChars(), "Less...");
    EXPECT_EQ(window->getHeaderColumns()->findColumn(1)->getWidth(), 200);
    EXPECT_EQ(settingsBytes(window).substr(0, 2), std::string("\x02\x00", 2)) << "version 2 first";
}

TEST_F(TrackSheetWindowTest, TheExpandedPanelComesBackAfterClosingAndReopening) {
    PTrackSheetWindow* window = open();
    ASSERT_NE(window, nullptr);
    const int collapsed = window->getOptionsPanel()->getHeight();
    window->toggleOptions();
    EXPECT_GT(window->getOptionsPanel()->getHeight(), collapsed);
    window->close();
    pump();
    PTrackSheetWindow* reopened = open();
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(reopened->isExpanded());
    EXPECT_GT(reopened->getOptionsPanel()->getHeight(), collapsed);
    reopened->toggleOptions();
    EXPECT_EQ(reopened->getOptionsPanel()->getHeight(), collapsed);
    EXPECT_STREQ(reopened->getMoreButton()->getTitle().getChars(), "More...");
}

TEST_F(TrackSheetWindowTest, PageKeysStepWithinThePages) {
    MAudioTrackFolder* track = addProjectTrack();
    for (int k = 0; k < 80; ++k) place(track, 1.0 + 2.0 * k, 1.0);
    PTrackSheetWindow* window = open();
    ASSERT_NE(window, nullptr);
    PTrackSheetView* view = window->getView();
    view->getSheet().rebuildIfDirty();
    FDependencies::getGlobal()->flushDeferred(nullptr);
    const int pages = view->getYPageCount();
    ASSERT_GT(pages, 1);
    UIntValue* yPage = view->getYPageValue();
    press(window, UKeyCode::codePageUp);
    EXPECT_EQ(yPage->getValue(), 1);
    for (int step = 0; step < pages + 2; ++step) press(window, UKeyCode::codePageDown);
    EXPECT_EQ(yPage->getValue(), pages) << "Page Down on the last page stays";
    press(window, UKeyCode::codeRight);
    EXPECT_EQ(view->getXPageValue()->getValue(), 1) << "one column page only";
    char title[32];
    std::snprintf(title, sizeof title, "Y Page (%d)", pages);
    CmArray boxes;
    window->collectSubviewsOfClass("UValueBox", &boxes);
    bool labelled = false;
    for (int index = 0; index < boxes.getCount(); ++index)
        labelled = labelled || static_cast<UView*>(boxes.at(index))->getTitle() == title;
    EXPECT_TRUE(labelled) << title;
}

TEST_F(TrackSheetWindowTest, TheProjectFieldEmptiedPrintsTheRootsName) {
    PTrackSheetWindow* window = open();
    ASSERT_NE(window, nullptr);
    PTrackSheetView* view = window->getView();
    view->setProjectTitle("Title");
    EXPECT_STREQ(view->getProjectTitle().getChars(), "Title");
    CmArray edits;
    window->collectSubviewsOfClass("UTextEdit", &edits);
    UValue* projectValue = nullptr;
    for (int index = 0; index < edits.getCount(); ++index) {
        UValue* value = static_cast<UControl*>(edits.at(index))->getValueObject();
        if (value->getTag() == PTrackSheetWindow::projectTag) projectValue = value;
    }
    ASSERT_NE(projectValue, nullptr);
    projectValue->fromString("");
    window->update(projectValue, UValue::valueChanged);
    EXPECT_TRUE(project->getProjectTitle().isEmpty());
    EXPECT_STREQ(view->getProjectTitle().getChars(), projectRoot->getName()->getChars());
}

TEST_F(TrackSheetWindowTest, TheLayoutKeepsTheWindowWithItsSettings) {
    PTrackSheetWindow* window = open();
    ASSERT_NE(window, nullptr);
    window->getView()->setPenWidth(5);
    UWindowManager* manager = UWindowManager::getInstance();
    ASSERT_NE(manager, nullptr);
    UWindowFactory* registered = manager->findFactoryByName("PTrackSheetWindow");
    ASSERT_NE(registered, nullptr);
    UWindowFactory& factory = *registered;
    CmText key;
    EXPECT_TRUE(factory.describeWindow(window, key));
    EXPECT_STREQ(key.getChars(), "PTrackSheetWindow");
    EXPECT_TRUE(factory.isInScope(window, projectRoot));
    EXPECT_FALSE(factory.isInScope(window, root.get()));
    FMemoryStream state;
    ASSERT_TRUE(factory.saveWindow(window, &state, projectRoot));
    EXPECT_FALSE(factory.saveWindow(window, &state, root.get()));
    window->close();
    pump();
    UWindow* made = factory.createWindow(projectRoot);
    auto* reopened = dynamic_cast<PTrackSheetWindow*>(made);
    ASSERT_NE(reopened, nullptr);
    reopened->getView()->setPenWidth(1);
    state.rewind();
    ASSERT_TRUE(reopened->restoreGeometry(&state));
    EXPECT_EQ(reopened->getView()->getPenWidth(), 5);
}

// Events as long as sox-made files say, printed on 2 x 2 pages.
TEST_F(TrackSheetWindowTest, PeerAPrintShowsPagesHeadersTracksAndTheEventsTimes) {
    const std::string first = folder.file("first.wav");
    const std::string second = folder.file("second.wav");
    peer("timeout 20 sox -n -r 44100 -c 1 '" + first + "' synth 1.5 sine 440");
    peer("timeout 20 sox -n -r 44100 -c 1 '" + second + "' synth 2.25 sine 330");
    const double firstLength = std::atof(peer("timeout 20 soxi -D '" + first + "'").c_str());
    const double secondLength = std::atof(peer("timeout 20 soxi -D '" + second + "'").c_str());
    ASSERT_DOUBLE_EQ(firstLength, 1.5);
    ASSERT_DOUBLE_EQ(secondLength, 2.25);
    MAudioTrackFolder* one = addProjectTrack();
    MAudioTrackFolder* two = addProjectTrack();
    for (int k = 0; k < 40; ++k) place(one, 10.0 * k, firstLength);
    place(two, 3.0, secondLength);
    for (int k = 0; k < 3; ++k) place(addProjectTrack(), 1.0, 1.0);
    project->setEditor("Ann");

    PTrackSheetWindow* window = open();
    ASSERT_NE(window, nullptr);
    PTrackSheetView* view = window->getView();
    view->getSheet().rebuildIfDirty();
    FDependencies::getGlobal()->flushDeferred(nullptr);
    // Wide columns: two tracks a page on A4.
    window->getHeaderColumns()->setWidth(1, 300);
    FDependencies::getGlobal()->flushDeferred(nullptr);
    const int yPages = view->getYPageCount();
    const int xPages = view->getXPageCount();
    ASSERT_EQ(xPages, 3);
    const std::string file = folder.file("sheet.pdf");
    printToFile(view, file);
    const std::string info = peer("timeout 20 pdfinfo '" + file + "' 2>&1");
    EXPECT_EQ(testsupport::lineOf(info, "Pages:"), std::to_string(yPages * xPages)) << info;
    EXPECT_NE(testsupport::lineOf(info, "Page size:").find("595.276 x 841.89"), std::string::npos) << info;
    const std::string text = peer("timeout 20 pdftotext -layout '" + file + "' - 2>&1");
    for (const char* expected : { "Page 1 - 1", "Page 1 - 2", "Project: ", "Editor: Ann", "Track 1", "Track 2" })
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // The sox-made lengths' ends in the project's seconds format: 0 + 1.5 s and 3 + 2.25 s.
    for (const char* time : { "00:00:01.500", "00:00:03.000", "00:00:05.250" })
        EXPECT_NE(text.find(time), std::string::npos) << time;
    // Each row's text as the sheet writes it.
    for (const double seconds : { 3.0, 3.0 + secondLength, 10.0 + firstLength }) {
        bool found = false;
        for (const auto& row : view->getSheet().getRows())
            if (std::abs(row->getSeconds() - seconds) < 1e-9) {
                found = true;
                EXPECT_NE(text.find(row->getTimeText().getChars()), std::string::npos) << row->getTimeText().getChars();
            }
        EXPECT_TRUE(found) << seconds;
    }
}

// Owned by the project window, the sheet's window closes with it.
TEST_F(TrackSheetWindowTest, TheProjectWindowOpensTheSheetAndKeepsItAsItsOwn) {
    PArrangeWindow* arrange = PArrangeWindow::forDocument(project.get(), nullptr);
    ASSERT_NE(arrange, nullptr);
    UWindow* sheet = arrange->openWindowOfKind(PArrangeWindow::trackSheetKind, true);
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isKindOf("PTrackSheetWindow"));
    EXPECT_EQ(sheet->getOwnerWindow(), arrange);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(arrange->openWindowOfKind(PArrangeWindow::trackSheetKind, true), sheet);
    CmArray open;
    desktop->collectWindows("PTrackSheetWindow", &open);
    EXPECT_EQ(open.getCount(), 1);
}

// On the screen: the page shows the table's grid only when the sheet has rows.
TEST_F(TrackSheetWindowTest, TheScreenPageDrawsTheTableOnlyForRows) {
    for (const bool rows : { false, true }) {
        SCOPED_TRACE(rows);
        if (rows) place(addProjectTrack(), 1.0, 1.0);
        PTrackSheetWindow* window = open();
        ASSERT_NE(window, nullptr);
        PTrackSheetView* view = window->getView();
        // The smallest zoom brings the table's top into the window as it opens.
        FMemoryStream stream;
        stream.writeInt16(2);
        stream.writeUInt32(2);
        stream.writeDouble(2.0);
        stream.writeDouble(1.0);
        stream.writeBool(true);
        stream.rewind();
        ASSERT_TRUE(window->readSettings(&stream));
        view->getSheet().rebuildIfDirty();
        FDependencies::getGlobal()->flushDeferred(nullptr);
        view->refresh();
        pump();
        // At half a pixel per layout unit the time column is 50 pixels wide; the table starts
        // 28 header units (1.2 screen units each) down, and its rows are 8 pixels high. The
        // track column's left edge is a grid line down to the last row, the time column's
        // name line beside it is blank.
        const double unit = 2.0 * 0.25;
        const int tableTop = static_cast<int>(28 * 1.2 * unit);
        const int rowHeight =
            static_cast<int>(UScheme::getCurrent()->getMetric(PTrackSheetView::rowHeightMetric) * unit);
        const int nameLine = tableTop + 2 * rowHeight + rowHeight / 2;
        UPoint edge(50, nameLine);
        view->localToWindow(edge);
        UPoint blank(45, nameLine);
        view->localToWindow(blank);
        const std::uint32_t page = clientPixelAt(window, blank.x, blank.y);
        const std::uint32_t line = clientPixelAt(window, edge.x, edge.y);
        if (rows) {
            EXPECT_NE(line, page) << "the track column's grid line";
        } else {
            EXPECT_EQ(line, page) << "no table without rows";
        }
        window->close();
        pump();
    }
}

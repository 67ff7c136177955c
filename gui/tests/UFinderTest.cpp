#include "testsupport/gui/WindowFixture.h"

#include "collect/CmString.h"
#include "collect/FSharedHolder.h"
#include "gui/application/UKeyCode.h"
#include "gui/application/UTimer.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/UTextButton.h"
#include "gui/grid/UMatrixClient.h"
#include "gui/grid/UMatrixView.h"
#include "gui/values/UValue.h"
#include "gui/windows/CmFileNameFilter.h"
#include "gui/windows/CmFileTypeFilter.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UFileFinder.h"
#include "gui/windows/UFileFinderDef.h"
#include "gui/windows/UFinderDialog.h"
#include "gui/windows/UFinderView.h"
#include "gui/windows/UFinderWindow.h"
#include "gui/windows/UWindowPlane.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

using testsupport::TemporaryFolder;

namespace {

// A search that never ends by itself: a new candidate every five milliseconds until stopped,
// as fast as a search of a disk finds its files, and slow enough for a GUI thread under a
// thread checker to draw each one and still reach its timer.
class EndlessFinder : public UFinder {
public:
    explicit EndlessFinder(CmObjectFilter* criterion) { addCriterion(criterion); }
    CmObject* nextCandidate() override {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        candidate.setName(("take" + std::to_string(++count) + ".wav").c_str());
        return &candidate;
    }
    bool addResult(CmObject* object) override { return adoptResult(new FNPath(*static_cast<FNPath*>(object))); }
    bool getResultText(CmObject* object, CmText& text) override {
        text = static_cast<FNPath*>(object)->getNameText();
        return true;
    }

private:
    FNPath candidate { "/takes/take.wav", FNPath::fileKind };
    int count { 0 };
};

// Steps run one per timer tick inside the dialog's modal loop; a step that
// answers false is tried again at the next tick.
class DialogSteps : public CmObject {
public:
    DialogSteps(UController* controller, std::vector<std::function<bool(UFinderDialog*)>> steps)
        : controller(controller), steps(std::move(steps)) {
        timer = controller->createTimer(this, 0, 10);
    }
    ~DialogSteps() override { controller->destroyTimer(timer); }
    int handleMessage(FMessage*) override {
        auto* dialog = dynamic_cast<UFinderDialog*>(UDesktop::get()->getModalPlane()->getFrontWindow());
        if (dialog == nullptr || next >= steps.size()) return 1;
        if (steps[next](dialog)) ++next;
        return 1;
    }
    std::size_t next { 0 };

private:
    UController* controller { nullptr };
    UTimer* timer { nullptr };
    std::vector<std::function<bool(UFinderDialog*)>> steps;
};

void make(const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    testsupport::writeFile(path, "1");
}

void press(UTextButton* button) {
    button->getValueObject()->userSetValue(button->getValueObject()->getMax());
}

std::set<std::string> lines(const std::string& text) {
    std::set<std::string> found;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) found.insert(line);
    return found;
}

std::set<std::string> resultsOf(const UFinder& finder) {
    std::set<std::string> found;
    for (int index = 0; index < finder.getResultCount(); ++index) {
        FSharedHolder<CmObject> result(finder.copyResultAt(index));
        found.insert(static_cast<FNPath*>(result.get())->fullPath().getChars());
    }
    return found;
}

}  // namespace

TEST(UFileFinderDef, SizeTexts) {
    struct Case {
        std::int64_t bytes;
        const char* text;
    };
    const Case cases[] = {
        { 0, "0 Bytes" },
        { 1024, "1024 Bytes" },
        { 1025, "1 KB" },
        { 1048576, "1024 KB" },
        { 1049600, "1.00 MB" },
        { 1572864, "1.50 MB" },
        { 5368709120LL, "5120.00 MB" },
    };
    for (const Case& item : cases) {
        CmText text;
        UFileFinderDef::formatSize(item.bytes, text);
        EXPECT_EQ(std::string(text.getChars()), item.text) << item.bytes;
    }
}

TEST(CmFileNameFilter, PatternComesFromTheNameText) {
    struct Case {
        const char* text;
        bool caseSensitive;
        const char* name;
        std::int16_t kind;
        bool matches;
    };
    const Case cases[] = {
        { "Take.wav", false, "Take.wav", FNPath::fileKind, true },
        { "Take.wav", false, "Take.wav.bak", FNPath::fileKind, true },
        { "Take.wav", false, "Old take.WAV", FNPath::fileKind, true },
        { "Take.wav", true, "Old take.WAV", FNPath::fileKind, false },
        { "Take.wav", false, "Take.wav", FNPath::shortcutKind, false },
        { "Take", false, "Takes", FNPath::folderKind, true },
        { "", false, "anything", FNPath::fileKind, true },
        { "", false, "folder", FNPath::folderKind, true },
        { "*.wav", false, "a.wav", FNPath::fileKind, false },
    };
    for (const Case& item : cases) {
        FSharedHolder<CmFileNameFilter> filter(new CmFileNameFilter(item.text));
        filter->setCaseSensitive(item.caseSensitive);
        filter->setSearching(nullptr, false);
        FNPath path(("/media/" + std::string(item.name)).c_str(), item.kind);
        EXPECT_EQ(filter->matches(&path), item.matches) << item.text << " / " << item.name;
        CmString other("Take.wav");
        EXPECT_FALSE(filter->matches(&other));
    }
    FSharedHolder<CmFileNameFilter> filter(new CmFileNameFilter("abc"));
    filter->setSearching(nullptr, false);
    EXPECT_EQ(filter->getExpression().getPattern(), "*abc*");
}

TEST(UFileFinder, PeerResultsEqualFindByName) {
    FNFileSystem files;
    TemporaryFolder root;
    for (const char* file : { "abc.wav", "x/Abc.aif", "x/y/zabcz", "x/y/z/deep/abcd.txt", "other.wav", "x/ABC" })
        make(root.file(file));
    std::filesystem::create_directories(root.file("abc folder/empty"));
    std::filesystem::create_symlink(root.getPath(), root.file("x/y/abc loop"));
    struct Case {
        const char* text;
        bool caseSensitive;
        const char* findTest;
    };
    const Case cases[] = { { "abc", true, "-name '*abc*'" }, { "abc", false, "-iname '*abc*'" }, { "", false, "" } };
    for (const Case& item : cases) {
        FSharedHolder<CmFileNameFilter> filter(new CmFileNameFilter(item.text));
        filter->setCaseSensitive(item.caseSensitive);
        FSharedHolder<FNPath> base(new FNPath(root.getPath().c_str(), FNPath::folderKind));
        filter->setBaseFolder(base.get());
        FSharedHolder<UFileFinder> finder(new UFileFinder(filter.get()));
        filter->setSearching(nullptr, false);
        finder->search(filter.get(), nullptr);
        const std::string found =
            testsupport::runCommand("find " + root.getPath() + " -mindepth 1 " + item.findTest + " ! -type l");
        EXPECT_EQ(resultsOf(*finder), lines(found)) << item.findTest;
    }
}

// The finder's stop flag and result list are shared between the search
// thread and the thread that shows the results.
TEST(UFinderThreads, StopEndsASearchWhileResultsAreRead) {
    FSharedHolder<CmFileNameFilter> filter(new CmFileNameFilter("take"));
    filter->setSearching(nullptr, false);
    FSharedHolder<EndlessFinder> finder(new EndlessFinder(filter.get()));
    finder->setThreaded(true);
    finder->clearResults();
    std::atomic<bool> ended { false };
    std::thread search([&] {
        finder->search(filter.get(), nullptr);
        ended = true;
    });
    int seen = 0;
    while (seen < 20) {
        seen = finder->getResultCount();
        if (seen > 0) FSharedHolder<CmObject>(finder->copyResultAt(seen - 1));
        std::this_thread::yield();
    }
    finder->requestStop();
    search.join();
    EXPECT_TRUE(ended);
    EXPECT_GE(finder->getResultCount(), 20);
}

// The view clears the flag before it starts the search thread; a stop pressed
// before the thread reaches the search loop ends it after one candidate.
TEST(UFinderThreads, AStopAskedBeforeAThreadedSearchBeginsIsKept) {
    FSharedHolder<CmFileNameFilter> filter(new CmFileNameFilter("take"));
    filter->setSearching(nullptr, false);
    FSharedHolder<EndlessFinder> finder(new EndlessFinder(filter.get()));
    finder->setThreaded(true);
    finder->clearResults();
    finder->clearStop();
    finder->requestStop();
    std::thread search([&] { finder->search(filter.get(), nullptr); });
    search.join();
    EXPECT_EQ(finder->getResultCount(), 1);
}

namespace {

class UFinderDialogTest : public WindowTest { };

}  // namespace

TEST_F(UFinderDialogTest, CriteriaMenuOnlyForSeveralCriteria) {
    FSharedHolder<UFileFinder> single(UFileFinder::withName("Take"));
    auto* one = new UFinderView(URect(0, 0, 500, 300), single.get(), 0);
    EXPECT_EQ(one->getCriteriaMenu(), nullptr);
    EXPECT_NE(one->getCurrentCriterionView(), nullptr);
    EXPECT_TRUE(one->getStopButton()->isDisabled());
    one->release();

    FSharedHolder<UFileFinder> both(UFileFinder::withName("Take"));
    FSharedHolder<CmFileTypeFilter> byType(new CmFileTypeFilter(std::vector<const FFileType*> {}));
    both->addCriterion(byType.get());
    auto* two = new UFinderView(URect(0, 0, 500, 300), both.get(), 0);
    ASSERT_NE(two->getCriteriaMenu(), nullptr);
    UView* nameView = two->getCurrentCriterionView();
    EXPECT_NE(nameView, nullptr);
    two->getCriteriaMenu()->getValueObject()->userSetValue(1);
    EXPECT_EQ(two->getCurrentCriterion(), byType.get());
    EXPECT_EQ(two->getCurrentCriterionView(), nullptr) << "the type criterion has no editing view";
    two->getCriteriaMenu()->getValueObject()->userSetValue(0);
    EXPECT_EQ(two->getCurrentCriterionView(), nameView);
    two->release();
}

TEST_F(UFinderDialogTest, AcceptWaitsForTheFirstHit) {
    FNFileSystem files;
    TemporaryFolder root;
    make(root.file("sub/Take.wav"));
    FSharedHolder<CmFileNameFilter> filter(new CmFileNameFilter("Take"));
    FSharedHolder<FNPath> base(new FNPath(root.getPath().c_str(), FNPath::folderKind));
    filter->setBaseFolder(base.get());
    FSharedHolder<UFileFinder> finder(new UFileFinder(filter.get()));
    bool disabledBefore = false;
    bool stayedOpen = false;
    DialogSteps steps(controller, {
                                      [&](UFinderDialog* dialog) {
                                          disabledBefore = dialog->getAcceptButton()->isDisabled();
                                          press(dialog->getAcceptButton());
                                          stayedOpen = true;
                                          return true;
                                      },
                                      [&](UFinderDialog* dialog) {
                                          dialog->getFinderView()->pressStart();
                                          return true;
                                      },
                                      [&](UFinderDialog* dialog) {
                                          if (dialog->getAcceptButton()->isDisabled()) return false;
                                          dialog->getFinderView()->getResultGrid()->selectRow(0);
                                          press(dialog->getAcceptButton());
                                          return true;
                                      },
                                  });
    FSharedHolder<CmObject> accepted(finder->runDialog("Search for File", UFinderView::withStatusLine));
    EXPECT_TRUE(disabledBefore);
    EXPECT_TRUE(stayedOpen);
    ASSERT_TRUE(accepted);
    EXPECT_EQ(std::string(static_cast<FNPath*>(accepted.get())->fullPath().getChars()), root.file("sub/Take.wav"));
}

TEST_F(UFinderDialogTest, CloseDuringAThreadedSearchStopsItAndAnswersNothing) {
    FSharedHolder<CmFileNameFilter> filter(new CmFileNameFilter("take"));
    FSharedHolder<EndlessFinder> finder(new EndlessFinder(filter.get()));
    bool wasRunning = false;
    bool closableWhileRunning = true;
    DialogSteps steps(controller, {
                                      [&](UFinderDialog* dialog) {
                                          dialog->getFinderView()->pressStart();
                                          return true;
                                      },
                                      [&](UFinderDialog* dialog) {
                                          if (finder->getResultCount() < 5) return false;
                                          wasRunning = dialog->getFinderView()->isRunning();
                                          closableWhileRunning = dialog->canClose();
                                          press(dialog->getCloseButton());
                                          return true;
                                      },
                                  });
    FSharedHolder<CmObject> accepted(finder->runDialog("Search for File", UFinderView::threadedSearch));
    EXPECT_TRUE(wasRunning);
    EXPECT_FALSE(closableWhileRunning);
    EXPECT_FALSE(accepted);
    EXPECT_EQ(finder->getResultCount(), 0);
    EXPECT_TRUE(finder->isStopRequested());
}

TEST_F(UFinderDialogTest, ReturnInAFinderWindowStartsOnlyAnIdleSearch) {
    FSharedHolder<CmFileNameFilter> filter(new CmFileNameFilter("take"));
    FSharedHolder<EndlessFinder> finder(new EndlessFinder(filter.get()));
    auto* window = static_cast<UFinderWindow*>(finder->openWindow("Find", UFinderView::threadedSearch));
    ASSERT_NE(window, nullptr);
    UFinderView* view = window->getFinderView();
    const UKeyCode returnKey('\r', UKeyCode::codeReturn, 0);
    EXPECT_TRUE(window->keyDown(returnKey));
    EXPECT_TRUE(view->isRunning());
    EXPECT_TRUE(view->getStartButton()->isDisabled());
    EXPECT_TRUE(window->keyDown(returnKey)) << "Return is taken, and nothing starts twice";
    press(view->getStopButton());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (view->isRunning() && std::chrono::steady_clock::now() < deadline) {
        pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(view->isRunning());
    EXPECT_FALSE(view->getStartButton()->isDisabled());
    window->close();
}

TEST_F(UFinderDialogTest, FinderWindowReopensWhereItWasClosed) {
    FSharedHolder<UFileFinder> finder(UFileFinder::withName("Take"));
    auto* first = static_cast<UFinderWindow*>(finder->openWindow("Find", 0));
    ASSERT_NE(first, nullptr);
    first->setSize(UPoint(600, 420));
    first->setLocation(UPoint(40, 60));
    UPoint size;
    first->getSize(size);
    first->close();
    auto* second = static_cast<UFinderWindow*>(finder->openWindow("Find", 0));
    UPoint reopenedSize;
    UPoint reopenedPlace;
    second->getSize(reopenedSize);
    second->getLocation(reopenedPlace);
    EXPECT_EQ(reopenedSize, size);
    EXPECT_EQ(reopenedPlace, UPoint(40, 60));
    EXPECT_TRUE(second->getState() & UWindow::ShownOnce) << "the window is placed before it is shown";
    second->close();
    FSharedHolder<UFileFinder> without(new UFileFinder);
    EXPECT_EQ(without->openWindow("Find", 0), nullptr);
}

// The drag style of a finder's grid is a bit of its own: a grid whose results may be dragged
// out still selects rows by dragging over them, and only a plain click selects one row alone.
TEST_F(UFinderDialogTest, DraggableResultsStillSelectRowsByDragging) {
    FSharedHolder<CmFileNameFilter> filter(new CmFileNameFilter("take"));
    FSharedHolder<EndlessFinder> finder(new EndlessFinder(filter.get()));
    for (const char* name : { "/takes/a.wav", "/takes/b.wav", "/takes/c.wav", "/takes/d.wav" })
        finder->addResult(FSharedHolder<FNPath>(new FNPath(name, FNPath::fileKind)).get());
    TestWindow* window = openWindow(URect(100, 100, 700, 500));
    auto* view = new UFinderView(URect(0, 0, 600, 400), finder.get(),
                                 UFinderView::draggableResults | UFinderView::multipleSelection);
    window->addSubview(view);
    view->refreshRows();
    pump();
    UMatrixView* grid = view->getResultGrid();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->getRowCount(), 4);
    EXPECT_TRUE(grid->getStyle() & UFinderView::dragStyle);
    const auto rowPoint = [&](int row) {
        URect cell;
        grid->getCellRect(0, row, cell);
        UPoint point(cell.left + 20, (cell.top + cell.bottom) / 2);
        grid->getCellArea()->localToScreen(point);
        return win::Point { point.x, point.y };
    };
    backend->moveMouse(rowPoint(0));
    backend->pressButton(win::MouseButton::left);
    backend->moveMouse(rowPoint(1), 20 * ms);
    backend->moveMouse(rowPoint(2), 40 * ms);
    backend->releaseButton(win::MouseButton::left, 60 * ms);
    runFor(100 * ms);
    std::vector<int> selected;
    for (int row = 0; row < grid->getRowCount(); ++row)
        if (grid->isRowSelected(row)) selected.push_back(row);
    EXPECT_EQ(selected, (std::vector<int> { 0, 1, 2 })) << "dragging over rows selects them";
    window->close();
}

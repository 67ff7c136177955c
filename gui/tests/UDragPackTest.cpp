// Drags of this program on the headless backend (the drag loop, the drop
// targets, the one-axis constraint, move or copy, feedback, auto-scroll,
// cancelling) and drops from other programs (files and text).

#include "testsupport/gui/WindowFixture.h"

#include "gui/dragdrop/UConverter.h"
#include "gui/dragdrop/UDataPackage.h"
#include "gui/dragdrop/UDragDropSource.h"
#include "gui/dragdrop/UDragFeedback.h"
#include "gui/dragdrop/UDragPack.h"
#include "gui/dragdrop/UDropTarget.h"
#include "gui/dragdrop/UObjectFilter.h"
#include "gui/views/UScrollView.h"

#include "collect/CmString.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "gui/windows/UWindowPlane.h"
#include "platform/win/CursorShape.h"
#include "platform/win/Keys.h"
#include "platform/win/Metrics.h"
#include "storage/FNPath.h"
#include "testsupport/FileContents.h"
#include "testsupport/TemporaryFolder.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using testsupport::TemporaryFolder;
using testsupport::writeFile;

namespace {

int shownCursor(const win::HeadlessBackend* backend) {
    const win::CursorShape* cursor = backend->getCursor();
    return cursor ? cursor->systemCursor : -1;
}

// A view that starts a drag of a text when pressed and moved, and answers
// drags over it as told, noting what it sees.
class DragView : public UView {
public:
    DragView(const URect& frame, const char* name, Journal* journal, win::HeadlessBackend* backend)
        : UView(frame, name), journal(journal), backend(backend) { }

    bool mouseDown(const UPoint& point) override {
        if (!UController::get()->waitForDragStart()) return true;
        auto* text = new CmString("dragged text");
        auto* pack = new UDragPack(text, this, dragOptions);
        text->release();
        pack->setDragRect(URect(point.x - 5, point.y - 5, point.x + 15, point.y + 15));
        dragResult = pack->doDragDrop();
        pack->release();
        note("ended");
        return true;
    }
    bool dragEnter(const UPoint&, UDragPack* pack) override {
        note("enter");
        if (onEnter) onEnter(pack);
        return acceptEnter;
    }
    bool dragOver(const UPoint& point, UDragPack*) override {
        overPoints.push_back(point);
        return acceptOver;
    }
    bool dragLeave(const UPoint&, UDragPack* pack) override {
        note("leave");
        if (!dropped) seenEffect = effectOf(pack);
        return true;
    }
    int drop(const UPoint& point, UDragPack* pack) override {
        note("drop");
        dropped = true;
        dropPoint = point;
        seenEffect = effectOf(pack);
        seenCursor = shownCursor(backend);
        if (onDrop) onDrop(pack);
        return dropAnswer;
    }

    int dragOptions { 0 };
    int dragResult { -1 };
    bool acceptEnter { true };
    bool acceptOver { true };
    int dropAnswer { UDragPack::resultCopied };
    bool dropped { false };
    UPoint dropPoint;
    int seenEffect { -1 };
    int seenCursor { -1 };
    std::vector<UPoint> overPoints;
    std::function<void(UDragPack*)> onEnter;
    std::function<void(UDragPack*)> onDrop;

private:
    static int effectOf(UDragPack* pack) { return pack->getDropSource() ? pack->getDropSource()->getEffect() : -1; }
    void note(const char* event) { journal->push_back(std::string(getTitle().getChars()) + ":" + event); }

    Journal* journal { nullptr };
    win::HeadlessBackend* backend { nullptr };
};

// Feedback that notes its calls; the pack deletes it.
class NotingFeedback : public UDragFeedback {
public:
    explicit NotingFeedback(Journal* journal) : journal(journal) { }
    ~NotingFeedback() override { journal->push_back("feedback:deleted"); }
    void show(UDragPack*, UView*) override { journal->push_back("feedback:show"); }
    void hide(UDragPack*, UView*) override { journal->push_back("feedback:hide"); }
    void move(UDragPack*, UView*, const UPoint&) override { journal->push_back("feedback:move"); }

private:
    Journal* journal { nullptr };
};

class DragTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        FInitializer::runInitializers();
        controller->setDragDelay(0);
    }

    TestWindow* openDropWindow(const URect& frame) {
        TestWindow* window = openWindow(frame);
        UDropTarget::registerDragDrop(window->getHandle(), UDropTarget::createDropTarget(window));
        return window;
    }

    DragView* addView(UView* parent, const URect& frame, const char* name) {
        auto* view = new DragView(frame, name, &journal, backend);
        parent->addSubview(view);
        return view;
    }

    static UPoint onScreen(const UView* view, UPoint local) {
        view->localToScreen(local);
        return local;
    }

    // Presses at the first point, moves through the others 10 ms apart,
    // lets go and runs the loop until all of it is handled.
    void dragAlong(const std::vector<UPoint>& points) {
        backend->moveMouse({ points[0].x, points[0].y });
        backend->pressButton(win::MouseButton::left, ms);
        std::int64_t at = ms;
        for (std::size_t i = 1; i < points.size(); ++i) {
            at += 10 * ms;
            backend->moveMouse({ points[i].x, points[i].y }, at);
        }
        backend->releaseButton(win::MouseButton::left, at + 10 * ms);
        runFor(at + 100 * ms);
    }
};

using AxisCase = std::tuple<int, bool, std::vector<UPoint>>;

}  // namespace

TEST_F(DragTest, OverItsSourceADragKeepsToTheAxisTheMouseFirstTookWhileControlIsHeld) {
    TestWindow* window = openDropWindow(URect(100, 100, 500, 400));
    DragView* source = addView(window, URect(0, 0, 300, 250), "source");
    source->dragOptions = UDragPack::optionAxis;
    const UPoint start = onScreen(source, UPoint(50, 50));
    const auto at = [&](int dx, int dy) { return UPoint(start.x + dx, start.y + dy); };
    backend->pressKey(win::VK_LCONTROL);
    backend->moveMouse({ start.x, start.y }, ms);
    backend->pressButton(win::MouseButton::left, 2 * ms);
    backend->moveMouse({ at(10, 2).x, at(10, 2).y }, 10 * ms);
    backend->moveMouse({ at(30, 5).x, at(30, 5).y }, 20 * ms);
    backend->moveMouse({ at(60, 40).x, at(60, 40).y }, 30 * ms);
    backend->releaseKey(win::VK_LCONTROL, false, 40 * ms);
    backend->moveMouse({ at(70, 45).x, at(70, 45).y }, 50 * ms);
    backend->releaseButton(win::MouseButton::left, 60 * ms);
    runFor(200 * ms);
    // The first point finds the target unconstrained; then y stays at the
    // start's while Control is down, and follows again without it.
    EXPECT_EQ(source->overPoints,
              (std::vector<UPoint> { { 60, 52 }, { 80, 50 }, { 110, 50 }, { 110, 90 }, { 120, 95 }, { 120, 95 } }));
    EXPECT_EQ(source->dropPoint, UPoint(120, 95));
    EXPECT_EQ(source->dragResult, UDragPack::resultCopied);
}

TEST_F(DragTest, WithTheAlwaysOptionTheAxisIsChosenAgainOnEveryMove) {
    TestWindow* window = openDropWindow(URect(100, 100, 500, 400));
    DragView* source = addView(window, URect(0, 0, 300, 250), "source");
    source->dragOptions = UDragPack::optionAxis | UDragPack::optionAxisAlways;
    const UPoint start = onScreen(source, UPoint(50, 50));
    const auto at = [&](int dx, int dy) { return UPoint(start.x + dx, start.y + dy); };
    dragAlong({ start, at(10, 2), at(30, 5), at(35, 80) });
    // Sideways first: y locked; then further down than sideways: x locked.
    EXPECT_EQ(source->overPoints, (std::vector<UPoint> { { 60, 52 }, { 80, 50 }, { 50, 130 }, { 50, 130 } }));

    source->overPoints.clear();
    source->dragOptions = 0;
    dragAlong({ start, at(10, 2), at(30, 5) });
    EXPECT_EQ(source->overPoints, (std::vector<UPoint> { { 60, 52 }, { 80, 55 }, { 80, 55 } }))
        << "without the option the drag is free";
}

TEST_F(DragTest, ADropOnTheSourceMovesUnlessAltIsHeldAndElsewhereCopies) {
    struct Case {
        const char* name;
        int options;
        bool toOther;
        bool alt;
        bool otherAccepts;
        int effect;
        int cursor;
    };
    const Case cases[] = {
        { "on the source", 0, false, false, true, UDragDropSource::effectMove, win::IDC_ARROW },
        { "on the source with Alt", 0, false, true, true, UDragDropSource::effectCopy, 0 },
        { "on the source with Alt, moves asked for", UDragPack::optionSourceMoves, false, true, true,
          UDragDropSource::effectMove, win::IDC_ARROW },
        { "on another view", 0, true, false, true, UDragDropSource::effectCopy, 0 },
        { "on another view with Alt, moves asked for", UDragPack::optionSourceMoves, true, true, true,
          UDragDropSource::effectCopy, 0 },
        { "on a view that refuses", 0, true, false, false, UDragDropSource::effectNone, win::IDC_NO },
    };
    TestWindow* window = openDropWindow(URect(100, 100, 500, 400));
    DragView* source = addView(window, URect(0, 0, 150, 250), "source");
    DragView* other = addView(window, URect(160, 0, 300, 250), "other");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        source->dragOptions = c.options;
        other->acceptOver = c.otherAccepts;
        DragView* target = c.toOther ? other : source;
        target->dropped = false;
        target->seenEffect = -1;
        target->seenCursor = -1;
        const UPoint start = onScreen(source, UPoint(50, 50));
        const UPoint end = onScreen(target, UPoint(60, 60));
        backend->moveMouse({ start.x, start.y });
        backend->pressButton(win::MouseButton::left, ms);
        backend->moveMouse({ start.x + 10, start.y }, 10 * ms);
        if (c.alt) backend->pressKey(win::VK_LMENU, 0, false, 15 * ms);
        backend->moveMouse({ end.x, end.y }, 20 * ms);
        backend->releaseButton(win::MouseButton::left, 30 * ms);
        if (c.alt) backend->releaseKey(win::VK_LMENU, false, 40 * ms);
        runFor(100 * ms);
        EXPECT_EQ(target->seenEffect, c.effect);
        EXPECT_EQ(target->dropped, c.otherAccepts);
        if (c.otherAccepts) {
            EXPECT_EQ(target->seenCursor, c.cursor);
        }
        EXPECT_EQ(source->dragResult, c.otherAccepts ? UDragPack::resultCopied : UDragPack::resultNone);
    }
    EXPECT_EQ(shownCursor(backend), win::IDC_ARROW) << "the cursor is the program's again";
    EXPECT_EQ(UDragPack::getCurrent(), nullptr);
}

TEST_F(DragTest, ADropThatDidSomethingBringsTheTargetsWindowToTheFront) {
    TestWindow* back = openDropWindow(URect(500, 100, 800, 400));
    TestWindow* front = openDropWindow(URect(100, 100, 400, 400));
    DragView* source = addView(front, URect(0, 0, 250, 250), "source");
    DragView* target = addView(back, URect(0, 0, 250, 250), "target");
    ASSERT_EQ(desktop->getFrontDocumentWindow(), front);
    const UPoint start = onScreen(source, UPoint(50, 50));
    const UPoint end = onScreen(target, UPoint(50, 50));

    target->dropAnswer = UDragPack::resultNone;
    dragAlong({ start, UPoint(start.x + 10, start.y), end });
    EXPECT_TRUE(target->dropped);
    EXPECT_EQ(target->seenEffect, UDragDropSource::effectCopy) << "what the target offered before the drop";
    EXPECT_EQ(desktop->getFrontDocumentWindow(), front) << "a drop that did nothing leaves the windows";

    target->dropAnswer = UDragPack::resultCopied;
    dragAlong({ start, UPoint(start.x + 10, start.y), end });
    EXPECT_EQ(source->dragResult, UDragPack::resultCopied);
    EXPECT_EQ(desktop->getFrontDocumentWindow(), back);
}

TEST_F(DragTest, AViewThatTakesTheDragHidesItsSubviewsFromIt) {
    TestWindow* window = openDropWindow(URect(100, 100, 500, 400));
    DragView* source = addView(window, URect(0, 0, 100, 250), "source");
    DragView* outer = addView(window, URect(150, 0, 350, 250), "outer");
    DragView* inner = addView(outer, URect(20, 20, 120, 120), "inner");
    const UPoint start = onScreen(source, UPoint(50, 50));
    const UPoint end = onScreen(inner, UPoint(10, 10));

    journal.clear();
    dragAlong({ start, UPoint(start.x + 10, start.y), end });
    EXPECT_TRUE(outer->dropped);
    EXPECT_FALSE(inner->dropped);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "inner:enter"), 0);

    outer->acceptEnter = false;
    outer->dropped = false;
    journal.clear();
    dragAlong({ start, UPoint(start.x + 10, start.y), end });
    EXPECT_FALSE(outer->dropped);
    EXPECT_TRUE(inner->dropped);
    EXPECT_EQ(inner->dropPoint, UPoint(10, 10));
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "outer:enter"), 1) << "asked before its subviews";
}

TEST_F(DragTest, EscapeEndsTheDragWithoutADrop) {
    TestWindow* window = openDropWindow(URect(100, 100, 500, 400));
    DragView* source = addView(window, URect(0, 0, 150, 250), "source");
    DragView* other = addView(window, URect(160, 0, 300, 250), "other");
    const UPoint start = onScreen(source, UPoint(50, 50));
    const UPoint end = onScreen(other, UPoint(50, 50));
    journal.clear();
    backend->moveMouse({ start.x, start.y });
    backend->pressButton(win::MouseButton::left, ms);
    backend->moveMouse({ start.x + 10, start.y }, 10 * ms);
    backend->moveMouse({ end.x, end.y }, 20 * ms);
    backend->pressKey(win::VK_ESCAPE, 0, false, 30 * ms);
    backend->releaseKey(win::VK_ESCAPE, false, 35 * ms);
    backend->releaseButton(win::MouseButton::left, 40 * ms);
    runFor(100 * ms);
    EXPECT_FALSE(other->dropped);
    EXPECT_EQ(source->dragResult, UDragPack::resultNone);
    const Journal views(journal.begin(), std::find(journal.begin(), journal.end(), "source:ended"));
    EXPECT_EQ(views, (Journal { "source:enter", "source:leave", "other:enter", "other:leave" }));
    EXPECT_EQ(UDragPack::getCurrent(), nullptr);
}

TEST_F(DragTest, TheTargetsFeedbackShowsMovesAndGoesWhenTheDragLeaves) {
    TestWindow* window = openDropWindow(URect(100, 100, 500, 400));
    DragView* source = addView(window, URect(0, 0, 150, 250), "source");
    DragView* other = addView(window, URect(160, 0, 300, 250), "other");
    other->onEnter = [this](UDragPack* pack) { pack->setFeedback(new NotingFeedback(&journal)); };
    const UPoint start = onScreen(source, UPoint(50, 50));
    const UPoint inOther = onScreen(other, UPoint(50, 50));
    journal.clear();
    dragAlong({ start, UPoint(start.x + 10, start.y), inOther, UPoint(inOther.x + 5, inOther.y), start });
    Journal seen;
    for (const std::string& entry : journal) {
        if (entry.rfind("feedback:", 0) == 0 || entry.rfind("other:", 0) == 0) seen.push_back(entry);
    }
    EXPECT_EQ(seen, (Journal { "other:enter", "feedback:show", "feedback:move", "other:leave", "feedback:hide",
                               "feedback:deleted" }));
    EXPECT_TRUE(source->dropped);
}

TEST_F(DragTest, TheDefaultOutlineDrawnTwiceLeavesThePixelsAsTheyWere) {
    TestWindow* window = openDropWindow(URect(100, 100, 500, 400));
    DragView* source = addView(window, URect(0, 0, 300, 250), "source");
    pump();
    const std::vector<std::uint32_t> before = allPixelsOf(window);
    controller->setLastClickPosition(onScreen(source, UPoint(50, 50)));
    auto* pack = new UDragPack(nullptr, source, 0);
    pack->setDragRect(URect(40, 40, 100, 80));
    EXPECT_EQ(pack->getGrabOffset(), UPoint(10, 10));
    pack->showFeedback();
    EXPECT_NE(allPixelsOf(window), before) << "the outline is drawn";
    EXPECT_TRUE(pack->getFlags() & UDragPack::feedbackShownFlag);
    pack->hideFeedback();
    EXPECT_EQ(allPixelsOf(window), before);
    pack->release();
    EXPECT_EQ(UDragPack::getCurrent(), nullptr);
}

TEST_F(DragTest, ADragRestingNearTheEdgeOfAScrollViewScrollsItStepByStep) {
    TestWindow* window = openDropWindow(URect(100, 100, 700, 600));
    DragView* source = addView(window, URect(320, 0, 450, 250), "source");
    auto* content = new DragView(URect(0, 0, 280, 3000), "content", &journal, backend);
    auto* scrollView = new UScrollView(URect(0, 0, 300, 400), UScrollView::verticalBarFlag, content);
    window->addSubview(scrollView);
    pump();
    const UPoint start = onScreen(source, UPoint(50, 50));
    // Five pixels above the bottom of the visible part of the content.
    const UPoint nearBottom = onScreen(content, UPoint(100, 395));
    backend->moveMouse({ start.x, start.y });
    backend->pressButton(win::MouseButton::left, ms);
    backend->moveMouse({ start.x + 10, start.y }, 10 * ms);
    backend->moveMouse({ nearBottom.x, nearBottom.y }, 20 * ms);
    // Resting there for 200 ms, then a pixel to the side and the drop.
    backend->moveMouse({ nearBottom.x + 1, nearBottom.y }, 220 * ms);
    backend->releaseButton(win::MouseButton::left, 230 * ms);
    runFor(300 * ms);
    // Each tick brings the 20 pixels around the mouse into view: 15 pixels a step.
    const int scrolled = scrollView->getVerticalPosition();
    EXPECT_EQ(scrolled % 15, 0);
    EXPECT_GE(scrolled, 10 * 15);
    EXPECT_LE(scrolled, 25 * 15);
    EXPECT_EQ(content->getFrame().top, -scrolled);
    ASSERT_TRUE(content->dropped);
    EXPECT_EQ(content->dropPoint, UPoint(101, 395 + scrolled)) << "in the content's coordinates after scrolling";
}

// ---- Drops from other programs ------------------------------------------------------------------

TEST_F(DragTest, FilesFromAnotherProgramArriveAsNativePaths) {
    TemporaryFolder folder;
    writeFile(folder.file("take one.wav"), "RIFF");
    writeFile(folder.file("notes.txt"), "bar 17: louder");
    std::filesystem::create_directory(folder.file("takes"));
    std::filesystem::create_symlink(folder.file("notes.txt"), folder.file("link to notes"));
    writeFile(folder.file("long.abcdef"), "x");
    const std::vector<std::string> files { folder.file("take one.wav"), folder.file("takes"),
                                           folder.file("link to notes"), folder.file("long.abcdef"),
                                           folder.file("notes.txt") };
    TestWindow* window = openDropWindow(URect(100, 100, 500, 400));
    DragView* target = addView(window, URect(0, 0, 300, 250), "target");
    int count = 0;
    std::vector<std::string> paths;
    std::vector<bool> folders;
    bool testsAsWav = false;
    bool testsLongAsItsType = true;
    std::string readText;
    target->onDrop = [&](UDragPack* pack) {
        EXPECT_TRUE(pack->isForeign());
        count = pack->getCount();
        for (int i = 0; i < count; ++i) {
            auto* path = static_cast<FNPath*>(pack->getObjectAt(UDataPackage::kindPath, i, nullptr, nullptr));
            paths.emplace_back(path->fullPath().getChars());
            folders.push_back(path->isFolder());
        }
        const FFileType wav(nullptr, nullptr, "wav");
        const FFileType longType(nullptr, nullptr, "abcdef");
        testsAsWav = pack->isOfFileType(0, &wav) && !pack->isOfFileType(4, &wav);
        testsLongAsItsType = pack->isOfFileType(3, &longType);
        EXPECT_TRUE(pack->testObject(UDataPackage::kindObject, 0, nullptr, "FNPath"));
        if (CmObject* text = pack->getObjectAs(4, "CmString")) readText = static_cast<CmString*>(text)->getChars();
    };
    const UPoint point = onScreen(target, UPoint(40, 30));
    backend->drop(system->getWindowSurface(window->getHandle()), { point.x, point.y }, files, {});
    pump();
    EXPECT_TRUE(target->dropped);
    EXPECT_EQ(target->dropPoint, UPoint(40, 30));
    EXPECT_EQ(count, 5);
    EXPECT_EQ(paths, (std::vector<std::string> { files[0], files[1], files[4], files[3], files[4] }))
        << "a symbolic link stands for its target";
    EXPECT_EQ(folders, (std::vector<bool> { false, true, false, false, false }));
    EXPECT_TRUE(testsAsWav);
    EXPECT_FALSE(testsLongAsItsType) << "an extension of six characters is never a dropped file's type";
    EXPECT_EQ(readText, "bar 17: louder") << "a file read through the converter by its extension";
    EXPECT_EQ(UDragPack::getCurrent(), nullptr) << "the foreign pack went with the drop";
}

TEST_F(DragTest, TextFromAnotherProgramIsReadThroughTheConverterEachTimeItIsAsked) {
    TestWindow* window = openDropWindow(URect(100, 100, 500, 400));
    DragView* target = addView(window, URect(0, 0, 300, 250), "target");
    std::vector<std::string> reads;
    bool firstStillThere = false;
    target->onDrop = [&](UDragPack* pack) {
        EXPECT_EQ(pack->getCount(), 1);
        EXPECT_FALSE(pack->testObject(UDataPackage::kindPath, 0, nullptr, nullptr));
        EXPECT_TRUE(pack->canProvide(0, "CmString"));
        auto* first = static_cast<CmString*>(pack->getObjectAs(0, "CmString"));
        auto* second = static_cast<CmString*>(pack->getObjectAs(0, "CmString"));
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_NE(first, second) << "read again";
        EXPECT_EQ(pack->getConverted(0), second) << "the second takes the first one's place in the cache";
        firstStillThere = std::string(first->getChars()) == second->getChars();
        reads.emplace_back(second->getChars());
        EXPECT_EQ(pack->getObjectAt(UDataPackage::kindPath, 0, nullptr, nullptr), nullptr);
    };
    const UPoint point = onScreen(target, UPoint(10, 10));
    backend->drop(system->getWindowSurface(window->getHandle()), { point.x, point.y }, {},
                  { "first line", "second line" });
    pump();
    EXPECT_EQ(reads, (std::vector<std::string> { "first line\nsecond line" }));
    EXPECT_TRUE(firstStillThere) << "an object handed out stays valid while the pack lives";
}

TEST_F(DragTest, DropsOnAWindowWithoutATargetOrAfterItWentAreRefused) {
    TestWindow* window = openWindow(URect(100, 100, 500, 400));
    DragView* target = addView(window, URect(0, 0, 300, 250), "target");
    const UPoint point = onScreen(target, UPoint(10, 10));
    const int surface = system->getWindowSurface(window->getHandle());
    backend->drop(surface, { point.x, point.y }, { "/tmp/a.wav" }, {});
    pump();
    EXPECT_FALSE(target->dropped) << "never registered";

    UDropTarget::registerDragDrop(window->getHandle(), UDropTarget::createDropTarget(window));
    EXPECT_NE(UDropTarget::findDropTarget(window->getHandle()), nullptr);
    const win::WindowHandle handle = window->getHandle();
    window->close();
    pump();
    EXPECT_EQ(UDropTarget::getDropTarget(handle), nullptr) << "revoked when the window was destroyed";
}

// ---- Packages ------------------------------------------------------------------------------------

namespace {

// Makes a native path of the string's text.
class AnyTextToPathFilter : public UObjectFilter {
public:
    AnyTextToPathFilter() : UObjectFilter("CmString", "FNPath") { }
    bool accepts(const CmObject*) const override { return true; }
    CmObject* convert(const CmObject* object) override {
        ++conversions;
        return new FNPath(static_cast<const CmString*>(object)->getChars(), FNPath::fileKind);
    }
    int conversions { 0 };
};

}  // namespace

TEST(UDataPackageTest, ObjectsComeAsTheyAreOrConvertedOnceThroughTheConvertersFilters) {
    FInitializer::runInitializers();
    UConverter* converter = UConverter::getCurrent();
    auto* filter = new AnyTextToPathFilter;
    converter->addObjectFilter(filter);
    auto* package = new UDataPackage;
    auto* text = new CmString("/media/takes/take 1.wav");
    package->addObject(text);
    text->release();
    EXPECT_EQ(text->getRefCount(), 1) << "the package keeps its own reference";

    EXPECT_EQ(package->getObjectAs(0, "CmString"), text);
    EXPECT_FALSE(package->testObject(UDataPackage::kindPath, -1, nullptr, nullptr));
    // Asked for "FPath", the program's filter from native paths to URLs would
    // first have the text made into a native path to see whether it accepts it.
    EXPECT_TRUE(package->canProvide(0, "FNPath")) << "through the filter";
    EXPECT_FALSE(package->canProvide(0, "UWindow"));
    EXPECT_EQ(filter->conversions, 0) << "asking makes nothing";

    CmObject* path = package->getObjectAs(0, "FNPath");
    ASSERT_NE(path, nullptr);
    EXPECT_STREQ(static_cast<FNPath*>(path)->fullPath().getChars(), "/media/takes/take 1.wav");
    EXPECT_EQ(package->getObjectAs(0, "FNPath"), path) << "from the cache";
    EXPECT_EQ(filter->conversions, 1);
    int key = 0;
    CmObject* cached = nullptr;
    ASSERT_TRUE(package->peekConverted(key, cached));
    EXPECT_EQ(key, 1);
    EXPECT_EQ(cached, path);
    EXPECT_EQ(package->getObjectAs(1, "FNPath"), nullptr) << "no object there";

    auto* native = new FNPath("/media/takes/take 2.wav", FNPath::fileKind);
    package->addObject(native);
    native->release();
    EXPECT_TRUE(package->testObject(UDataPackage::kindPath, -1, nullptr, nullptr));
    EXPECT_TRUE(package->testObject(UDataPackage::kindFile, 1, nullptr, nullptr));
    EXPECT_EQ(package->getObjectAt(UDataPackage::kindFile, 1, nullptr, nullptr), nullptr);
    EXPECT_EQ(package->getObjectAt(UDataPackage::kindObject, 1, nullptr, "FPath"), native);
    EXPECT_EQ(package->getCount(), 2);
    package->removeAll();
    EXPECT_EQ(package->getCount(), 0);
    package->release();
    converter->removeObjectFilter(filter);
    filter->release();
}

// The pool window in a real window: the SDL backend on an Xvfb server of the
// test's own, a pool holding WAVE files made by sox, driven by xdotool, with
// screenshots (ImageMagick's import) kept beside the test.

#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GTree.h"
#include "graphed/GTreeEntry.h"
#include "graphed/GTreeSelection.h"
#include "graphed/GTreeView.h"
#include "graphed/GTreeViewer.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/grid/UColumn.h"
#include "gui/grid/UColumnList.h"
#include "gui/grid/UColumnView.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "media/PPool.h"
#include "media/PPoolInformer.h"
#include "media/PPoolView.h"
#include "media/PPoolWindow.h"
#include "media/tests/TestClip.h"
#include "platform/win/MenuLayout.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/gui/SdlScreenFixture.h"
#include "testsupport/media/ScriptedInteraction.h"

#include <gtest/gtest.h>

#include <string>

using testsupport::runCommand;

namespace {

std::string at(const UPoint& point) {
    return std::to_string(point.x) + " " + std::to_string(point.y);
}

std::string screenshot(const std::string& name) {
    runCommand("import -window root " + name + " 2>&1");
    return runCommand("identify -format '%wx%h' " + name + " 2>/dev/null");
}

class PoolWindowScreenPeerTest : public SdlScreenFixture {
protected:
    void SetUp() override {
        SdlScreenFixture::SetUp();
        processor.reset(new GActionProcessor);
        GActionProcessor::setApplicationProcessor(processor.get());
        PPoolInformer::registerDefaults();
        PPoolWindow::registerDefaults();
        project.reset(new FNPath(folder.getPath().c_str(), FNPath::folderKind));
        pool.reset(new PPool(project.get()));
        const char* takes[][2] = { { "Kick.wav", "0.5" }, { "Snare.wav", "1.5" }, { "Bass.wav", "1" } };
        for (const auto& take : takes) {
            const std::string file = folder.file(take[0]);
            runCommand("sox -n -r 44100 -c 2 -b 16 " + file + " synth " + take[1] + " sine 220 2>&1");
            const long frames = std::stol(runCommand("soxi -s " + file));
            FSharedHolder<FNPath> path(new FNPath(file.c_str(), FNPath::fileKind));
            clips.push_back(new PAudioClip(path.get(), frames));
            pool->addMediaDescriptor(clips.back(), nullptr);
        }
        drums = pool->getTree()->addFolder(pool->getAudioFolder(), "Drums");
        pool->getTree()->setExpanded(pool->getAudioFolder(), true);
    }
    void TearDown() override {
        interaction.buttons = { 2 };
        if (window) window->close();
        pumpFor(100);
        pool.reset();
        GActionProcessor::setApplicationProcessor(nullptr);
        SdlScreenFixture::TearDown();
        processor.reset();
    }
    void open() {
        window = new PPoolWindow(pool.get());
        window->show();
        ASSERT_TRUE(pumpUntil(
            [] { return !runCommand("xdotool search --onlyvisible --name '^Pool - Untitled$' 2>/dev/null").empty(); }));
        pumpFor(300);
    }
    GTreeViewer* viewer() const { return window->getPoolView()->getTreeViewer(); }
    UPoint rowPoint(GTreeEntry* entry, int dx = 0) {
        GTreeRow row = viewer()->rowOf(entry);
        URect rect;
        viewer()->getRowRect(row, rect);
        UPoint point(rect.left + 28 + dx, viewer()->rowTop(row.number) + 9);
        viewer()->localToScreen(point);
        return point;
    }
    GTreeEntry* entryOf(CmObject* object) const { return pool->getTree()->findEntryForObject(object); }

    testsupport::TemporaryFolder folder;
    FNFileSystem files;
    ScriptedInteraction interaction;
    FSharedHolder<GActionProcessor> processor;
    FSharedHolder<FNPath> project;
    FSharedHolder<PPool> pool;
    std::vector<PAudioClip*> clips;
    GTreeEntry* drums { nullptr };
    PPoolWindow* window { nullptr };
};

TEST_F(PoolWindowScreenPeerTest, SortRenameTrashUndoAndDragWithTheMouse) {
    open();
    EXPECT_EQ(screenshot("pool-window.png"), "1024x768");

    // A click on the "Info" header sorts by it (the clips' frame counts).
    UColumnView* header = window->getPoolView()->getTreeView()->getHeaderStrip();
    ASSERT_NE(header, nullptr);
    UColumnList* columns = viewer()->getColumns();
    int left = 0;
    int right = 0;
    ASSERT_TRUE(columns->getColumnRange(PPoolInformer::info, left, right));
    UPoint title((left + right) / 2, 8);
    header->localToScreen(title);
    ASSERT_TRUE(runBeside("xdotool mousemove " + at(title) + " sleep 0.2 click 1"));
    ASSERT_TRUE(pumpUntil([&] { return columns->getSortColumn() == PPoolInformer::info; }));
    EXPECT_EQ(pool->getTree()->getRoot()->getSortState(), PPoolInformer::info + 1);
    GTreeEntry* audio = pool->getAudioFolder();
    EXPECT_EQ(audio->getFirstChild()->getObject(), clips[0]);
    EXPECT_EQ(screenshot("pool-sorted.png"), "1024x768");

    // Rename the folder in place: select, click its title again, type, Return.
    ASSERT_TRUE(runBeside("xdotool mousemove " + at(rowPoint(drums)) + " sleep 0.2 click 1 sleep 1.5 click 1"));
    ASSERT_TRUE(pumpUntil([&] { return viewer()->isEditing(); }));
    ASSERT_TRUE(runBeside("xdotool type --delay 60 Kit; xdotool key Return"));
    ASSERT_TRUE(pumpUntil([&] { return drums->getOwnTitle() && *drums->getOwnTitle() == "Kit"; }));
    pumpFor(300);
    EXPECT_EQ(screenshot("pool-renamed.png"), "1024x768");

    // Select a clip with the mouse and delete it to the trash; undo brings it back.
    PAudioClip* snare = clips[1];
    ASSERT_TRUE(runBeside("xdotool mousemove " + at(rowPoint(entryOf(snare))) + " sleep 0.2 click 1"));
    ASSERT_TRUE(pumpUntil([&] { return viewer()->getTreeSelection()->containsEntry(entryOf(snare)); }));
    interaction.buttons = { 2 };
    FSharedHolder<GAction> remove(new GAction("Edit", "Delete"));
    FMessage message(GAction::submitMessage);
    message.addObjectAttribute(GAction::actionAttribute, remove.get(), false);
    viewer()->handleMessage(&message);
    EXPECT_TRUE(pool->isInTrash(snare));
    pumpFor(300);
    EXPECT_EQ(screenshot("pool-trashed.png"), "1024x768");
    window->getActionProcessor()->undo();
    EXPECT_FALSE(pool->isInTrash(snare));

    // Drag a clip onto the folder.
    PAudioClip* bass = clips[2];
    pumpFor(200);
    const UPoint from = rowPoint(entryOf(bass));
    const UPoint to = rowPoint(drums);
    ASSERT_TRUE(runBeside("xdotool mousemove " + at(from) + " sleep 0.3 mousedown 1 sleep 0.3 mousemove " +
                          std::to_string(from.x + 5) + " " + std::to_string(from.y + 5) + " sleep 0.3 mousemove " +
                          at(to) + " sleep 0.4 mousemove " + at(to) + " sleep 0.3 mouseup 1"));
    ASSERT_TRUE(pumpUntil([&] { return pool->getFolderOf(bass) == drums; }));
    pumpFor(300);
    EXPECT_EQ(screenshot("pool-dragged.png"), "1024x768");
}

TEST_F(PoolWindowScreenPeerTest, ReopeningKeepsTheColumnLayout) {
    open();
    window->getPoolView()->getInformer()->setColumnVisible(PPoolInformer::path, false);
    viewer()->getColumns()->setWidth(PPoolInformer::info, 120);
    // The pool belongs to no project: closing its changed window asks to save it.
    interaction.buttons = { 2 };
    window->close();
    window = nullptr;
    pumpFor(200);
    open();
    UColumnList* columns = viewer()->getColumns();
    EXPECT_FALSE(columns->findColumn(PPoolInformer::path)->isVisible());
    EXPECT_EQ(columns->findColumn(PPoolInformer::info)->getWidth(), 120);
    EXPECT_EQ(screenshot("pool-reopened.png"), "1024x768");
}

// The View menu of the tool strip, clicked as a user does on a fresh installation (no
// column layout stored yet): unticking a column takes it out of the header, ticking it
// brings it back, also in a window opened later.
TEST_F(PoolWindowScreenPeerTest, TickingAColumnInTheViewMenuShowsIt) {
    FDefaultPool::getGlobal()
        ->getSection(PPoolInformer::sectionName, PPoolInformer::sectionVersion)
        ->setObject(PPoolInformer::columnsKey, nullptr);
    open();
    const auto choose = [&](int tag) {
        UOptionMenu* menu = window->getPoolView()->getColumnMenu();
        UPoint centre((menu->getFrame().left + menu->getFrame().right) / 2,
                      (menu->getFrame().top + menu->getFrame().bottom) / 2);
        menu->getSuperview()->localToScreen(centre);
        UPoint entry = menu->getPopupPoint();
        entry.x += 30;
        entry.y += win::MenuLayout::popupBorder +
                   menu->getMenu()->findItemByTag(tag)->getPosition() * UMenu::getItemHeight() +
                   UMenu::getItemHeight() / 2;
        return runBeside("xdotool mousemove " + at(centre) + " sleep 0.3 click 1 sleep 0.6 mousemove " + at(entry) +
                         " sleep 0.3 click 1");
    };
    const auto shown = [&](int tag) { return viewer()->getColumns()->getVisiblePosition(tag) >= 0; };
    const auto ticked = [&](int tag) {
        return window->getPoolView()->getColumnMenu()->getMenu()->findItemByTag(tag)->isChecked();
    };
    ASSERT_TRUE(shown(PPoolInformer::path));
    ASSERT_TRUE(ticked(PPoolInformer::path));
    ASSERT_TRUE(choose(PPoolInformer::path));
    ASSERT_TRUE(pumpUntil([&] { return !shown(PPoolInformer::path); })) << "the unticked column leaves";
    EXPECT_FALSE(ticked(PPoolInformer::path));
    ASSERT_TRUE(choose(PPoolInformer::path));
    ASSERT_TRUE(pumpUntil([&] { return shown(PPoolInformer::path); })) << "the ticked column is shown";
    EXPECT_TRUE(ticked(PPoolInformer::path));
    pumpFor(300);
    EXPECT_EQ(screenshot("pool-path-column.png"), "1024x768");

    ASSERT_TRUE(choose(PPoolInformer::info));
    ASSERT_TRUE(pumpUntil([&] { return !shown(PPoolInformer::info); }));
    // The pool belongs to no project: closing its changed window asks to save it.
    interaction.buttons = { 2 };
    window->close();
    window = nullptr;
    pumpFor(200);
    open();
    EXPECT_FALSE(ticked(PPoolInformer::info));
    ASSERT_TRUE(choose(PPoolInformer::info));
    EXPECT_TRUE(pumpUntil([&] { return shown(PPoolInformer::info); })) << "ticked in a window opened later";
    EXPECT_TRUE(ticked(PPoolInformer::info));
}

}  // namespace

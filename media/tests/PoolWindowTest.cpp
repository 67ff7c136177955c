#include "media/PPoolInfoView.h"
#include "media/PPoolInformer.h"
#include "media/PPoolView.h"
#include "media/PPoolWindow.h"

#include "collect/CmLinkedList.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "devices/PPreviewer.h"
#include "devices/PStudio.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GCommand.h"
#include "graphed/GCommandManager.h"
#include "graphed/GTree.h"
#include "graphed/GTreeEntry.h"
#include "graphed/GTreeInformerView.h"
#include "graphed/GTreeSelection.h"
#include "graphed/GTreeViewer.h"
#include "gui/application/UKeyCode.h"
#include "gui/controls/UControl.h"
#include "gui/controls/UTextSwitch.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UFont.h"
#include "gui/drawing/UTextLayout.h"
#include "gui/drawing/UTextMeasure.h"
#include "gui/geometry/UPoint.h"
#include "gui/grid/UColumn.h"
#include "gui/grid/UColumnList.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuBar.h"
#include "gui/menus/UMenuItem.h"
#include "gui/resources/UBitmap.h"
#include "gui/resources/UResLoader.h"
#include "gui/resources/UResModule.h"
#include "gui/tests/TestCanvas.h"
#include "gui/values/UStringValue.h"
#include "gui/values/UValue.h"
#include "media/PAudioClipFilter.h"
#include "media/PGetTimeDialog.h"
#include "media/PMediaDescriptor.h"
#include "media/PMediaFinder.h"
#include "media/PPool.h"
#include "media/PPoolContextMenu.h"
#include "media/PPoolDescriptionPopup.h"
#include "media/PPoolIcons.h"
#include "media/UMediaFinderDef.h"
#include "media/tests/TestClip.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "testsupport/FileContents.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/gui/WindowFixture.h"
#include "testsupport/media/ScriptedInteraction.h"
#include "transport/TTime.h"
#include "transport/TTimeControl.h"
#include "transport/TTimeValue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

// An object of the OMF file kind, as another window would drag it.
class OmfFile : public CmObject {
    TARVEX_CLASS(OmfFile)
};

TARVEX_DEFINE_CLASS(OmfFile, CmObject, 0)

using testsupport::TemporaryFolder;

namespace {

// A medium whose availability, rebuilding and recording the test sets.
class StubMedium : public PAudioClip {
public:
    using PAudioClip::PAudioClip;
    bool canRebuild() override { return rebuildable; }
    bool isRecording() const override { return recording; }
    bool getDescriptionText(CmText& text) override {
        text = description.c_str();
        return !description.empty();
    }
    std::string description;
    bool rebuildable { false };
    bool recording { false };
};

// A file system whose every file lies on a drive labelled "Audiodata".
class LabelledFileSystem : public FNFileSystem {
public:
    bool getVolumeName(FPath*, CmText& name) override {
        name = "Audiodata";
        return true;
    }
};

class PoolWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        processor.reset(new GActionProcessor);
        processor->setUpdateMenus(false, false);
        previousProcessor = GActionProcessor::getApplicationProcessor();
        GActionProcessor::setApplicationProcessor(processor.get());
        if (FDefaults* section =
                FDefaultPool::getGlobal()->getSection(PPoolInformer::sectionName, PPoolInformer::sectionVersion))
            section->setObject(PPoolInformer::columnsKey, nullptr);
        PPoolInformer::registerDefaults();
        PPoolWindow::registerDefaults();
        pool.reset(new PPool(project.get()));
    }
    void TearDown() override {
        view.reset();
        pool.reset();
        GActionProcessor::setApplicationProcessor(previousProcessor);
        WindowTest::TearDown();
    }
    FSharedHolder<FNPath> pathOf(const std::string& name, bool create = true) {
        if (create) testsupport::writeFile(folder.file(name), "data");
        return FSharedHolder<FNPath>(new FNPath(folder.file(name).c_str(), FNPath::fileKind));
    }
    StubMedium* addMedium(const std::string& name, GTreeEntry* into = nullptr, bool exists = true) {
        auto* medium = new StubMedium(pathOf(name, exists).get(), 44100);
        pool->addMediaDescriptor(medium, into);
        return medium;
    }
    PPoolView* makeView() {
        view.reset(new PPoolView(URect(855, 400), pool.get()));
        return view.get();
    }
    GTreeEntry* entryOf(CmObject* object) { return pool->getTree()->findEntryForObject(object); }
    int command(const char* category, const char* name, bool query) {
        FSharedHolder<GAction> action(new GAction(category, name));
        FMessage message(query ? GAction::canPerformMessage : GAction::submitMessage);
        message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
        return view->handleMessage(&message);
    }
    void select(std::initializer_list<GTreeEntry*> entries) {
        GTreeSelection* selection = view->getTreeViewer()->getTreeSelection();
        selection->removeAll();
        for (GTreeEntry* entry : entries) selection->add(entry);
    }
    std::string cell(CmObject* medium, int column) {
        CmText text;
        view->getInformer()->getCellText(entryOf(medium), column, text);
        return text.getChars();
    }

    FNFileSystem files;
    TemporaryFolder folder;
    FSharedHolder<FNPath> project { new FNPath(folder.getPath().c_str(), FNPath::folderKind) };
    FSharedHolder<GActionProcessor> processor;
    GActionProcessor* previousProcessor { nullptr };
    FSharedHolder<PPool> pool;
    FSharedHolder<PPoolView> view;
    ScriptedInteraction interaction;
};

TEST_F(PoolWindowTest, TheDefaultColumnsAndTheirVisibility) {
    FSharedHolder<UColumnList> defaults(PPoolInformer::makeDefaultColumns());
    const std::vector<std::string> titles { "Media", "Used",        "Status", "Info", "Type",
                                            "Date",  "Origin Time", "Image",  "Path" };
    ASSERT_EQ(defaults->getColumnCount(), 9);
    for (int id = 0; id < 9; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(defaults->findColumn(id)->getTitle().getChars(), titles[id]);
        EXPECT_EQ(defaults->findColumn(id)->isSortable(), id != PPoolInformer::status && id != PPoolInformer::image);
    }
    makeView();
    PPoolInformer* informer = view->getInformer();
    UColumnList* list = informer->getColumnList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getColumnCount(), 9);
    EXPECT_FALSE(informer->setColumnVisible(PPoolInformer::media, false));
    EXPECT_TRUE(informer->setColumnVisible(PPoolInformer::path, false));
    EXPECT_FALSE(list->findColumn(PPoolInformer::path)->isVisible());
    // "Hide All" from the column menu leaves the Media column.
    FMessage hide(PPoolView::menuItemMessage);
    hide.addIntAttribute("Tag", PPoolView::hideAllTag);
    EXPECT_EQ(view->handleMessage(&hide), 1);
    EXPECT_EQ(list->getVisibleColumnCount(), 1);
    EXPECT_TRUE(list->findColumn(PPoolInformer::media)->isVisible());
}

TEST_F(PoolWindowTest, TheColumnLayoutIsKeptForTheNextWindow) {
    makeView();
    view->getInformer()->setColumnVisible(PPoolInformer::info, false);
    view->getInformer()->getColumnList()->setWidth(PPoolInformer::used, 77);
    view.reset();
    makeView();
    UColumnList* list = view->getInformer()->getColumnList();
    EXPECT_FALSE(list->findColumn(PPoolInformer::info)->isVisible());
    EXPECT_EQ(list->findColumn(PPoolInformer::used)->getWidth(), 77);
}

TEST_F(PoolWindowTest, TheTreeSortsByTheStoredSortColumn) {
    for (const bool descending : { true, false }) {
        SCOPED_TRACE(descending);
        UColumnList* stored = PPoolInformer::makeDefaultColumns();
        stored->setSortColumn(2);
        stored->setFlag(UColumnList::sortDescending, descending);
        FDefaultPool::getGlobal()
            ->getSection(PPoolInformer::sectionName, PPoolInformer::sectionVersion)
            ->setObject(PPoolInformer::columnsKey, stored);
        makeView();
        EXPECT_EQ(pool->getTree()->getRoot()->getSortState(), descending ? -3 : 3);
        view.reset();
    }
}

TEST_F(PoolWindowTest, CellTexts) {
    makeView();
    StubMedium* used = addMedium("used.wav");
    for (int count = 0; count < 3; ++count) used->addUse(nullptr);
    StubMedium* unused = addMedium("unused.wav");
    StubMedium* missing = addMedium("missing.wav", nullptr, false);
    StubMedium* rebuildable = addMedium("rebuild.wav", nullptr, false);
    rebuildable->rebuildable = true;
    missing->setOriginTime(-1.0);
    struct Case {
        const char* name;
        CmObject* medium;
        int column;
        std::string text;
    };
    const Case cases[] = {
        { "used three times", used, PPoolInformer::used, "3" },
        { "unused", unused, PPoolInformer::used, "" },
        { "missing", missing, PPoolInformer::status, "?" },
        { "rebuildable", rebuildable, PPoolInformer::status, "reconstructable" },
        { "available", unused, PPoolInformer::status, "" },
        { "missing path", missing, PPoolInformer::path, "???" },
        { "no origin", missing, PPoolInformer::originTime, "" },
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(cell(each.medium, each.column), each.text);
    }
    LabelledFileSystem labelled;
    EXPECT_EQ(cell(unused, PPoolInformer::path), "[Audiodata] " + folder.file("unused.wav"));
}

TEST_F(PoolWindowTest, TheInformationLine) {
    FSharedHolder<PPool> bare(new PPool(static_cast<FNPath*>(nullptr)));
    PPoolInfoView noFolder(URect(200, 30), bare.get());
    CmText text;
    noFolder.getProjectText(text);
    EXPECT_STREQ(text.getChars(), "?");
    PPoolInfoView line(URect(200, 30), pool.get());
    // Without a record folder of its own the pool records into "Audio".
    pool->setRecordFolder(nullptr);
    ASSERT_TRUE(line.getRecordText(text));
    EXPECT_STREQ(text.getChars(), "Media/Audio");
    GTreeEntry* takes = pool->getTree()->addFolder(pool->getAudioFolder(), "Takes");
    pool->setRecordFolder(takes);
    ASSERT_TRUE(line.getRecordText(text));
    EXPECT_STREQ(text.getChars(), "Media/Audio/Takes");
    line.getProjectText(text);
    EXPECT_STREQ(text.getChars(), folder.getPath().c_str());
    FSharedHolder<FNPath> drums(new FNPath(folder.file("Drums.tpl").c_str(), FNPath::fileKind));
    pool->setPoolFilePath(drums.get());
    EXPECT_FALSE(line.getRecordText(text));
}

TEST_F(PoolWindowTest, DeletingRules) {
    makeView();
    StubMedium* medium = addMedium("take.wav");
    StubMedium* recording = addMedium("recording.wav");
    recording->recording = true;
    GTreeViewer* viewer = view->getTreeViewer();
    // A fixed folder cannot go.
    select({ pool->getAudioFolder() });
    viewer->deleteSelection();
    EXPECT_NE(pool->getAudioFolder()->getParent(), nullptr);
    EXPECT_TRUE(interaction.texts.empty());
    // A medium being recorded cannot go.
    select({ entryOf(recording) });
    viewer->deleteSelection();
    EXPECT_FALSE(pool->isInTrash(recording));
    EXPECT_TRUE(interaction.texts.empty());
    // An unused medium only asks whether to trash it, as one undo step.
    select({ entryOf(medium) });
    interaction.buttons = { 2 };
    viewer->deleteSelection();
    ASSERT_EQ(interaction.texts.size(), 1U);
    EXPECT_EQ(interaction.texts[0], PPoolInformer::trashQuestion);
    EXPECT_TRUE(pool->isInTrash(medium));
    ASSERT_NE(processor->peekUndo(), nullptr);
    EXPECT_STREQ(processor->peekUndo()->getTitle().getChars(), "Trash Media");
    processor->undo();
    EXPECT_FALSE(pool->isInTrash(medium));
    // Cancel changes nothing.
    select({ entryOf(medium) });
    interaction.buttons = { 3 };
    viewer->deleteSelection();
    EXPECT_FALSE(pool->isInTrash(medium));
}

TEST_F(PoolWindowTest, DragAndDropRules) {
    makeView();
    PPoolInformer* informer = view->getInformer();
    StubMedium* clip = addMedium("clip.wav");
    auto* video = new PVideoClip(pathOf("movie.mov").get());
    pool->addMediaDescriptor(video, nullptr);
    GTreeEntry* user = pool->getTree()->addFolder(pool->getTree()->getRoot(), "Mine");
    // The pool reads no OMF file: one dropped would bring nothing in, so the drop is refused.
    FSharedHolder<CmObject> omf(new OmfFile);
    struct Case {
        const char* name;
        CmObject* object;
        GTreeEntry* target;
        bool accepted;
    };
    const Case cases[] = {
        { "audio on Video", clip, pool->getVideoFolder(), false },
        { "audio on a user folder", clip, user, true },
        { "audio on Audio", clip, pool->getAudioFolder(), true },
        { "video on Audio", video, pool->getAudioFolder(), false },
        { "onto a medium", clip, entryOf(video), false },
        { "an unknown object", user, user, true },
        { "an OMF file on the root", omf.get(), pool->getTree()->getRoot(), false },
        { "an OMF file on a user folder", omf.get(), user, false },
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        CmObject* target = each.target->getObject() ? each.target->getObject() : each.target;
        EXPECT_EQ(informer->canAccept(each.object, target), each.accepted);
    }
    EXPECT_TRUE(informer->canDrag(clip, false));
    pool->moveToTrash(clip);
    EXPECT_FALSE(informer->canDrag(clip, false));
}

TEST_F(PoolWindowTest, CommandEnabling) {
    makeView();
    GTreeEntry* user = pool->getTree()->addFolder(pool->getTree()->getRoot(), "Mine");
    // The pool reads no OMF file: one dropped would bring nothing in, so the drop is refused.
    FSharedHolder<CmObject> omf(new OmfFile);
    struct Case {
        const char* name;
        GTreeEntry* selected;
        int answer;
    };
    const Case cases[] = {
        { "Video folder", pool->getVideoFolder(), PPoolView::disabled },
        { "Trash", pool->getTrashFolder(), PPoolView::disabled },
        { "user folder in the root", user, PPoolView::enabled },
        { "Audio, the record folder already", pool->getAudioFolder(), PPoolView::disabled },
        { "a folder inside Audio", pool->getTree()->addFolder(pool->getAudioFolder(), "Takes"), PPoolView::enabled },
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        select({ each.selected });
        EXPECT_EQ(command("Media", "Set Record Folder", true), each.answer);
    }
    select({ user });
    EXPECT_EQ(command("Media", "Set Record Folder", false), PPoolView::enabled);
    EXPECT_EQ(pool->getRecordFolder(), user);
    EXPECT_EQ(command("Media", "Check Files", true), PPoolView::disabled);
    addMedium("one.wav");
    EXPECT_EQ(command("Media", "Check Files", true), PPoolView::enabled);
    select({ pool->getTrashFolder() });
    EXPECT_EQ(command("Media", "Create Folder", true), PPoolView::disabled);
    select({ user });
    EXPECT_EQ(command("Media", "Create Folder", true), PPoolView::enabled);
    FSharedHolder<FNPath> drums(new FNPath(folder.file("Drums.tpl").c_str(), FNPath::fileKind));
    pool->setPoolFilePath(drums.get());
    EXPECT_EQ(command("Media", "Conform Files", true), PPoolView::disabled);
    EXPECT_EQ(command("Media", "Set Record Folder", true), PPoolView::disabled);
    EXPECT_EQ(command("File", "Save Pool", true), PPoolView::enabled);
}

TEST_F(PoolWindowTest, TitlesAndMenusFollowThePoolKind) {
    FSharedHolder<PPool> bare(new PPool(static_cast<FNPath*>(nullptr)));
    CmText title;
    PPoolWindow::titleFor(bare.get(), title);
    EXPECT_STREQ(title.getChars(), "Pool - Untitled");
    FSharedHolder<FNPath> drums(new FNPath(folder.file("Drums.tpl").c_str(), FNPath::fileKind));
    bare->setPoolFilePath(drums.get());
    PPoolWindow::titleFor(bare.get(), title);
    EXPECT_STREQ(title.getChars(), "Library - Drums");
    auto titlesOf = [](bool library) {
        std::vector<std::string> titles;
        for (const PPoolWindow::MenuLine& line : PPoolWindow::menuLines(library)) titles.emplace_back(line.title);
        return titles;
    };
    auto has = [](const std::vector<std::string>& titles, const char* text) {
        return std::find(titles.begin(), titles.end(), text) != titles.end();
    };
    const std::vector<std::string> project = titlesOf(false);
    const std::vector<std::string> library = titlesOf(true);
    for (const char* text : { "Export Pool...", "Set Pool Record Folder", "At Cursor", "Select in Project" }) {
        EXPECT_TRUE(has(project, text)) << text;
        EXPECT_FALSE(has(library, text)) << text;
    }
    EXPECT_TRUE(has(library, "Save Pool..."));
    EXPECT_FALSE(has(project, "Save Pool..."));
}

TEST_F(PoolWindowTest, ClosingAChangedLibraryAsksAndCancelKeepsIt) {
    FSharedHolder<FNPath> drums(new FNPath(folder.file("Drums.tpl").c_str(), FNPath::fileKind));
    pool->setPoolFilePath(drums.get());
    auto* window = new PPoolWindow(pool.get());
    EXPECT_STREQ(window->getTitle().getChars(), "Library - Drums");
    EXPECT_TRUE(window->canClose());
    EXPECT_TRUE(interaction.texts.empty());
    addMedium("new.wav");
    ASSERT_TRUE(pool->isModified());
    interaction.buttons = { 3 };
    EXPECT_FALSE(window->canClose());
    EXPECT_EQ(interaction.texts.back(), PPoolWindow::saveQuestion);
    interaction.buttons = { 2 };
    EXPECT_TRUE(window->canClose());
    FMessage compare(PPoolWindow::compareMessage);
    compare.addObjectAttribute(PPoolWindow::modelAttribute, pool.get(), false);
    EXPECT_EQ(window->handleMessage(&compare), 1);
    window->release();
}

}  // namespace

namespace {

// Inside the application's frame: the application's menu bar serves the pool window.
class PoolWindowInFrameTest : public PoolWindowTest {
protected:
    PoolWindowInFrameTest() { noMdi = 0; }
};

}  // namespace

TEST_F(PoolWindowInFrameTest, TheContextMenuCopiesThePoolMenuAndCollectsOfferedCommands) {
    GCommandManager* table = GCommandManager::getGlobal();
    ASSERT_NE(table, nullptr);
    auto command = [&](const char* category, const char* name) {
        return table->findOrAddCommand(category, name, name);
    };
    FSharedHolder<UMenuBar> bar(new UMenuBar);
    auto* file = new UMenu("File");
    file->appendItem("Close", 0, command("File", "Close"));
    auto* poolMenu = new UMenu("Pool");
    poolMenu->appendItem("Import Medium...", 3, command("Media", "Import Medium"));
    auto* sort = new UMenu("Sort");
    sort->appendItem("By Name", 7, nullptr);
    poolMenu->appendSubMenu(sort);
    auto* extras = new UMenu("Extras");
    extras->appendItem("Create Folder", 0, command("Media", "Create Folder"));
    extras->appendItem("Extract Audio", 0, command("Video", "Extract Audio"));
    auto* tools = new UMenu("Tools");
    tools->appendItem("Undo", 0, command("Edit", "Undo"));
    auto* nested = new UMenu("Files");
    nested->appendItem("Check Files", 0, command("Media", "Check Files"));
    nested->appendItem("Make Folder", 0, command("Media", "Create Folder"));
    tools->appendSubMenu(nested);
    for (UMenu* menu : { file, poolMenu, extras, tools }) bar->addMenu(menu);

    auto* window = new PPoolWindow(pool.get());
    EXPECT_EQ(window->getMenuBar(), nullptr) << "no menu bar of its own inside the frame";
    addMedium("one.wav");
    GTreeEntry* user = pool->getTree()->addFolder(pool->getTree()->getRoot(), "Mine");
    window->getPoolView()->getTreeViewer()->getTreeSelection()->add(user);

    FSharedHolder<UMenu> menu(PPoolContextMenu::build(bar.get(), window));
    std::vector<std::string> lines;
    auto list = [&](UMenu* from, const std::string& indent, auto& self) -> void {
        for (int i = 0; i < from->getItemCount(); ++i) {
            UMenuItem* item = from->getItemAt(i);
            lines.push_back(indent + item->getText().getChars());
            if (item->getSubMenu()) self(item->getSubMenu(), indent + "  ", self);
        }
    };
    list(menu.get(), "", list);
    const std::vector<std::string> expected { "Import Medium...",       "Sort",  "  By Name",     "-",
                                              "Extras - Create Folder", "Files", "  Check Files", "  Make Folder" };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(menu->getItemAt(0)->getTag(), 3);
    EXPECT_STREQ(menu->getTitle().getChars(), PPoolContextMenu::menuTitle);
    window->close();
}

TEST_F(PoolWindowTest, TheOriginTimeCellEditsInPlace) {
    makeView();
    StubMedium* medium = addMedium("take.wav");
    medium->setOriginTime(10.0);
    GTreeViewer* viewer = view->getTreeViewer();
    const URect box(400, 20, 480, 38);
    viewer->setEditEntry(entryOf(medium));
    viewer->setEditColumn(PPoolInformer::originTime);
    ASSERT_TRUE(view->getInformer()->clickCell(entryOf(medium), box, PPoolInformer::originTime, viewer, 0));
    ASSERT_TRUE(viewer->isEditing());
    auto* control = dynamic_cast<UControl*>(viewer->getEditControl());
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->getFrame().left, box.left + PPoolInformer::originEditIndent);
    auto* value = dynamic_cast<TTimeValue*>(control->getValueObject());
    ASSERT_NE(value, nullptr) << "the editor holds a time value";
    CmText shown;
    value->toString(shown);
    EXPECT_EQ(std::string(shown.getChars()), cell(medium, PPoolInformer::originTime));
    value->fromString("00:00:25.000");
    EXPECT_DOUBLE_EQ(medium->getOriginTime(), 25.0);
    auto* timeControl = dynamic_cast<TTimeControl*>(control);
    ASSERT_NE(timeControl, nullptr) << "the cell edits field by field";
    timeControl->selectField(2);
    timeControl->keyDown(UKeyCode(0, UKeyCode::codeUp, 0));
    EXPECT_DOUBLE_EQ(medium->getOriginTime(), 26.0) << "the seconds stepped up";
    viewer->endEdit();

    // Folders and other columns take no origin editor.
    EXPECT_FALSE(view->getInformer()->clickCell(pool->getAudioFolder(), box, PPoolInformer::originTime, viewer, 0));
    EXPECT_FALSE(viewer->isEditing());
}

TEST_F(PoolWindowTest, TheTimeDialogTakesDigitsTypedIntoItsTimeControl) {
    const TTime start(TTimeDomain::secondsDomain, 10.0);
    FSharedHolder<PGetTimeDialog> dialog(new PGetTimeDialog(&start, "Position"));
    TTimeControl* control = dialog->getTimeControl();
    ASSERT_NE(control, nullptr);
    control->focusGained();
    ASSERT_TRUE(control->isEditing());
    control->selectField(1);
    for (const char digit : { '1', '2' }) control->keyDown(UKeyCode(digit, 0, 0));
    EXPECT_DOUBLE_EQ(dialog->getTime().getValue(), 10.0) << "nothing before Return";
    control->keyDown(UKeyCode(0, UKeyCode::codeReturn, 0));
    EXPECT_DOUBLE_EQ(dialog->getTime().getValueIn(TTimeDomain::secondsDomain), 12 * 60.0 + 10.0);
}

TEST_F(PoolWindowTest, TheInfoCellShowsTheDescriptionAboveIt) {
    auto* window = new PPoolWindow(pool.get());
    StubMedium* plain = addMedium("plain.wav");
    StubMedium* described = addMedium("described.wav");
    described->description = "Room mic\nsecond take";
    GTreeViewer* viewer = window->getPoolView()->getTreeViewer();
    PPoolInformer* informer = window->getPoolView()->getInformer();
    const URect box(200, 40, 450, 58);
    const int before = window->getOwnedWindows().getCount();
    EXPECT_FALSE(informer->clickCell(entryOf(plain), box, PPoolInformer::info, viewer, 0));
    EXPECT_EQ(window->getOwnedWindows().getCount(), before);
    ASSERT_TRUE(informer->clickCell(entryOf(described), box, PPoolInformer::info, viewer, 0));
    ASSERT_EQ(window->getOwnedWindows().getCount(), before + 1);
    auto* popup =
        dynamic_cast<PPoolDescriptionPopup*>(window->getOwnedWindows().at(window->getOwnedWindows().getCount() - 1));
    ASSERT_NE(popup, nullptr);
    UPoint corner(box.left, box.top);
    viewer->localToScreen(corner);
    const URect frame = popup->getFrame();
    // The frame is the client area, inside the thin border.
    EXPECT_NEAR(frame.left, corner.x, 1);
    EXPECT_NEAR(frame.bottom, corner.y, 1) << "directly above the cell";
    EXPECT_GT(frame.bottom - frame.top, 20) << "two lines";
    window->close();
}

TEST_F(PoolWindowTest, SelectInPoolShowsTheFinderResultsOpeningAWindowWhenNoneIsOpen) {
    StubMedium* take = addMedium("Take 1.wav");
    StubMedium* outtake = addMedium("Outtake.wav");
    StubMedium* drums = addMedium("Drums.wav");
    FSharedHolder<PMediaFinder> finder(new PMediaFinder(pool.get()));
    auto* filter = static_cast<PAudioClipFilter*>(finder->getCriterion(0));
    EXPECT_FALSE(filter->selectInPool()) << "no results yet";
    EXPECT_EQ(pool->findPoolWindow(), nullptr) << "nothing to show: no window opened";
    filter->getNameValue()->setText("take");
    filter->setSearching(nullptr, false);
    finder->search(filter, nullptr);
    filter->setSearching(nullptr, true);
    ASSERT_EQ(finder->getResultCount(), 2);
    auto selected = [&](PPoolWindow* window) {
        GTreeSelection* selection = window->getPoolView()->getTreeViewer()->getTreeSelection();
        std::vector<bool> found;
        for (StubMedium* medium : { take, outtake, drums }) found.push_back(selection->containsEntry(entryOf(medium)));
        return found;
    };
    auto* open = new PPoolWindow(pool.get());
    open->show();
    ASSERT_EQ(pool->findPoolWindow(), open);
    open->getPoolView()->getTreeViewer()->getTreeSelection()->add(entryOf(drums));
    EXPECT_TRUE(filter->selectInPool());
    EXPECT_EQ(selected(open), (std::vector<bool> { true, true, false })) << "the results replace the selection";
    // A pool of no project with media asks to be saved: "Don't Save".
    interaction.buttons = { 2 };
    open->close();
    ASSERT_EQ(pool->findPoolWindow(), nullptr);
    EXPECT_TRUE(filter->selectInPool());
    PPoolWindow* reopened = pool->findPoolWindow();
    ASSERT_NE(reopened, nullptr) << "a pool window opens for the results";
    EXPECT_TRUE(reopened->isVisible());
    EXPECT_EQ(selected(reopened), (std::vector<bool> { true, true, false }));
    interaction.buttons = { 2 };
    reopened->close();
}

extern const UResModule tarvexProgramResourcesForMedia;

TEST_F(PoolWindowTest, TheTrashAndTheRecordFolderCarryTheirIcons) {
    const UResModule* saved = UResLoader::getDefault()->getModule();
    UResLoader::getDefault()->setModule(&tarvexProgramResourcesForMedia);
    PPoolIcons::release();
    PPoolIcons::load();
    UResLoader::getDefault()->setModule(saved);
    ASSERT_NE(PPoolIcons::get(PPoolIcons::trashFolder), nullptr) << "the resources hold the pool bitmaps";
    for (int id : { PPoolIcons::recorded, PPoolIcons::outsideProject, PPoolIcons::editHistory, PPoolIcons::expandAll,
                    PPoolIcons::collapseAll, PPoolIcons::recordFolderClosed, PPoolIcons::recordFolderOpen })
        EXPECT_NE(PPoolIcons::get(id), nullptr) << id;
    makeView();
    PPoolInformer* informer = view->getInformer();
    struct Case {
        const char* name;
        GTreeEntry* entry;
        bool open;
        int icon;
    };
    const Case cases[] = {
        { "trash", pool->getTrashFolder(), false, PPoolIcons::trashFolder },
        { "record folder closed", pool->getRecordFolder(), false, PPoolIcons::recordFolderClosed },
        { "record folder open", pool->getRecordFolder(), true, PPoolIcons::recordFolderOpen },
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        UBitmap* bitmap = nullptr;
        ASSERT_TRUE(informer->getFolderIcon(each.entry, each.open, bitmap));
        EXPECT_EQ(bitmap, PPoolIcons::get(each.icon));
    }
    UBitmap* none = nullptr;
    EXPECT_FALSE(informer->getFolderIcon(pool->getVideoFolder(), false, none));
}

// The tool strip's controls each keep a place of their own, and the expand
// and collapse switches hold their text "All" beside their picture's box.
TEST_F(PoolWindowTest, TheToolStripsControlsLieApartAndTheSwitchesHoldTheirText) {
    const UResModule* saved = UResLoader::getDefault()->getModule();
    UResLoader::getDefault()->setModule(&tarvexProgramResourcesForMedia);
    PPoolIcons::release();
    PPoolIcons::load();
    UResLoader::getDefault()->setModule(saved);
    startTextMeasure();
    makeView();
    auto* expand = dynamic_cast<UTextSwitch*>(view->getExpandSwitch());
    ASSERT_NE(expand, nullptr);
    UView* strip = expand->getSuperview();
    std::vector<UView*> controls;
    for (UView* control = strip->getFirstSubview(); control; control = strip->getNextSubview(control))
        if (control != view->getInfoView()) controls.push_back(control);
    for (std::size_t i = 0; i < controls.size(); ++i)
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            URect common;
            EXPECT_FALSE(controls[i]->getFrame().intersection(controls[j]->getFrame(), &common) && !common.isEmpty())
                << controls[i]->getClassName() << " " << i << " overlaps " << controls[j]->getClassName() << " " << j;
        }
    for (UView* control : { view->getExpandSwitch(), view->getCollapseSwitch() }) {
        auto* button = static_cast<UTextSwitch*>(control);
        const int textWidth = measureTextWidth(button->getFont(), button->getTitle().getChars());
        EXPECT_GE(button->getWidth(), button->getTextOffset().x + textWidth) << "the text is cut off";
        EXPECT_GT(button->getTextOffset().x, 0) << "the text stands clear of the box";
    }
    stopTextMeasure();
}

// Notes where the finder's rows put their icons and texts.
class NotingPort : public UDrawPort {
public:
    explicit NotingPort(TestCanvas& canvas) : UDrawPort(canvas.device, UPoint(0, 0), URect(0, 0, 300, 40)) { }
    void drawTextInRect(const char* text, const URect& rect, int flags, int margin) override {
        texts.emplace_back(text);
        textLefts.push_back(rect.left);
        UDrawPort::drawTextInRect(text, rect, flags, margin);
    }
    void drawBitmapAt(UBitmap* bitmap, const UPoint& point, int mode) override {
        icons.push_back(bitmap);
        iconPoints.push_back(point);
        UDrawPort::drawBitmapAt(bitmap, point, mode);
    }
    std::vector<std::string> texts;
    std::vector<int> textLefts;
    std::vector<UBitmap*> icons;
    std::vector<UPoint> iconPoints;
};

TEST_F(PoolWindowTest, FinderRowsShowTheMediumsIconNameInfoAndPath) {
    const UResModule* saved = UResLoader::getDefault()->getModule();
    UResLoader::getDefault()->setModule(&tarvexProgramResourcesForMedia);
    PMediaDescriptor::releaseIcon();
    PMediaDescriptor::loadIcon();
    UResLoader::getDefault()->setModule(saved);
    StubMedium* take = addMedium("Take 1.wav");
    UBitmap* icon = take->getIcon();
    ASSERT_NE(icon, nullptr) << "the resources hold the medium icon";
    FSharedHolder<PMediaFinder> finder(new PMediaFinder(pool.get()));
    auto* filter = static_cast<PAudioClipFilter*>(finder->getCriterion(0));
    filter->setSearching(nullptr, false);
    finder->search(filter, nullptr);
    filter->setSearching(nullptr, true);
    ASSERT_EQ(finder->getResultCount(), 1);
    FSharedHolder<UFinderDef> def(finder->createDef());
    ASSERT_NE(dynamic_cast<UMediaFinderDef*>(def.get()), nullptr);
    TestCanvas canvas(300, 40);
    NotingPort port(canvas);
    const int cellHeight = icon->getHeight() + 10;
    const URect cell(20, 0, 170, cellHeight);
    ASSERT_TRUE(def->drawCell(&port, cell, UMediaFinderDef::nameColumn, 0));
    ASSERT_EQ(port.icons.size(), 1u);
    EXPECT_EQ(port.icons[0], icon);
    EXPECT_EQ(port.iconPoints[0].x, 23) << "3 pixels in";
    EXPECT_EQ(port.iconPoints[0].y, 5) << "centred in the higher cell";
    EXPECT_EQ(port.texts, (std::vector<std::string> { "Take 1" }));
    EXPECT_EQ(port.textLefts[0], 23 + icon->getWidth() + 3) << "the name 3 pixels right of the icon";

    CmText info;
    take->getInfoText(info);
    ASSERT_TRUE(def->drawCell(&port, cell, UMediaFinderDef::infoColumn, 0));
    ASSERT_TRUE(def->drawCell(&port, cell, UMediaFinderDef::pathColumn, 0));
    EXPECT_FALSE(def->drawCell(&port, cell, 3, 0)) << "no fourth column";
    EXPECT_EQ(port.texts, (std::vector<std::string> { "Take 1", info.getChars(), folder.file("Take 1.wav") }));
    EXPECT_EQ(port.icons.size(), 1u) << "only the name column has an icon";
    PMediaDescriptor::releaseIcon();
}

// A previewer that records what it was asked to play.
class RecordingPreviewer : public PPreviewer {
public:
    void play(CmObject* medium, std::int64_t start, std::int64_t count, CmObject* owner, float gain) override {
        played.push_back({ medium, start, count });
        lastGain = gain;
        PPreviewer::play(medium, start, count, owner, gain);
    }
    struct Played {
        CmObject* medium;
        std::int64_t start;
        std::int64_t count;
        bool operator==(const Played&) const = default;
    };
    std::vector<Played> played;
    float lastGain { 0.0f };
};

TEST_F(PoolWindowTest, PlayAndLoopPreviewTheSelectionThroughThePreviewerOfItsKind) {
    StubMedium* take = addMedium("take.wav");
    StubMedium* missing = addMedium("gone.wav", nullptr, false);
    makeView();
    UValue* play = view->getPlayValue();
    UValue* loop = view->getLoopValue();
    ASSERT_NE(play, nullptr);
    ASSERT_NE(loop, nullptr);
    select({ entryOf(take) });
    auto studio = std::make_unique<PStudio>();
    ASSERT_EQ(PStudio::get(), studio.get());
    play->setValue(1);
    EXPECT_EQ(play->getValue(), 0) << "no previewer for the kind: the button falls back";

    FSharedHolder<RecordingPreviewer> previewer(new RecordingPreviewer);
    ASSERT_TRUE(studio->registerPreviewer(previewer.get(), take->getClassName()));
    play->setValue(1);
    ASSERT_EQ(previewer->played, (std::vector<RecordingPreviewer::Played> { { take, 0, 0 } })) << "the whole clip";
    EXPECT_EQ(previewer->getOwner(), view.get());
    EXPECT_FLOAT_EQ(previewer->lastGain, 1.0f);
    EXPECT_TRUE(view->isPreviewing());
    play->setValue(0);
    EXPECT_FALSE(previewer->isPlaying());

    // Loop on starts nothing; off during a preview stops it and the button follows.
    loop->setValue(1);
    EXPECT_TRUE(previewer->isLooping());
    EXPECT_FALSE(previewer->isPlaying());
    EXPECT_EQ(command("Transport", PPoolView::startStopPreviewCommand, true), PPoolView::enabled);
    command("Transport", PPoolView::startStopPreviewCommand, false);
    EXPECT_TRUE(previewer->isPlaying());
    EXPECT_EQ(play->getValue(), 1);
    loop->setValue(0);
    EXPECT_FALSE(previewer->isPlaying());
    EXPECT_EQ(play->getValue(), 0) << "the previewer's news turn the button off";

    // Another owner takes the previewer: this view's button goes off.
    command("Transport", PPoolView::startStopPreviewCommand, false);
    ASSERT_EQ(play->getValue(), 1);
    previewer->play(take, 0, 0, previewer.get(), 1.0f);
    EXPECT_EQ(play->getValue(), 0);

    // A missing medium is not played; a click in a column above 0 stops a running preview.
    previewer->played.clear();
    select({ entryOf(missing) });
    play->setValue(1);
    EXPECT_TRUE(previewer->played.empty());
    EXPECT_EQ(play->getValue(), 0);
    ASSERT_TRUE(view->startPreview(take, 10, 20));
    view->getInformer()->clickCell(entryOf(take), URect(0, 0, 50, 18), PPoolInformer::used, nullptr, 0);
    EXPECT_FALSE(view->isPreviewing());
    view.reset();
    studio->unregisterPreviewer(previewer.get());
}

TEST(PoolImageClickTest, AClickMoreThanEightPixelsInPlaysFromItsShareOfTheClip) {
    const URect cell(100, 0, 300, 18);
    struct Case {
        int x;
        std::int64_t start;
    };
    const Case cases[] = { { 100, 0 }, { 108, 0 }, { 109, 4500 }, { 200, 50000 }, { 299, 99500 } };
    for (const Case& each : cases)
        EXPECT_EQ(PPoolInformer::previewStartFrame(cell, each.x, 100000), each.start) << each.x;
}

TEST_F(PoolWindowTest, TheToolStripShowsItsPictures) {
    const UResModule* saved = UResLoader::getDefault()->getModule();
    UResLoader::getDefault()->setModule(&tarvexProgramResourcesForMedia);
    PPoolIcons::release();
    PPoolIcons::load();
    UResLoader::getDefault()->setModule(saved);
    for (int id : { PPoolIcons::folderOpen, PPoolIcons::folderClosed, PPoolIcons::importSwitch, PPoolIcons::region })
        ASSERT_NE(PPoolIcons::get(id), nullptr) << id;
    ASSERT_NE(GCommandManager::getGlobal()->findCommand("Media", "Import Medium"), nullptr);
    makeView();
    // Expand All above Collapse All, each as wide as its picture and half as high.
    struct Case {
        UView* control;
        int picture;
        int top;
        const char* tip;
    };
    UBitmap* expand = PPoolIcons::get(PPoolIcons::expandAll);
    const Case cases[] = {
        { view->getExpandSwitch(), PPoolIcons::expandAll, 0, PPoolView::expandAllTip },
        { view->getCollapseSwitch(), PPoolIcons::collapseAll, expand->getHeight() / 2, PPoolView::collapseAllTip },
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.tip);
        auto* control = dynamic_cast<UTextSwitch*>(each.control);
        ASSERT_NE(control, nullptr);
        UBitmap* picture = PPoolIcons::get(each.picture);
        EXPECT_EQ(control->getBitmap(), picture);
        const URect frame = control->getFrame();
        EXPECT_EQ(frame.right - frame.left, picture->getWidth());
        EXPECT_EQ(frame.bottom - frame.top, picture->getHeight() / 2);
        EXPECT_EQ(frame.top, each.top);
        EXPECT_STREQ(control->getTooltip().getChars(), each.tip);
    }
    // The Import picture holds its text at a size that fits, a quarter of the picture above y 15.
    auto* import = dynamic_cast<UTextSwitch*>(view->getImportControl());
    ASSERT_NE(import, nullptr) << "a picture switch, not the push button";
    UBitmap* picture = PPoolIcons::get(PPoolIcons::importSwitch);
    EXPECT_EQ(import->getBitmap(), picture);
    EXPECT_EQ(import->getFrame().right - import->getFrame().left, picture->getWidth());
    EXPECT_EQ(import->getFrame().top, PPoolView::importCentre - picture->getHeight() / 4);
    UPoint extent;
    measureText(PPoolView::importText, import->getFont(), 0, &extent);
    EXPECT_LE(extent.x, picture->getWidth() - PPoolView::importTextMargin);
    EXPECT_GE(import->getFont().getSize(), PPoolView::smallestImportFont);
}

// Counts the rows the informer asks its viewers to draw again.
struct RepaintLog : GTreeInformerView {
    CmContainer* getSelection() override { return nullptr; }
    UWindow* getViewWindow() const override { return nullptr; }
    void entryUpdated(GTreeEntry* entry, FChangeMessage message) override {
        if (message & repaintMessage) repainted.push_back(entry);
    }
    int countOf(GTreeEntry* entry) {
        const auto count = std::count(repainted.begin(), repainted.end(), entry);
        repainted.clear();
        return static_cast<int>(count);
    }
    std::vector<GTreeEntry*> repainted;
};

TEST_F(PoolWindowTest, ARecordingClipIsRedrawnAtMostEveryIntervalWhileTheImageShows) {
    makeView();
    PPoolInformer* informer = view->getInformer();
    StubMedium* take = addMedium("take.wav");
    StubMedium* finished = addMedium("finished.wav");
    RepaintLog log;
    informer->addView(&log);
    auto newsOf = [&](StubMedium* medium) { informer->update(medium, 0); };
    informer->setColumnVisible(PPoolInformer::image, true);
    newsOf(finished);
    EXPECT_EQ(log.countOf(entryOf(finished)), 1) << "a clip that is not recording is drawn at every change";
    take->recording = true;
    newsOf(take);
    EXPECT_EQ(log.countOf(entryOf(take)), 1) << "the first change after a finished clip's draws at once";
    newsOf(take);
    newsOf(take);
    EXPECT_EQ(log.countOf(entryOf(take)), 0) << "changes within the interval draw nothing";
    std::this_thread::sleep_for(PPoolInformer::recordingRedrawInterval + std::chrono::milliseconds(20));
    newsOf(take);
    EXPECT_TRUE(log.repainted == std::vector<GTreeEntry*> { entryOf(take) })
        << "the next tick draws the recording row only, not the finished clip's";
    log.repainted.clear();
    // A finished clip's change draws it and lets the next recording change draw at once.
    take->recording = false;
    newsOf(take);
    EXPECT_EQ(log.countOf(entryOf(take)), 1);
    take->recording = true;
    newsOf(take);
    EXPECT_EQ(log.countOf(entryOf(take)), 1);
    // With the Image column hidden nothing grows on screen, so every change draws the row.
    informer->setColumnVisible(PPoolInformer::image, false);
    newsOf(take);
    newsOf(take);
    EXPECT_EQ(log.countOf(entryOf(take)), 2);
    informer->removeView(&log);
}

#include "graphed/tests/TreeModel.h"

#include "collect/CmIterator.h"
#include "collect/FDependencies.h"
#include "collect/FMessage.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GFolderViewer.h"
#include "graphed/GTreeSelection.h"
#include "graphed/GTreeViewer.h"
#include "gui/application/UKeyCode.h"
#include "gui/controls/UControl.h"
#include "gui/dragdrop/UDragPack.h"
#include "gui/grid/UColumnList.h"
#include "gui/values/UStringValue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// Counts the selection's change notifications.
class SelectionListener : public CmObject {
public:
    CmObject* clone() const override { return nullptr; }
    void update(CmObject*, FChangeMessage) override { ++heard; }
    int heard { 0 };
};

class GTreeSelectionTest : public testing::Test {
protected:
    void SetUp() override {
        tree.reset(new GTree("Root", nullptr, 0));
        informer.reset(new NodeInformer(tree.get()));
        x = tree->addEntry(tree->getRoot(), informer->object("x"), nullptr);
        folder = tree->addFolder(tree->getRoot(), "Folder");
        selection.reset(new GTreeSelection(nullptr));
        selection->addDependent(&listener);
    }
    void TearDown() override { selection->removeDependent(&listener); }
    int delivered() {
        FDependencies::getGlobal()->flushDeferred(nullptr);
        return listener.heard;
    }

    FSharedHolder<GTree> tree;
    FSharedHolder<NodeInformer> informer;
    FSharedHolder<GTreeSelection> selection;
    SelectionListener listener;
    GTreeEntry* x { nullptr };
    GTreeEntry* folder { nullptr };
};

TEST_F(GTreeSelectionTest, IteratesObjectsAndAnEntryWithoutObjectStandsForItself) {
    ASSERT_TRUE(selection->add(x));
    ASSERT_TRUE(selection->add(folder));
    std::vector<CmObject*> seen;
    for (auto walk = selection->createIterator(); !walk->isDone();) seen.push_back(walk->next());
    EXPECT_EQ(seen, (std::vector<CmObject*> { informer->object("x"), folder }));
    EXPECT_TRUE(selection->containsEqual(x));
    EXPECT_TRUE(selection->containsEqual(informer->object("x")));
    EXPECT_FALSE(selection->containsEqual(informer->object("y")));
    EXPECT_EQ(selection->getCount(), 2);
}

TEST_F(GTreeSelectionTest, ADuplicateIsRefusedSilentlyButASecondEntryOfTheSameObjectJoins) {
    ASSERT_TRUE(selection->add(x));
    const int afterFirst = delivered();
    EXPECT_FALSE(selection->add(x));
    EXPECT_FALSE(selection->add(nullptr));
    EXPECT_EQ(delivered(), afterFirst);
    GTreeEntry* twin = tree->addEntry(folder, informer->object("x"), nullptr);
    EXPECT_TRUE(selection->add(twin));
    EXPECT_EQ(selection->getCount(), 2);
    EXPECT_TRUE(selection->removeObject(x));
    EXPECT_FALSE(selection->removeObject(x));
    EXPECT_EQ(selection->getEntries(), (std::vector<GTreeEntry*> { twin }));
    selection->removeAll();
    EXPECT_EQ(selection->getCount(), 0);
}

// A tree: Root { A { a1 a2 { deep } a3 } B { b1 } leaf }, A and B plain folders.
class GTreeViewerTest : public testing::Test {
protected:
    void SetUp() override {
        processor.reset(new GActionProcessor);
        processor->setUpdateMenus(false, false);
        previous = GActionProcessor::getApplicationProcessor();
        GActionProcessor::setApplicationProcessor(processor.get());
        tree.reset(new GTree("Root", nullptr, 0));
        informer.reset(new NodeInformer(tree.get()));
        GTreeEntry* root = tree->getRoot();
        a = tree->addFolder(root, "A");
        a1 = tree->addFolder(a, "a1");
        a2 = tree->addFolder(a, "a2");
        deep = tree->addFolder(a2, "deep");
        a3 = tree->addFolder(a, "a3");
        b = tree->addFolder(root, "B");
        b1 = tree->addFolder(b, "b1");
        leaf = tree->addEntry(root, informer->object("leaf"), nullptr);
        for (GTreeEntry* entry : { a, a1, a2, deep, a3, b, b1, leaf }) entry->setFlag(GTreeEntry::movableFlag, true);
        viewer.reset(new GTreeViewer(URect(300, 400), informer.get(), GTreeViewer::rootHiddenOption | 0x010));
    }
    void TearDown() override {
        viewer.reset();
        GActionProcessor::setApplicationProcessor(previous);
    }
    std::vector<std::string> rowTitles() {
        std::vector<std::string> titles;
        for (int number = 0; number < viewer->getRowCount(); ++number) {
            CmText title;
            tree->getTitle(viewer->rowNumbered(number).entry, title);
            titles.emplace_back(title.getChars());
        }
        return titles;
    }
    void press(std::uint8_t code, std::uint8_t modifiers = 0) { viewer->keyDown(UKeyCode(0, code, modifiers)); }
    void focusOn(GTreeEntry* entry) { viewer->selectAndReveal(viewer->rowOf(entry)); }
    int submit(const char* name, bool query) {
        FSharedHolder<GAction> action(new GAction("Edit", name));
        FMessage message(query ? GAction::canPerformMessage : GAction::submitMessage);
        message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
        return viewer->handleMessage(&message);
    }

public:
    FSharedHolder<GActionProcessor> processor;
    GActionProcessor* previous { nullptr };
    FSharedHolder<GTree> tree;
    FSharedHolder<NodeInformer> informer;
    FSharedHolder<GTreeViewer> viewer;
    GTreeEntry* a { nullptr };
    GTreeEntry* a1 { nullptr };
    GTreeEntry* a2 { nullptr };
    GTreeEntry* deep { nullptr };
    GTreeEntry* a3 { nullptr };
    GTreeEntry* b { nullptr };
    GTreeEntry* b1 { nullptr };
    GTreeEntry* leaf { nullptr };
};

TEST_F(GTreeViewerTest, WithTheRootHiddenItsChildrenAreTheTopRowsFromY6) {
    EXPECT_EQ(rowTitles(), (std::vector<std::string> { "A", "B", "leaf" }));
    EXPECT_EQ(viewer->rowTop(0), 6);
    EXPECT_EQ(viewer->rowAt(6), 0);
    EXPECT_EQ(viewer->rowAt(23), 0);
    EXPECT_EQ(viewer->rowAt(24), 1);
    EXPECT_EQ(viewer->rowAt(5), -1);
    const GTreeRow first = viewer->rowNumbered(0);
    EXPECT_EQ(first.depth, 1);
    EXPECT_EQ(GTreeViewer::leftEdge(first.depth), 31);
    const URect box = GTreeViewer::markBox(31, 6);
    EXPECT_EQ(box.left, 12);
    EXPECT_EQ(box.top, 10);
    EXPECT_EQ(box.right, 21);
    EXPECT_EQ(box.bottom, 19);
}

TEST_F(GTreeViewerTest, TheVerticalConnectorEndsAtTheLastChildsRowHoweverFarEarlierChildrenAreExpanded) {
    tree->setExpanded(a, true);
    EXPECT_EQ(viewer->rowsUnder(a, true), 3);
    a->resetRowCounts();
    tree->setExpanded(a2, true);
    // a1, a2, deep, a3: the last child's own subtree would not count.
    EXPECT_EQ(viewer->rowsUnder(a, true), 4);
    tree->addFolder(a3, "under last");
    tree->setExpanded(a3, true);
    a->resetRowCounts();
    EXPECT_EQ(viewer->rowsUnder(a, true), 4);
    EXPECT_EQ(rowTitles(), (std::vector<std::string> { "A", "a1", "a2", "deep", "a3", "under last", "B", "leaf" }));
}

TEST_F(GTreeViewerTest, HorizontalKeysFollowTheEntryKind) {
    struct Case {
        const char* name;
        GTreeEntry* GTreeViewerTest::*start;
        bool expandFirst;
        std::uint8_t key;
        GTreeEntry* GTreeViewerTest::*expectedFocus;
        bool expandedAfter;
    };
    const Case cases[] = {
        { "Left on a leaf does nothing", &GTreeViewerTest::leaf, false, UKeyCode::codeLeft, &GTreeViewerTest::leaf,
          false },
        { "Right on a collapsed folder expands it", &GTreeViewerTest::a, false, UKeyCode::codeRight,
          &GTreeViewerTest::a, true },
        { "Right on an expanded folder goes to its first child", &GTreeViewerTest::a, true, UKeyCode::codeRight,
          &GTreeViewerTest::a1, true },
        { "Left on an expanded folder collapses it", &GTreeViewerTest::a, true, UKeyCode::codeLeft, &GTreeViewerTest::a,
          false },
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        tree->setExpanded(a, each.expandFirst);
        focusOn(this->*each.start);
        press(each.key);
        EXPECT_EQ(viewer->getFocus(), this->*each.expectedFocus);
        EXPECT_EQ(a->hasFlag(GTreeEntry::expandedFlag), each.expandedAfter);
    }
}

TEST_F(GTreeViewerTest, UpDownHomeEndMoveTheFocusAndShiftGrowsThenShrinks) {
    focusOn(a);
    press(UKeyCode::codeDown);
    EXPECT_EQ(viewer->getFocus(), b);
    press(UKeyCode::codeEnd);
    EXPECT_EQ(viewer->getFocus(), leaf);
    press(UKeyCode::codeDown);
    EXPECT_EQ(viewer->getFocus(), leaf);
    press(UKeyCode::codeHome);
    EXPECT_EQ(viewer->getFocus(), a);
    press(UKeyCode::codeUp);
    EXPECT_EQ(viewer->getFocus(), a);
    GTreeSelection* selection = viewer->getTreeSelection();
    press(UKeyCode::codeDown, UKeyCode::shiftModifier);
    EXPECT_EQ(selection->getEntries(), (std::vector<GTreeEntry*> { a, b }));
    press(UKeyCode::codeUp, UKeyCode::shiftModifier);
    EXPECT_EQ(selection->getEntries(), (std::vector<GTreeEntry*> { a }));
}

TEST_F(GTreeViewerTest, CollapsingByTheMarkAroundTheFocusMovesFocusAndSelectionUp) {
    tree->setExpanded(a, true);
    focusOn(a2);
    ASSERT_EQ(viewer->getFocus(), a2);
    const URect box = GTreeViewer::markBox(GTreeViewer::leftEdge(1), viewer->rowTop(0));
    viewer->mouseDown(UPoint(box.left + 4, box.top + 4));
    EXPECT_FALSE(a->hasFlag(GTreeEntry::expandedFlag));
    EXPECT_EQ(viewer->getFocus(), a);
    EXPECT_EQ(viewer->getTreeSelection()->getEntries(), (std::vector<GTreeEntry*> { a }));
    EXPECT_EQ(viewer->getShownFolder(), a);
    EXPECT_TRUE(a->hasFlag(GTreeEntry::shownFlag));
}

TEST_F(GTreeViewerTest, SelectAllTakesTheSiblingsAndLeavesTheActionUnanswered) {
    focusOn(b);
    EXPECT_EQ(submit("Select All", true), 1);
    // A plain folder selected: its children become the selection, and it opens.
    EXPECT_EQ(submit("Select All", false), 0);
    EXPECT_TRUE(b->hasFlag(GTreeEntry::expandedFlag));
    EXPECT_EQ(viewer->getTreeSelection()->getEntries(), (std::vector<GTreeEntry*> { b1 }));
    focusOn(leaf);
    EXPECT_EQ(submit("Select All", false), 0);
    EXPECT_EQ(viewer->getTreeSelection()->getCount(), 3);
    EXPECT_EQ(submit("Select None", false), 1);
    EXPECT_EQ(viewer->getTreeSelection()->getCount(), 0);
    EXPECT_EQ(submit("Select None", true), -1);
}

TEST_F(GTreeViewerTest, DeletingPlainEntriesIsOneUndoStepAndUndoPutsThemBack) {
    tree->setExpanded(a, true);
    GTreeSelection* selection = viewer->getTreeSelection();
    selection->add(a1);
    selection->add(a3);
    EXPECT_EQ(submit("Delete", false), 1);
    EXPECT_EQ(childTitles(tree.get(), a), (std::vector<std::string> { "a2" }));
    ASSERT_NE(processor->peekUndo(), nullptr);
    EXPECT_STREQ(processor->peekUndo()->getTitle().getChars(), "Remove");
    processor->undo();
    std::vector<std::string> back = childTitles(tree.get(), a);
    std::sort(back.begin(), back.end());
    EXPECT_EQ(back, (std::vector<std::string> { "a1", "a2", "a3" }));
}

TEST_F(GTreeViewerTest, DeleteAcrossTwoFilledFoldersIsRefused) {
    informer->model = { { "p", { "p1" } }, { "q", { "q1" } } };
    GTreeEntry* p = tree->addEntry(tree->getRoot(), informer->object("p"), nullptr);
    GTreeEntry* q = tree->addEntry(tree->getRoot(), informer->object("q"), nullptr);
    tree->setExpanded(p, true);
    tree->setExpanded(q, true);
    ASSERT_TRUE(p->hasFlag(GTreeEntry::filledFlag));
    p->getFirstChild()->setFlag(GTreeEntry::movableFlag, true);
    q->getFirstChild()->setFlag(GTreeEntry::movableFlag, true);
    GTreeSelection* selection = viewer->getTreeSelection();
    selection->add(p->getFirstChild());
    selection->add(q->getFirstChild());
    viewer->deleteSelection();
    EXPECT_EQ(p->countChildren(false), 1);
    EXPECT_EQ(q->countChildren(false), 1);
    // One filled parent: the entries go at once, without an undo step.
    selection->removeAll();
    selection->add(p->getFirstChild());
    viewer->deleteSelection();
    EXPECT_EQ(p->countChildren(false), 0);
    EXPECT_EQ(processor->peekUndo(), nullptr);
}

TEST_F(GTreeViewerTest, RenamingToTheSameOrAnEmptyTextChangesNothing) {
    tree->setExpanded(a, true);
    for (const char* text : { "a1", "", "Renamed" }) {
        SCOPED_TRACE(text);
        GTreeRow row = viewer->rowOf(a1);
        URect rect;
        ASSERT_TRUE(viewer->getRowRect(row, rect));
        ASSERT_TRUE(viewer->startRename(a1, rect));
        auto* control = dynamic_cast<UControl*>(viewer->getEditControl());
        ASSERT_NE(control, nullptr);
        auto* value = dynamic_cast<UStringValue*>(control->getValueObject());
        ASSERT_NE(value, nullptr);
        value->setTextByUser(text);
        viewer->endEdit();
    }
    EXPECT_EQ(childTitles(tree.get(), a), (std::vector<std::string> { "Renamed", "a2", "a3" }));
}

TEST_F(GTreeViewerTest, ANewFolderIsOneStepAndGoesStraightIntoRenaming) {
    viewer->newFolder(b);
    EXPECT_EQ(childTitles(tree.get(), b), (std::vector<std::string> { "b1", "New Folder" }));
    ASSERT_TRUE(viewer->isEditing());
    EXPECT_EQ(viewer->getEditMode(), GTreeViewerBase::renameMode);
    CmText title;
    tree->getTitle(viewer->getFocus(), title);
    EXPECT_STREQ(title.getChars(), "New Folder");
    ASSERT_NE(processor->peekUndo(), nullptr);
    EXPECT_STREQ(processor->peekUndo()->getTitle().getChars(), "Create Folder");
}

TEST_F(GTreeViewerTest, ADropBelowTheLastRowHighlightsTheRootButAnswersFalse) {
    FSharedHolder<UDragPack> pack(new UDragPack(informer->object("dropped"), nullptr, 0));
    EXPECT_FALSE(viewer->findDropTarget(UPoint(10, viewer->rowTop(10)), pack.get()));
    EXPECT_EQ(informer->getDropTarget(), tree->getRoot());
    EXPECT_TRUE(viewer->findDropTarget(UPoint(40, viewer->rowTop(1) + 3), pack.get()));
    EXPECT_EQ(informer->getDropTarget(), b);
    viewer->dragLeave(UPoint(), pack.get());
    EXPECT_EQ(informer->getDropTarget(), nullptr);
}

TEST_F(GTreeViewerTest, ADropOnAPlainFolderIsOneInsertStep) {
    FSharedHolder<UDragPack> pack(new UDragPack(informer->object("dropped"), nullptr, 0));
    EXPECT_EQ(viewer->drop(UPoint(40, viewer->rowTop(1) + 3), pack.get()), GViewer::dropDuplicated);
    EXPECT_EQ(childTitles(tree.get(), b), (std::vector<std::string> { "b1", "dropped" }));
    ASSERT_NE(processor->peekUndo(), nullptr);
    EXPECT_STREQ(processor->peekUndo()->getTitle().getChars(), "Insert");
    processor->undo();
    EXPECT_EQ(childTitles(tree.get(), b), (std::vector<std::string> { "b1" }));
}

TEST_F(GTreeViewerTest, AnEntrySelectedInTwoViewersIsCollectedOnce) {
    FSharedHolder<GTreeViewer> second(new GTreeViewer(URect(300, 400), informer.get(), GTreeViewer::rootHiddenOption));
    viewer->getTreeSelection()->add(b);
    second->getTreeSelection()->add(b);
    second->getTreeSelection()->add(leaf);
    CmLinkedList found;
    found.setOwnership(CmContainer::Ownership::none);
    EXPECT_TRUE(informer->collectSelection(found, false, nullptr));
    EXPECT_EQ(found.getCount(), 2);
}

}  // namespace

namespace {

// An informer that takes the cells of the columns it lists and counts every offer.
class CellInformer : public NodeInformer {
public:
    using NodeInformer::NodeInformer;
    bool getColumns(GTreeEntry*, UColumnList& list, bool) override {
        list.addColumn(100, "Name", 10, 0);
        list.addColumn(50, "Size", 10, 0);
        list.addColumn(50, "Kind", 10, 0);
        return true;
    }
    bool clickCell(GTreeEntry* entry, const URect&, int column, GTreeViewerBase*, int how) override {
        offers.push_back({ entry, column });
        return how == 2 && takes.count(column) > 0;
    }
    std::vector<std::pair<GTreeEntry*, int>> offers;
    std::set<int> takes;
};

class GFolderViewerTest : public testing::Test {
protected:
    void SetUp() override {
        tree.reset(new GTree("Root", nullptr, 0));
        informer.reset(new CellInformer(tree.get()));
        informer->setFlags(GTreeViewerBase::noRenameFlag);
        folder = tree->addFolder(tree->getRoot(), "Folder");
        for (const char* name : { "one", "two", "three" }) rows.push_back(tree->addFolder(folder, name));
        rows.back()->setFlag(GTreeEntry::mayHaveChildrenFlag, true);
        inner = tree->addFolder(rows.back(), "inner");
        treeViewer.reset(new GTreeViewer(URect(300, 400), informer.get(), GTreeViewer::rootHiddenOption));
        folderViewer.reset(new GFolderViewer(URect(300, 400), treeViewer.get()));
    }
    void show(GTreeEntry* entry) {
        treeViewer->showFolder(entry);
        FDependencies::getGlobal()->flushDeferred(nullptr);
    }

    FSharedHolder<GTree> tree;
    FSharedHolder<CellInformer> informer;
    FSharedHolder<GTreeViewer> treeViewer;
    FSharedHolder<GFolderViewer> folderViewer;
    GTreeEntry* folder { nullptr };
    GTreeEntry* inner { nullptr };
    std::vector<GTreeEntry*> rows;
};

TEST_F(GFolderViewerTest, WithoutAShownFolderThereAreNoRowsAndEndSelectsTheLastChild) {
    EXPECT_EQ(folderViewer->getRowCount(), 0);
    show(folder);
    EXPECT_EQ(folderViewer->getShownFolder(), folder);
    EXPECT_EQ(folderViewer->getRowCount(), 3);
    EXPECT_EQ(folderViewer->getFocus(), rows.front());
    tree->setExpanded(rows.back(), true);
    folderViewer->keyDown(UKeyCode(0, UKeyCode::codeEnd, 0));
    EXPECT_EQ(folderViewer->getFocus(), rows.back());
}

TEST_F(GFolderViewerTest, TabFromTheLastCellWrapsToTheFirstCellOfTheFirstRow) {
    show(folder);
    informer->takes = { 0 };
    folderViewer->selectAndReveal(folderViewer->rowOf(rows.back()));
    folderViewer->setEditColumn(2);
    EXPECT_TRUE(folderViewer->walkCells(true, false));
    EXPECT_EQ(folderViewer->getFocus(), rows.front());
    EXPECT_EQ(folderViewer->getEditColumn(), 0);
}

TEST_F(GFolderViewerTest, AWalkWhereNoCellIsTakenVisitsEachCellOnceAndStops) {
    show(folder);
    folderViewer->selectAndReveal(folderViewer->rowOf(rows.front()));
    EXPECT_FALSE(folderViewer->walkCells(true, false));
    EXPECT_EQ(informer->offers.size(), 9U);
    std::set<std::pair<GTreeEntry*, int>> distinct(informer->offers.begin(), informer->offers.end());
    EXPECT_EQ(distinct.size(), 9U);
}

TEST_F(GFolderViewerTest, OpeningAFolderRowShowsItInTheTreeViewerExpandingItsParent) {
    show(folder);
    tree->setExpanded(folder, false);
    folderViewer->openFolder(rows.back());
    EXPECT_TRUE(folder->hasFlag(GTreeEntry::expandedFlag));
    EXPECT_EQ(treeViewer->getShownFolder(), rows.back());
    FDependencies::getGlobal()->flushDeferred(nullptr);
    EXPECT_EQ(folderViewer->getRowCount(), 1);
}

}  // namespace

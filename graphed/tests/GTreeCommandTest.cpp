#include "graphed/tests/ActionRecorder.h"
#include "graphed/tests/TreeModel.h"

#include "collect/FDependencies.h"
#include "collect/FMessage.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GTreeInsertCommand.h"
#include "graphed/GTreeMacroCommand.h"
#include "graphed/GTreeMoveCommand.h"
#include "graphed/GTreeRemoveCommand.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

namespace {

// A command that writes its steps into a journal.
class JournalCommand : public GTreeCommand {
public:
    JournalCommand(const char* name, ActionJournal* journal, bool keepsUndo = true)
        : GTreeCommand(nullptr, nullptr), name(name), journal(journal), keepsUndo(keepsUndo) { }
    void doIt() override {
        journal->push_back("do " + name);
        setUndoable(keepsUndo);
    }
    void undoIt() override { journal->push_back("undo " + name); }
    void redoIt() override { journal->push_back("redo " + name); }
    bool affects(const CmObject*) const override { return false; }

    std::string name;
    ActionJournal* journal;
    bool keepsUndo;
};

class GTreeCommandTest : public testing::Test {
protected:
    void SetUp() override {
        processor.reset(new GActionProcessor);
        processor->setUpdateMenus(false, false);
        tree.reset(new GTree("Root", nullptr, 0));
        a = tree->addFolder(tree->getRoot(), "A");
        b = tree->addFolder(tree->getRoot(), "B");
    }

    // Performs the command through the processor and drops the caller's reference.
    bool perform(GTreeCommand* command, const char* title) {
        const bool recorded = command->perform(title, processor.get());
        command->release();
        return recorded;
    }

    FSharedHolder<GActionProcessor> processor;
    FSharedHolder<GTree> tree;
    GTreeEntry* a { nullptr };
    GTreeEntry* b { nullptr };
};

TEST_F(GTreeCommandTest, UndoingAnInsertAndRedoingItPutsTheSameEntryBack) {
    EXPECT_TRUE(perform(new GTreeInsertCommand(tree.get(), a, nullptr, "New Folder"), "New Folder"));
    GTreeEntry* inserted = a->getFirstChild();
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(*inserted->getOwnTitle(), "New Folder");
    EXPECT_TRUE(a->hasFlag(GTreeEntry::expandedFlag));
    EXPECT_EQ(processor->peekUndo()->getTitle(), "New Folder");
    processor->undo();
    EXPECT_FALSE(a->hasChildren());
    EXPECT_EQ(inserted->getRefCount(), 1) << "the command holds the entry while it is out";
    processor->redo();
    EXPECT_EQ(a->getFirstChild(), inserted);
    EXPECT_EQ(inserted->getParent(), a);

    auto* moved = tree->addFolder(b, "Loose");
    moved->retain();
    tree->removeEntry(moved);
    EXPECT_TRUE(perform(new GTreeInsertCommand(tree.get(), a, moved, nullptr), "Insert"));
    EXPECT_EQ(a->getLastChild(), moved) << "an existing entry goes in itself";
    processor->undo();
    processor->clear();
    EXPECT_EQ(a->countChildren(false), 1);
}

TEST_F(GTreeCommandTest, MovesGoBackAndForthAndAnEmptiedFolderCloses) {
    GTreeEntry* loose = tree->addFolder(a, "Loose");
    a->setFlag(GTreeEntry::expandedFlag, true);
    a->setFlag(GTreeEntry::shownFlag, true);
    ChangeWatcher viewer;
    tree->addDependent(&viewer);
    EXPECT_TRUE(perform(new GTreeMoveCommand(tree.get(), loose, b), "Move"));
    EXPECT_EQ(loose->getParent(), b);
    EXPECT_FALSE(a->hasFlag(GTreeEntry::expandedFlag));
    EXPECT_FALSE(a->hasFlag(GTreeEntry::shownFlag));
    FDependencies::getGlobal()->flushDeferred(tree.get());
    EXPECT_EQ(viewer.heard, std::vector<FChangeMessage> { 1 });
    processor->undo();
    EXPECT_EQ(loose->getParent(), a);
    processor->redo();
    EXPECT_EQ(loose->getParent(), b);
    processor->undo();
    EXPECT_EQ(loose->getParent(), a);
    tree->removeDependent(&viewer);
}

TEST_F(GTreeCommandTest, AChangeInsideAFolderTheInformerFillsLeavesNoUndoStep) {
    auto* informer = new NodeInformer(tree.get());
    informer->model["Pool"] = { "Take 1", "Take 2" };
    GTreeEntry* pool = tree->addEntry(tree->getRoot(), informer->object("Pool"), nullptr);
    tree->setExpanded(pool, true);
    EXPECT_FALSE(perform(new GTreeRemoveCommand(tree.get(), pool->getFirstChild()), "Remove"));
    EXPECT_EQ(pool->countChildren(false), 1) << "performed";
    EXPECT_EQ(processor->peekUndo(), nullptr) << "but not recorded";
    informer->release();
}

TEST_F(GTreeCommandTest, AMacroUndoesItsCommandsInReverseAndDropsThoseThatCannotBeUndone) {
    ActionJournal journal;
    auto* macro = new GTreeMacroCommand(tree.get(), processor.get());
    macro->addCommand(new JournalCommand("1", &journal));
    macro->addCommand(new JournalCommand("2", &journal, false));
    macro->addCommand(new JournalCommand("3", &journal));
    EXPECT_TRUE(perform(macro, "Macro"));
    processor->undo();
    processor->redo();
    EXPECT_EQ(journal, (ActionJournal { "do 1", "do 2", "do 3", "undo 3", "undo 1", "redo 1", "redo 3" }));

    auto* lost = new GTreeMacroCommand(tree.get(), processor.get());
    lost->addCommand(new JournalCommand("4", &journal, false));
    EXPECT_FALSE(perform(lost, "Nothing")) << "a macro left empty is not recorded";

    GTreeEntry* gone = tree->addFolder(a, "Gone");
    auto* edit = new GTreeMacroCommand(tree.get(), processor.get());
    edit->addCommand(new GTreeRemoveCommand(tree.get(), gone));
    edit->addCommand(new GTreeInsertCommand(tree.get(), b, nullptr, "Made"));
    EXPECT_TRUE(perform(edit, "Rearrange"));
    EXPECT_FALSE(a->hasChildren());
    EXPECT_EQ(b->countChildren(false), 1);
    processor->undo();
    EXPECT_EQ(a->getFirstChild(), gone);
    EXPECT_FALSE(b->hasChildren());
}

TEST_F(GTreeCommandTest, ACommandSaysWhichObjectsItAffects) {
    auto* informer = new NodeInformer(tree.get());
    GModel* media = informer->object("Media");
    GTreeEntry* entry = tree->addEntry(a, media, nullptr);
    FSharedHolder<GTreeRemoveCommand> command(new GTreeRemoveCommand(tree.get(), entry, processor.get()));
    for (CmObject* object :
         { static_cast<CmObject*>(entry), static_cast<CmObject*>(media), static_cast<CmObject*>(a) }) {
        FSharedHolder<FMessage> query(new FMessage(GTreeCommand::testAffectedMessage));
        query->addObjectAttribute(GTreeCommand::objectAttribute, object, false);
        EXPECT_EQ(command->handleMessage(query.get()), object == a ? 0 : 1);
    }
    FSharedHolder<GAction> action(command->makeAction("Remove", nullptr));
    EXPECT_EQ(action->getTarget(), command.get());
    EXPECT_EQ(action->getObjectAttribute(GTreeCommand::commandAttribute), command.get());
    EXPECT_TRUE(action->is("Edit", "Command"));
    informer->release();
}

}  // namespace

#include "graphed/tests/ActionRecorder.h"

#include "collect/FMessenger.h"
#include "collect/FSharedHolder.h"
#include "graphed/GActionFilter.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GCombinedActionProcessor.h"
#include "graphed/GFilteredActionProcessor.h"
#include "graphed/GProcessorWindow.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuBar.h"
#include "gui/menus/UMenuItem.h"
#include "testsupport/gui/WindowFixture.h"

#include <memory>
#include <string>

namespace {

// Sets the program-wide maximum undo depth for one test.
class MaximumUndo {
public:
    explicit MaximumUndo(int depth) : saved(GActionProcessorBase::getMaximumUndo()) {
        GActionProcessorBase::setMaximumUndo(depth);
    }
    ~MaximumUndo() { GActionProcessorBase::setMaximumUndo(saved); }

private:
    int saved;
};

// A processor with menu updating off, as the tests without a menu bar want it.
FSharedHolder<GActionProcessor> quietProcessor() {
    FSharedHolder<GActionProcessor> processor(new GActionProcessor);
    processor->setUpdateMenus(false, false);
    return processor;
}

// Performs a new action on the target through the processor, keeping no reference.
GAction* performOn(GActionProcessorBase* processor, RecordingTarget* target, const char* title) {
    FSharedHolder<GAction> action(targetedAction(target, title));
    action->setReversible(false);
    processor->perform(action.get());
    return action.get();
}

class TitleFilter : public GActionFilter {
public:
    TitleFilter(std::string first, std::string second) : first(std::move(first)), second(std::move(second)) { }
    bool accept(GAction* action) override {
        const std::string title = action->getTitle().getChars();
        return title == first || title == second;
    }
    std::string first;
    std::string second;
};

std::string titleOf(const GAction* action) {
    return action ? action->getTitle().getChars() : "-";
}

TEST(GActionProcessorTest, TheMaximumDepthKeepsTheNewestActions) {
    MaximumUndo depth(3);
    ActionJournal journal;
    RecordingTarget target("T", &journal);
    FSharedHolder<GActionProcessor> processor = quietProcessor();
    ChangeWatcher watcher;
    processor->addDependent(&watcher);
    for (const char* title : { "1", "2", "3", "4", "5" }) performOn(processor.get(), &target, title);
    EXPECT_EQ(processor->getUndoCount(), 3);
    EXPECT_EQ(watcher.heard, std::vector<FChangeMessage>(5, GActionProcessorBase::recordedChange));
    for (int i = 0; i < 4; ++i) processor->undo();
    EXPECT_EQ(titleOf(processor->peekRedo()), "3");
    EXPECT_EQ(processor->getRedoCount(), 3) << "the fourth undo found nothing";
    processor->redo();
    processor->redo();
    performOn(processor.get(), &target, "6");
    EXPECT_EQ(processor->getRedoCount(), 0) << "a new action empties the redo stack";
    processor->removeDependent(&watcher);
}

TEST(GActionProcessorTest, AtDepthZeroNothingIsKeptButTheRecordIsAnnounced) {
    MaximumUndo depth(GActionProcessorBase::noUndo);
    ActionJournal journal;
    RecordingTarget target("T", &journal);
    FSharedHolder<GActionProcessor> processor = quietProcessor();
    ChangeWatcher watcher;
    processor->addDependent(&watcher);
    FSharedHolder<GAction> action(targetedAction(&target, "Kept?"));
    EXPECT_TRUE(processor->record(action.get()));
    EXPECT_EQ(action->getRefCount(), 1) << "no reference remains in the processor";
    EXPECT_EQ(processor->peekUndo(), nullptr);
    EXPECT_EQ(watcher.heard, std::vector<FChangeMessage> { GActionProcessorBase::recordedChange });

    watcher.heard.clear();
    FSharedHolder<GAction> lasting(new GAction("Edit", "Nothing"));
    EXPECT_FALSE(processor->record(lasting.get()));
    EXPECT_TRUE(watcher.heard.empty()) << "an action that is not reversible changes nothing";
    processor->clear();
    EXPECT_EQ(watcher.heard, std::vector<FChangeMessage> { GActionProcessorBase::clearedChange });
    processor->removeDependent(&watcher);
}

TEST(GActionProcessorTest, RemovingOnlyTargetedSubActionDropsItsActionFromTheHistory) {
    ActionJournal journal;
    RecordingTarget target("T", &journal);
    RecordingTarget gone("G", &journal);
    FSharedHolder<GActionProcessor> processor = quietProcessor();
    FSharedHolder<GAction> group(new GAction("Edit", "Group"));
    auto* only = targetedAction(&target, "only");
    group->addSubAction(only);
    group->setReversible(true);
    processor->record(group.get());
    performOn(processor.get(), &gone, "gone");
    EXPECT_TRUE(processor->removeAction(only));
    EXPECT_EQ(processor->getUndoCount(), 1);
    EXPECT_EQ(titleOf(processor->peekUndo()), "gone");
    EXPECT_TRUE(processor->removeActionsOf(&gone));
    EXPECT_EQ(processor->getUndoCount(), 0);
    EXPECT_FALSE(processor->removeAction(only));
}

TEST(GActionProcessorTest, AFilteredHistoryUndoesItsActionsOutOfOrder) {
    ActionJournal journal;
    RecordingTarget target("T", &journal);
    FSharedHolder<GActionProcessor> parent = quietProcessor();
    for (const char* title : { "A", "B", "C" }) performOn(parent.get(), &target, title);
    FSharedHolder<GFilteredActionProcessor> filtered(
        new GFilteredActionProcessor(parent.get(), std::make_unique<TitleFilter>("A", "C")));
    filtered->setUpdateMenus(false, false);
    EXPECT_EQ(titleOf(filtered->peekUndo()), "C");
    ChangeWatcher onParent;
    ChangeWatcher onFiltered;
    parent->addDependent(&onParent);
    filtered->addDependent(&onFiltered);

    filtered->undo();
    EXPECT_EQ(titleOf(filtered->peekUndo()), "A");
    EXPECT_EQ(onParent.heard, std::vector<FChangeMessage> { GActionProcessorBase::undoneChange });
    EXPECT_EQ(onFiltered.heard, std::vector<FChangeMessage> { GActionProcessorBase::undoneChange })
        << "announced once, not again from the parent's announcement";
    filtered->undo();
    EXPECT_EQ(titleOf(parent->peekUndo()), "B");
    EXPECT_EQ(parent->getUndoCount(), 1);
    EXPECT_EQ(titleOf(parent->getRedoAt(0)), "A");
    EXPECT_EQ(titleOf(parent->getRedoAt(1)), "C");
    EXPECT_EQ(filtered->peekUndo(), nullptr);
    filtered->undo();
    EXPECT_EQ(journal.size(), 5u) << "nothing left to undo";
    filtered->redo();
    EXPECT_EQ(titleOf(parent->peekUndo()), "A");

    parent->undo();
    EXPECT_EQ(titleOf(filtered->peekRedo()), "A") << "the parent's own undo updates the filtered view";
    parent->removeDependent(&onParent);
    filtered->removeDependent(&onFiltered);
}

TEST(GActionProcessorTest, ACombinedHistoryUndoesInTheOrderTheChangesHappened) {
    ActionJournal journal;
    RecordingTarget p("P", &journal);
    RecordingTarget q("Q", &journal);
    FSharedHolder<GActionProcessor> first(new GActionProcessor);
    FSharedHolder<GActionProcessor> second(new GActionProcessor);
    FSharedHolder<GCombinedActionProcessor> combined(new GCombinedActionProcessor);
    combined->addProcessor(first.get());
    combined->addProcessor(second.get());
    combined->setUpdateMenus(false, false);
    EXPECT_FALSE(first->isUpdatingMenus()) << "the children follow the combined history";
    performOn(first.get(), &p, "p");
    performOn(second.get(), &q, "q");
    EXPECT_EQ(titleOf(combined->peekUndo()), "q");
    combined->undo();
    combined->undo();
    combined->undo();
    combined->redo();
    combined->redo();
    EXPECT_EQ(journal, (ActionJournal { "do P", "do Q", "undo Q", "undo P", "redo P", "redo Q" }));
    combined->setRecordTarget(first.get());
    FSharedHolder<GAction> recorded(targetedAction(&p, "r"));
    EXPECT_TRUE(combined->record(recorded.get()));
    EXPECT_EQ(titleOf(first->peekUndo()), "r");
    combined->clear();
    EXPECT_EQ(combined->peekUndo(), nullptr);
    EXPECT_EQ(first->getUndoCount(), 0);
}

// An editor window with an undo history of its own.
class EditorWindow : public TestWindow, public GProcessorWindow {
public:
    EditorWindow(const URect& frame, GActionProcessorBase* processor) : TestWindow(frame), processor(processor) { }
    GActionProcessorBase* getActionProcessor() const override { return processor; }
    GActionProcessorBase* processor;
};

class EditMenuTest : public WindowTest {
protected:
    void SetUp() override {
        noMdi = 0;
        WindowTest::SetUp();
        UMenuBar* bar = application->createMenuBar();
        controller->setMenuBar(bar);
        bar->release();
        undoItem = application->getStandardMenuItem(UApplication::undoTag);
        redoItem = application->getStandardMenuItem(UApplication::redoTag);
    }

    UMenuItem* undoItem { nullptr };
    UMenuItem* redoItem { nullptr };
};

TEST_F(EditMenuTest, TheUndoAndRedoItemsFollowTheHistoryAfterEachMessage) {
    ASSERT_NE(undoItem, nullptr);
    ActionJournal journal;
    RecordingTarget target("T", &journal);
    FSharedHolder<GActionProcessor> processor(new GActionProcessor);
    performOn(processor.get(), &target, "Move Events");
    EXPECT_EQ(undoItem->getText(), "Undo") << "never rewritten inside the change";
    pump();
    EXPECT_EQ(undoItem->getText(), "Undo Move Events");
    EXPECT_TRUE(undoItem->isEnabled());
    EXPECT_EQ(redoItem->getText(), "Redo");
    EXPECT_FALSE(redoItem->isEnabled());

    processor->undo();
    performOn(processor.get(), &target, "Split");
    processor->undo();
    EXPECT_TRUE(FMessenger::getGlobal()->isPending(processor.get()));
    pump();
    EXPECT_FALSE(FMessenger::getGlobal()->isPending(processor.get()));
    EXPECT_EQ(undoItem->getText(), "Undo");
    EXPECT_FALSE(undoItem->isEnabled());
    EXPECT_EQ(redoItem->getText(), "Redo Split");
    EXPECT_TRUE(redoItem->isEnabled());

    processor->redo();
    pump();
    processor->clear();
    pump();
    EXPECT_EQ(undoItem->getText(), "Undo Split") << "clearing posts no rewrite";
    processor->setUpdateMenus(false, false);
    processor->setUpdateMenus(true, true);
    pump();
    EXPECT_EQ(undoItem->getText(), "Undo");
}

TEST_F(EditMenuTest, AnActiveEditorOfAnotherHistoryKeepsTheSharedItems) {
    ActionJournal journal;
    RecordingTarget target("T", &journal);
    FSharedHolder<GActionProcessor> own(new GActionProcessor);
    FSharedHolder<GActionProcessor> other(new GActionProcessor);
    auto* editor = new EditorWindow(URect(100, 100, 400, 300), own.get());
    editor->show();
    controller->setActiveDocumentWindow(editor, true);
    pump();
    performOn(other.get(), &target, "Elsewhere");
    pump();
    EXPECT_EQ(undoItem->getText(), "Undo");
    performOn(own.get(), &target, "Here");
    pump();
    EXPECT_EQ(undoItem->getText(), "Undo Here");
}

}  // namespace

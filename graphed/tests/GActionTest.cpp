#include "graphed/tests/ActionRecorder.h"

#include "collect/CmLinkedList.h"
#include "collect/CmString.h"
#include "collect/FMessenger.h"
#include "collect/FSharedHolder.h"
#include "graphed/GActionAttribute.h"
#include "graphed/GActionFilter.h"
#include "graphed/GCommandManager.h"
#include "testsupport/gui/WindowFixture.h"

#include <cstdint>
#include <sstream>

namespace {

class CountedObject : public FShared { };

class NamedFilter : public GActionFilter {
public:
    explicit NamedFilter(const char* title) : title(title) { }
    bool accept(GAction* action) override { return action->getTitle() == title; }
    const char* title;
};

TEST(GActionTest, AttributesWorkOnTheFirstOfANameComparedExactly) {
    FSharedHolder<GAction> action(new GAction("Edit", "Move"));
    action->addIntAttribute("Delta", 1);
    action->addIntAttribute("Delta", 2);
    action->addIntAttribute("delta", 3);
    EXPECT_EQ(action->getIntAttribute("Delta"), 1);
    EXPECT_EQ(action->getIntAttribute("delta"), 3);
    EXPECT_EQ(action->getIntAttribute("Missing"), 0);
    action->setIntAttribute("Delta", 7);
    EXPECT_EQ(action->getIntAttribute("Delta"), 7);
    EXPECT_TRUE(action->removeAttribute("Delta"));
    EXPECT_EQ(action->getIntAttribute("Delta"), 2) << "only the first goes";
    EXPECT_FALSE(action->removeAttribute("Missing"));

    // A pointer kept in an integer attribute survives whole.
    int local = 0;
    const auto address = reinterpret_cast<std::intptr_t>(&local);
    action->setIntAttribute("Address", address);
    EXPECT_EQ(action->getIntAttribute("Address"), address);

    FSharedHolder<CountedObject> object(new CountedObject);
    action->addObjectAttribute("Kept", object.get(), true);
    action->addObjectAttribute("Seen", object.get(), false);
    EXPECT_EQ(object->getRefCount(), 2);
    EXPECT_EQ(action->getObjectAttribute("Seen"), object.get());
    FSharedHolder<CountedObject> other(new CountedObject);
    action->setObjectAttribute("Kept", other.get());
    EXPECT_EQ(object->getRefCount(), 1) << "the replaced object is released";
    EXPECT_EQ(other->getRefCount(), 2);
    {
        FSharedHolder<GAction> copy(static_cast<GAction*>(action->clone()));
        EXPECT_EQ(other->getRefCount(), 3) << "a clone's attribute retains again";
    }
    action->clearAttributes();
    EXPECT_EQ(other->getRefCount(), 1);
    std::ostringstream printed;
    GActionAttribute("Tag", 255, GActionAttribute::integerKind).printOn(printed);
    EXPECT_EQ(printed.str(), "Action Attribute - Tag: 0xff");
}

TEST(GActionTest, PerformKeepsOnlyReversibleSubActionsAndUndoesInReverse) {
    ActionJournal journal;
    RecordingTarget a("A", &journal);
    RecordingTarget b("B", &journal, false);
    RecordingTarget c("C", &journal);
    FSharedHolder<GAction> action(new GAction("Edit", "Group"));
    action->addSubAction(targetedAction(&a, "a"));
    auto* lasting = new GAction("Edit", "Quiet");
    lasting->setTarget(&b);
    action->addSubAction(lasting);
    action->addSubAction(targetedAction(&c, "c"));
    for (int i = 0; i < action->countSubActions(false); ++i) action->getSubActionAt(i)->setReversible(false);
    EXPECT_TRUE(action->perform());
    EXPECT_EQ(action->countSubActions(false), 2) << "B did nothing lasting";
    EXPECT_TRUE(action->isReversible());
    action->undo();
    action->redo();
    EXPECT_EQ(journal, (ActionJournal { "do A", "do B", "do C", "undo C", "undo A", "redo A", "redo C" }));

    FSharedHolder<GAction> idle(new GAction("Edit", "Idle"));
    auto* quiet = new GAction("Edit", "Quiet");
    quiet->setTarget(&b);
    idle->addSubAction(quiet);
    idle->perform();
    EXPECT_EQ(idle->countSubActions(false), 0);
    EXPECT_FALSE(idle->isReversible());
}

TEST(GActionTest, RemovingANestedSubActionTakesEveryEnclosingActionLeftWithoutTarget) {
    ActionJournal journal;
    RecordingTarget target("T", &journal);
    RecordingTarget kept("K", &journal);
    FSharedHolder<GAction> top(new GAction("Edit", "Top"));
    auto* outer = new GAction("Edit", "Outer");
    auto* inner = new GAction("Edit", "Inner");
    auto* leaf = targetedAction(&target, "leaf");
    inner->addSubAction(leaf);
    outer->addSubAction(inner);
    top->addSubAction(outer);
    auto* sibling = targetedAction(&kept, "sibling");
    top->addSubAction(sibling);
    EXPECT_EQ(top->countSubActions(true), 4);
    CmLinkedList all;
    top->collectSubActions(all);
    EXPECT_EQ(all.at(0), outer);
    EXPECT_EQ(all.at(2), leaf);
    EXPECT_EQ(all.at(3), sibling);
    NamedFilter findLeaf("leaf");
    EXPECT_EQ(top->findSubAction(findLeaf), leaf);
    EXPECT_TRUE(top->refersTo(&target));

    EXPECT_TRUE(top->removeSubAction(leaf));
    EXPECT_EQ(top->countSubActions(true), 1) << "inner and outer had no target left";
    EXPECT_EQ(top->getSubActionAt(0), sibling);
    EXPECT_FALSE(top->refersTo(&target));
    FSharedHolder<GAction> empty(new GAction("Edit", "Empty"));
    EXPECT_FALSE(empty->removeSubAction(sibling));
}

TEST(GActionTest, ADuplicateCarriesTheRequestButNeitherTargetNorSubActions) {
    ActionJournal journal;
    RecordingTarget target("T", &journal);
    FSharedHolder<GAction> action(targetedAction(&target, "Nudge"));
    action->addIntAttribute("Distance", 4);
    action->addSubAction(new GAction("Edit", "Part"));
    FSharedHolder<GAction> copy(action->duplicate());
    EXPECT_EQ(copy->getTitle(), "Nudge");
    EXPECT_EQ(copy->getIntAttribute("Distance"), 4);
    EXPECT_EQ(copy->getTarget(), nullptr);
    EXPECT_FALSE(copy->isReversible());
    EXPECT_EQ(copy->countSubActions(false), 0);
    FSharedHolder<GAction> clone(static_cast<GAction*>(action->clone()));
    EXPECT_EQ(clone->getTarget(), &target);
    EXPECT_EQ(clone->countSubActions(false), 1);
    EXPECT_NE(clone->getSubActionAt(0), action->getSubActionAt(0)) << "never owned twice";
}

// A target that describes what it does.
class DescribingTarget : public CmObject {
public:
    int handleMessage(FMessage* message) override {
        if (!message->isNamed(GAction::describeMessage)) return 0;
        static_cast<CmString*>(message->getObjectAttribute(GAction::stringAttribute))
            ->getText()
            .assign("Moved 3 events");
        return 1;
    }
};

TEST(GActionTest, ATargetDescribesItsAction) {
    DescribingTarget target;
    FSharedHolder<GAction> action(new GAction("Edit", "Command"));
    FSharedHolder<CmString> text(new CmString);
    EXPECT_FALSE(action->describe(text.get()));
    auto* sub = new GAction("Edit", "Command");
    sub->setTarget(&target);
    action->addSubAction(sub);
    EXPECT_TRUE(action->describe(text.get()));
    EXPECT_EQ(text->getText(), "Moved 3 events");
}

// A document window that answers submitted actions and queries as told.
class ActionWindow : public TestWindow {
public:
    ActionWindow(const URect& frame, ActionJournal* journal) : TestWindow(frame), receiver("window", journal) { }
    int handleMessage(FMessage* message) override {
        const int answer = receiver.handleMessage(message);
        return answer ? answer : TestWindow::handleMessage(message);
    }
    RecordingReceiver receiver;
};

class GActionRoutingTest : public WindowTest { };

TEST_F(GActionRoutingTest, ARequestGoesToTheFrontWindowThenToTheTargetsInOrder) {
    ActionJournal journal;
    GCommandManager table;
    RecordingReceiver first("first", &journal);
    RecordingReceiver second("second", &journal, 1);
    RecordingReceiver third("third", &journal, 1);
    table.addCommandTarget(&first);
    table.addCommandTarget(&second);
    table.addCommandTarget(&third);
    table.addCommandTarget(&first);
    EXPECT_EQ(table.getCommandTargets().size(), 3u) << "a target is listed once";
    auto* window = new ActionWindow(URect(100, 100, 400, 300), &journal);
    window->show();
    pump();

    FSharedHolder<GAction> action(new GAction("File", "Save"));
    action->submit();
    EXPECT_EQ(journal, (ActionJournal { "window:submit Save", "first:submit Save", "second:submit Save" }));

    journal.clear();
    window->receiver.answer = -1;
    EXPECT_FALSE(action->canPerform());
    EXPECT_EQ(journal, (ActionJournal { "window:query Save" })) << "a known no from the front window decides";
    window->receiver.answer = 0;
    second.answer = 0;
    third.answer = 0;
    EXPECT_FALSE(action->canPerform()) << "the application does not know it either";
    second.answer = 5;
    EXPECT_TRUE(action->canPerform());

    journal.clear();
    const bool wasSuspended = FMessenger::getGlobal()->setSuspended(true);
    action->submit();
    FMessenger::getGlobal()->setSuspended(wasSuspended);
    EXPECT_TRUE(journal.empty()) << "nothing is routed while the messenger is suspended";
}

}  // namespace

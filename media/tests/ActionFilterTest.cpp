// Which undo steps the pool's action filters pick: edit commands that change
// media or events playing them, macro commands part by part, tree edits.

#include "media/PMediaActionFilter.h"
#include "media/PPoolActionFilter.h"

#include "collect/FSharedHolder.h"
#include "engine/MCommand.h"
#include "engine/MMacroCommand.h"
#include "engine/MPartEvent.h"
#include "graphed/GAction.h"
#include "graphed/GTreeCommand.h"
#include "media/PPool.h"
#include "media/tests/TestClip.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace {

// Affects the nodes and events it is given.
class TouchCommand : public MCommand {
public:
    TouchCommand(MDataNode* node, MEvent* event) : node(node), event(event) { }
    CmObject* clone() const override { return new TouchCommand(*this); }
    void getAffectedObjects(NodeList* nodes, EventList* events) const override {
        if (nodes && node) nodes->push_back(node);
        if (events && event) events->push_back(event);
    }
    void doIt() override { }
    void undoIt() override { }

    MDataNode* node { nullptr };
    MEvent* event { nullptr };
};

// A tree edit that affects one object.
class TouchTreeCommand : public GTreeCommand {
public:
    explicit TouchTreeCommand(const CmObject* target) : GTreeCommand(nullptr, nullptr), target(target) { }
    void doIt() override { }
    void undoIt() override { }
    bool affects(const CmObject* object) const override { return object == target; }

    const CmObject* target { nullptr };
};

GAction* editAction(CmObject* command, CmObject* treeCommand = nullptr) {
    auto* action = new GAction("Edit", "Command");
    if (command) action->addObjectAttribute(MCommand::commandAttribute, command, false);
    if (treeCommand) action->addObjectAttribute(GTreeCommand::commandAttribute, treeCommand, false);
    return action;
}

struct ActionFilterTest : ::testing::Test {
    PAudioClip* clip(const char* name, PPool* into) {
        FSharedHolder<FNPath> path(new FNPath(folder.file(name).c_str(), FNPath::fileKind));
        auto* made = new PAudioClip(path.get(), 10);
        into->addMediaDescriptor(made, nullptr);
        return made;
    }

    FNFileSystem files;
    testsupport::TemporaryFolder folder;
    FSharedHolder<FNPath> home { new FNPath(folder.getPath().c_str(), FNPath::folderKind) };
    FSharedHolder<PPool> pool { new PPool(home.get()) };
    FSharedHolder<PPool> other { new PPool(home.get()) };
    PAudioClip* ours { clip("ours.wav", pool.get()) };
    PAudioClip* theirs { clip("theirs.wav", other.get()) };
};

}  // namespace

TEST_F(ActionFilterTest, ThePoolFilterTakesActionsOnItsOwnMedia) {
    FSharedHolder<MPartEvent> playsOurs(new MPartEvent());
    playsOurs->setNode(ours);
    FSharedHolder<MPartEvent> playsTheirs(new MPartEvent());
    playsTheirs->setNode(theirs);
    FSharedHolder<TouchCommand> onOurs(new TouchCommand(ours, nullptr));
    FSharedHolder<TouchCommand> onTheirs(new TouchCommand(theirs, nullptr));
    FSharedHolder<TouchCommand> onOurEvent(new TouchCommand(nullptr, playsOurs.get()));
    FSharedHolder<TouchCommand> onTheirEvent(new TouchCommand(nullptr, playsTheirs.get()));
    FSharedHolder<TouchTreeCommand> treeEdit(new TouchTreeCommand(theirs));
    struct Case {
        const char* name;
        GAction* action;
        bool accepted;
    };
    FSharedHolder<GAction> nested(new GAction("Edit", "Group"));
    nested->addSubAction(editAction(onOurEvent.get()));
    const Case cases[] = {
        { "our medium", editAction(onOurs.get()), true },
        { "another pool's medium", editAction(onTheirs.get()), false },
        { "an event playing our medium", editAction(onOurEvent.get()), true },
        { "an event playing theirs", editAction(onTheirEvent.get()), false },
        { "a tree edit beside a command", editAction(onTheirs.get(), treeEdit.get()), true },
        { "a tree edit alone", editAction(nullptr, treeEdit.get()), false },
        { "a sub-action on ours", (nested->retain(), nested.get()), true },
    };
    PPoolActionFilter filter(pool.get());
    for (const Case& c : cases) {
        EXPECT_EQ(filter.accept(c.action), c.accepted) << c.name;
        c.action->release();
    }
}

TEST_F(ActionFilterTest, TheMediaFilterLooksAtTreeEditsAndMacroParts) {
    PAudioClip* second = clip("second.wav", pool.get());
    FSharedHolder<MPartEvent> playsSecond(new MPartEvent());
    playsSecond->setNode(second);
    PMediaActionFilter filter({ second });
    struct Case {
        const char* name;
        CmObject* command;
        CmObject* treeCommand;
        bool accepted;
    };
    FSharedHolder<MMacroCommand> macro(new MMacroCommand());
    macro->append(new TouchCommand(ours, nullptr));
    macro->append(new TouchCommand(nullptr, playsSecond.get()));
    FSharedHolder<MMacroCommand> allOnSecond(new MMacroCommand());
    allOnSecond->append(new TouchCommand(second, nullptr));
    allOnSecond->append(new TouchCommand(nullptr, playsSecond.get()));
    FSharedHolder<MMacroCommand> single(new MMacroCommand());
    single->append(new TouchCommand(ours, nullptr));
    FSharedHolder<TouchCommand> onSecond(new TouchCommand(second, nullptr));
    FSharedHolder<TouchCommand> onOurs(new TouchCommand(ours, nullptr));
    FSharedHolder<TouchTreeCommand> treeOnSecond(new TouchTreeCommand(second));
    FSharedHolder<TouchTreeCommand> treeOnOurs(new TouchTreeCommand(ours));
    const Case cases[] = {
        { "the medium itself", onSecond.get(), nullptr, true },
        { "another medium", onOurs.get(), nullptr, false },
        // The part that plays the medium leaves the macro; the macro stays for the other medium.
        { "a macro whose second part plays the medium", macro.get(), nullptr, false },
        { "a macro whose every part concerns the medium", allOnSecond.get(), nullptr, true },
        { "a one-part macro on another medium", single.get(), nullptr, false },
        { "a tree edit on the medium", nullptr, treeOnSecond.get(), true },
        { "a tree edit elsewhere", nullptr, treeOnOurs.get(), false },
    };
    for (const Case& c : cases) {
        FSharedHolder<GAction> action(editAction(c.command, c.treeCommand));
        EXPECT_EQ(filter.accept(action.get()), c.accepted) << c.name;
    }
    ASSERT_EQ(macro->getCount(), 1);
    EXPECT_EQ(static_cast<TouchCommand*>(macro->getChild(0))->node, ours);
    EXPECT_EQ(filter.countTakenParts(), 3);
}

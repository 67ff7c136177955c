// The project list: the active root, removal, libraries and the play focus.

#include "collect/FMessage.h"
#include "engine/MContext.h"
#include "engine/MProject.h"
#include "engine/MProjectPool.h"
#include "engine/tests/RootTestTree.h"
#include "storage/FNPath.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A root that counts its activations.
class CountingRoot : public MRoot {
public:
    explicit CountingRoot(const char* name) : MRoot(name) { }
    bool activate() override {
        ++activations;
        return MRoot::activate();
    }
    bool deactivate() override {
        ++deactivations;
        return MRoot::deactivate();
    }
    int activations { 0 };
    int deactivations { 0 };
};

// A pool that uses one file and records who asked.
class FilePool : public MProjectPool {
public:
    FilePool(std::int32_t id, const char* file, std::vector<std::int32_t>& asked) : id(id), file(file), asked(asked) { }
    CmObject* clone() const override { return nullptr; }
    bool isFileUsed(const FNPath& path) const override {
        asked.push_back(id);
        char full[FNPath::fullPathCapacity];
        path.copyFullPath(full);
        return file == full;
    }
    std::int32_t getPoolId() const override { return id; }

    std::int32_t id { 0 };
    std::string file;
    std::vector<std::int32_t>& asked;
};

// Records the focus messages in order.
class FocusHolder : public CmObject {
public:
    explicit FocusHolder(std::vector<std::string>& log, const char* name) : log(log), name(name) { }
    int handleMessage(FMessage* message) override {
        for (const char* known : { MProject::loosePlayFocusMessage, MProject::takePlayFocusMessage })
            if (message->isNamed(known)) log.push_back(name + ":" + known);
        return 0;
    }
    std::vector<std::string>& log;
    std::string name;
};

class ProjectTest : public testing::Test {
protected:
    MProject project;
    FSharedHolder<CountingRoot> first { new CountingRoot("First") };
    FSharedHolder<CountingRoot> second { new CountingRoot("Second") };
};

TEST_F(ProjectTest, ActivatingMovesTheRootFirstAndDeactivatesTheOldOne) {
    ASSERT_EQ(MProject::get(), &project);
    project.addRoot(first.get());
    project.addRoot(second.get());
    EXPECT_EQ(project.getRootAt(0), second.get());
    EXPECT_FALSE(project.setActiveRoot(nullptr));
    EXPECT_TRUE(project.setActiveRoot(first.get()));
    EXPECT_EQ(project.getRootAt(0), first.get());
    EXPECT_TRUE(first->isActiveRoot());
    EXPECT_FALSE(first->hasFlag(MEvent::lockedForOthersFlag));
    EXPECT_TRUE(project.setActiveRoot(first.get()));
    EXPECT_EQ(first->activations, 1) << "activating the active root again changes nothing";
    EXPECT_TRUE(project.setActiveRoot(second.get()));
    EXPECT_EQ(first->deactivations, 1);
    EXPECT_EQ(project.getRootCount(), 2);

    project.removeRoot(first.get());
    EXPECT_EQ(project.getActiveRoot(), second.get()) << "removing another root keeps the active one";
    project.removeRoot(second.get());
    EXPECT_EQ(project.getActiveRoot(), nullptr);
    EXPECT_EQ(second->deactivations, 1);
    EXPECT_TRUE(project.isEmpty());
}

TEST_F(ProjectTest, LibrariesAreAskedBeforeTheProjectsPools) {
    std::vector<std::int32_t> asked;
    FSharedHolder<FilePool> inRoot(new FilePool(7, "/media/kick.wav", asked));
    FSharedHolder<FilePool> library(new FilePool(9, "/media/snare.wav", asked));
    first->setPool(inRoot.get());
    project.addRoot(first.get());
    project.addLibrary(library.get());
    EXPECT_FALSE(project.isEmpty());
    EXPECT_TRUE(project.isFileUsed(FNPath("/media/kick.wav", FNPath::fileKind)));
    EXPECT_EQ(asked, (std::vector<std::int32_t> { 9, 7 }));
    EXPECT_EQ(project.findPoolById(7), inRoot.get());
    EXPECT_EQ(project.findPoolById(9), library.get());
    EXPECT_EQ(project.findPoolById(8), nullptr);
    project.removeLibrary(library.get());
    EXPECT_EQ(project.getLibraryCount(), 0);
    project.removeRoot(first.get());
}

TEST_F(ProjectTest, FocusMessagesGoToTheOldAndTheNewHolder) {
    std::vector<std::string> log;
    FocusHolder editor(log, "editor");
    FocusHolder arranger(log, "arranger");
    FSharedHolder<MContext> context(new MContext(first.get()));
    EXPECT_FALSE(project.setPlayFocus(&editor, context.get(), nullptr));
    EXPECT_TRUE(project.setPlayFocus(&editor, context.get(), first.get()));
    EXPECT_TRUE(project.setPlayFocus(&arranger, context.get(), first.get()));
    EXPECT_EQ(log, (std::vector<std::string> { "editor:TakePlayFocus", "editor:TakePlayFocus", "editor:LoosePlayFocus",
                                               "arranger:TakePlayFocus" }));
    MContext* focusContext = nullptr;
    MEvent* focusEvent = nullptr;
    EXPECT_TRUE(project.getPlayFocusTarget(focusContext, focusEvent));
    EXPECT_EQ(focusContext, context.get());
    EXPECT_EQ(focusEvent, first.get());
    EXPECT_EQ(project.getPlayFocusHolder(), &arranger);
    project.setPlayFocus(nullptr, nullptr, nullptr);
}

}  // namespace

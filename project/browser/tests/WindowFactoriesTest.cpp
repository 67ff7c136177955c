// The factories that keep a project's windows in its window layouts: a
// layout brings every window of the project back in its place through the
// project window, never makes a second project window, keeps only the
// windows of its own project (the track mixer serves all of them), leaves
// windows of derived classes to factories of their own, and never closes an
// editor that brings its project forward.

#include "testsupport/project/ArrangeWindowFixture.h"

#include "collect/CmArray.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FMemoryStream.h"
#include "engine/MEditContext.h"
#include "engine/MProject.h"
#include "engine/MRoot.h"
#include "graphed/GTree.h"
#include "graphed/GTreeEntry.h"
#include "gui/layouts/UWindowFactory.h"
#include "gui/layouts/UWindowLayout.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/layouts/UWindowState.h"
#include "gui/windows/UDesktop.h"
#include "marker/views/PMarkerWindowFactory.h"
#include "media/PPool.h"
#include "media/PPoolWindow.h"
#include "project/PMasterTrackEditorFactory.h"
#include "project/PPoolWindowFactory.h"
#include "project/PTrackMixerWindowFactory.h"
#include "project/browser/PArrExplorer.h"
#include "project/browser/PArrExplorerWindowFactory.h"
#include "project/browser/PArrInformer.h"
#include "project/sheet/views/PTrackSheetWindowFactory.h"
#include "tempo/PMasterTrackEditor.h"
#include "tempo/PTempoTrack.h"
#include "transport/TTempoTrack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Stands in for the track mixer, which the factory knows only by its class name.
class MixerStandIn : public TestWindow {
public:
    static const FClass record;
    using TestWindow::TestWindow;
    const FClass* getClass() const override { return &record; }
};
const FClass MixerStandIn::record { PTrackMixerWindowFactory::windowClass, TestWindow::classRecord(), nullptr, 0, 0 };

class DerivedMixer : public MixerStandIn {
public:
    static const FClass record;
    using MixerStandIn::MixerStandIn;
    const FClass* getClass() const override { return &record; }
};
const FClass DerivedMixer::record { "DerivedTrackMixer", &MixerStandIn::record, nullptr, 0, 0 };

class DerivedPoolWindow : public PPoolWindow {
public:
    static const FClass record;
    using PPoolWindow::PPoolWindow;
    const FClass* getClass() const override { return &record; }
};
const FClass DerivedPoolWindow::record { "DerivedPoolWindow", PPoolWindow::classRecord(), nullptr, 0, 0 };

class DerivedMasterTrackEditor : public PMasterTrackEditor {
public:
    static const FClass record;
    using PMasterTrackEditor::PMasterTrackEditor;
    const FClass* getClass() const override { return &record; }
};
const FClass DerivedMasterTrackEditor::record { "DerivedMasterTrackEditor", PMasterTrackEditor::classRecord(), nullptr,
                                                0, 0 };

// Location and size of a window.
using Placement = std::vector<int>;

Placement placementOf(UWindow* window) {
    UPoint location;
    UPoint size;
    window->getLocation(location);
    window->getSize(size);
    return { location.x, location.y, size.x, size.y };
}

class WindowFactoriesTest : public ArrangeWindowTest {
protected:
    void SetUp() override {
        ArrangeWindowTest::SetUp();
        // What the program's load does.
        PPoolWindowFactory::ensureRegistered();
        PMasterTrackEditorFactory::ensureRegistered();
        PTrackMixerWindowFactory::ensureRegistered();
        PMarkerWindowFactory::ensureRegistered();
        PArrExplorerWindowFactory::ensureRegistered();
        PTrackSheetWindowFactory::ensureRegistered();
    }
    void TearDown() override {
        for (UWindow* each : extraWindows)
            if (isOpen(each)) each->close();
        if (second && second->getWindow()) second->closeWindow();
        settle();
        second.reset();
        ArrangeWindowTest::TearDown();
    }
    static UWindowFactory* factoryNamed(const char* name) {
        return UWindowManager::getInstance()->findFactoryByName(name);
    }
    static bool isOpen(UWindow* window) {
        CmArray all;
        UDesktop::get()->collectWindows(nullptr, &all);
        for (int index = 0; index < all.getCount(); ++index)
            if (all.at(index) == window) return true;
        return false;
    }
    static int countOpen(const char* className) {
        CmArray open;
        UDesktop::get()->collectWindows(className, &open);
        return open.getCount();
    }
    static std::vector<std::string> storedNames(const UWindowLayout& layout) {
        std::vector<std::string> names;
        for (int index = 0; index < layout.getStateCount(); ++index)
            names.emplace_back(layout.getStateAt(index)->getName().getChars());
        return names;
    }
    // A second project with its own window, beside the first.
    PArrangeWindow* openSecondProject() {
        FSharedHolder<FNPath> other(new FNPath(folder.file("Other/").c_str(), FNPath::folderKind));
        second.reset(new PArrangement(other.get()));
        auto* made = dynamic_cast<PArrangeWindow*>(second->openWindow(0));
        if (made) {
            desktop->addOwnedWindow(made);
            made->show();
        }
        settle();
        return made;
    }

    FSharedHolder<PArrangement> second;
    std::vector<UWindow*> extraWindows;
};

// The window classes of a project that layouts keep.
constexpr const char* projectWindowClasses[] = { "PArrangeWindow", "PArrExplorer",       "PTrackSheetWindow",
                                                 "PPoolWindow",    "PMasterTrackEditor", "PTrackMixerWindow",
                                                 "PMarkerWindow" };

// The classes the project window opens by its kinds, with the kind.
struct Kind {
    const char* windowClass;
    int kind;
};
constexpr Kind projectWindows[] = {
    { "PArrExplorer", PArrangeWindow::browserKind },           { "PPoolWindow", 0 },
    { "PMarkerWindow", PArrangeWindow::markerWindowKind },     { "PTrackSheetWindow", PArrangeWindow::trackSheetKind },
    { "PMasterTrackEditor", PArrangeWindow::masterTrackKind },
};

}  // namespace

// The start-up hooks run once in a process, so the check runs in a fresh one.
TEST_F(WindowFactoriesTest, TheProgramsStartRegistersAFactoryForEveryWindowOfAProject) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Layouts are read as the first project opens, before any of its windows was made.
            UWindowManager* manager = UWindowManager::getInstance();
            for (const char* name : projectWindowClasses)
                if (UWindowFactory* made = manager->findFactoryByName(name)) manager->removeFactory(made);
            FInitializer::runInitializers();
            for (const char* name : projectWindowClasses) {
                UWindowFactory* factory = manager->findFactoryByName(name);
                if (!factory || !factory->matchesName(name) || factory->getClass()->getVersion() != 0) {
                    std::fprintf(stderr, "no factory for %s\n", name);
                    std::_Exit(1);
                }
            }
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(WindowFactoriesTest, ALayoutReopensEveryWindowOfTheProjectInItsPlaceThroughTheProjectWindow) {
    ASSERT_NE(openProject(), nullptr);
    MRoot* root = document->getRoot();
    std::vector<Placement> placed;
    int offset = 0;
    for (const Kind& each : projectWindows) {
        UWindow* opened = window->openWindowOfKind(each.kind, true);
        ASSERT_NE(opened, nullptr) << each.windowClass;
        ASSERT_TRUE(opened->isClass(each.windowClass));
        offset += 37;
        opened->setLocation(UPoint(40 + offset, 30 + offset));
        opened->setSize(UPoint(420 + offset, 260 + offset));
        placed.push_back(placementOf(opened));
    }
    window->setLocation(UPoint(5, 7));
    const Placement project = placementOf(window);
    settle();

    FSharedHolder<UWindowLayout> layout(new UWindowLayout);
    ASSERT_TRUE(layout->storeWindows(root));
    std::vector<std::string> names = storedNames(*layout);
    EXPECT_EQ(names.front(), "PArrangeWindow") << "the owner first, so that it is there to open the others";
    for (const Kind& each : projectWindows)
        EXPECT_EQ(std::count(names.begin(), names.end(), each.windowClass), 1) << each.windowClass;

    for (const Kind& each : projectWindows) UDesktop::get()->findWindow(each.windowClass, nullptr)->close();
    settle();
    for (const Kind& each : projectWindows) ASSERT_EQ(countOpen(each.windowClass), 0) << each.windowClass;
    window->setLocation(UPoint(200, 200));

    ASSERT_TRUE(layout->apply(root));
    settle();
    EXPECT_EQ(countOpen("PArrangeWindow"), 1) << "never a second project window";
    EXPECT_TRUE(isOpen(window));
    EXPECT_EQ(placementOf(window), project);
    for (std::size_t index = 0; index < std::size(projectWindows); ++index) {
        const char* name = projectWindows[index].windowClass;
        ASSERT_EQ(countOpen(name), 1) << name;
        UWindow* back = UDesktop::get()->findWindow(name, nullptr);
        EXPECT_TRUE(back->isVisible()) << name;
        EXPECT_EQ(back->getOwnerWindow(), window) << name << " belongs to the project window again";
        EXPECT_EQ(placementOf(back), placed[index]) << name;
    }
}

TEST_F(WindowFactoriesTest, MissingWindowsAreOpenedUnshownAndAnOpenOneIsReused) {
    ASSERT_NE(openProject(), nullptr);
    MRoot* root = document->getRoot();
    for (const char* name : { "PPoolWindow", "PMasterTrackEditor" }) {
        UWindowFactory* factory = factoryNamed(name);
        UWindow* made = factory->createWindow(root);
        ASSERT_NE(made, nullptr) << name;
        EXPECT_TRUE(made->isClass(name));
        EXPECT_FALSE(made->isVisible()) << name << ": the layout shows it in its place";
        EXPECT_EQ(made->getOwnerWindow(), window) << name;
        EXPECT_EQ(factory->createWindow(root), made) << name << ": never a second one";
        EXPECT_TRUE(factory->isInScope(made, root));
        EXPECT_EQ(factory->createWindow(nullptr), nullptr) << name;
    }
    EXPECT_EQ(PPool::findForRoot(root)->findPoolWindow(), factoryNamed("PPoolWindow")->createWindow(root));
    // The project window opens no track mixer of its own yet, so none is made.
    EXPECT_EQ(factoryNamed("PTrackMixerWindow")->createWindow(root), nullptr);
}

TEST_F(WindowFactoriesTest, TwoProjectsStoreOnlyTheirOwnWindowsAndTheTrackMixerWithEither) {
    ASSERT_NE(openProject(), nullptr);
    PArrangeWindow* other = openSecondProject();
    ASSERT_NE(other, nullptr);
    MRoot* first = document->getRoot();
    MRoot* last = second->getRoot();
    // Each project's windows are opened from its own project window, the active one.
    window->select();
    settle();
    ASSERT_NE(window->openWindowOfKind(0, true), nullptr);
    ASSERT_NE(window->openWindowOfKind(PArrangeWindow::masterTrackKind, true), nullptr);
    other->select();
    settle();
    ASSERT_NE(other->openWindowOfKind(0, true), nullptr);
    auto* mixer = new MixerStandIn(URect(300, 300, 700, 500));
    extraWindows.push_back(mixer);
    desktop->addOwnedWindow(mixer);
    mixer->show();
    settle();

    FSharedHolder<UWindowLayout> ofFirst(new UWindowLayout);
    FSharedHolder<UWindowLayout> ofLast(new UWindowLayout);
    ASSERT_TRUE(ofFirst->storeWindows(first));
    ASSERT_TRUE(ofLast->storeWindows(last));
    std::vector<std::string> firstNames = storedNames(*ofFirst);
    std::vector<std::string> lastNames = storedNames(*ofLast);
    std::sort(firstNames.begin(), firstNames.end());
    std::sort(lastNames.begin(), lastNames.end());
    EXPECT_EQ(firstNames, (std::vector<std::string> { "PArrangeWindow", "PMasterTrackEditor", "PPoolWindow",
                                                      "PTrackMixerWindow" }));
    EXPECT_EQ(lastNames, (std::vector<std::string> { "PArrangeWindow", "PPoolWindow", "PTrackMixerWindow" }));

    // The other project's windows are out of scope: nothing is written for them.
    for (const char* name : { "PPoolWindow", "PMasterTrackEditor" }) {
        UWindowFactory* factory = factoryNamed(name);
        UWindow* own = factory->createWindow(first);
        ASSERT_NE(own, nullptr) << name;
        FSharedHolder<FMemoryStream> stream(new FMemoryStream);
        EXPECT_FALSE(factory->saveWindow(own, stream.get(), last)) << name;
        EXPECT_EQ(stream->getLength(), 0) << name;
        EXPECT_FALSE(factory->isInScope(own, last)) << name;
    }
    UWindowFactory* mixers = factoryNamed("PTrackMixerWindow");
    EXPECT_EQ(mixers->createWindow(first), mixer);
    EXPECT_EQ(mixers->createWindow(last), mixer);
    EXPECT_NE(factoryNamed("PPoolWindow")->createWindow(first), factoryNamed("PPoolWindow")->createWindow(last));
}

TEST_F(WindowFactoriesTest, AWindowOfADerivedClassIsInScopeButLeftToAFactoryOfItsOwn) {
    ASSERT_NE(openProject(), nullptr);
    MRoot* root = document->getRoot();
    auto* pool = new DerivedPoolWindow(PPool::findForRoot(root));
    // As the editor's own opening does: the editor takes over the node.
    PTempoTrack* tempo = PTempoTrack::createForRoot(root);
    FSharedHolder<MEditContext> tempoContext(new MEditContext(root, tempo));
    auto* master = new DerivedMasterTrackEditor(tempo, tempoContext.get());
    auto* mixer = new DerivedMixer(URect(10, 10, 300, 200));
    struct Case {
        const char* factory;
        UWindow* derived;
    };
    const Case cases[] = { { "PPoolWindow", pool }, { "PMasterTrackEditor", master }, { "PTrackMixerWindow", mixer } };
    for (const Case& c : cases) {
        extraWindows.push_back(c.derived);
        window->addOwnedWindow(c.derived);
        c.derived->show();
    }
    settle();
    for (const Case& c : cases) {
        UWindowFactory* factory = factoryNamed(c.factory);
        EXPECT_TRUE(factory->isInScope(c.derived, root)) << c.factory;
        EXPECT_FALSE(factory->handlesWindow(c.derived)) << c.factory;
        CmText key;
        EXPECT_FALSE(factory->describeWindow(c.derived, key)) << c.factory;
        EXPECT_EQ(UWindowManager::getInstance()->findFactoryForWindow(c.derived), nullptr) << c.factory;
    }
    FSharedHolder<UWindowLayout> layout(new UWindowLayout);
    ASSERT_TRUE(layout->storeWindows(root));
    EXPECT_EQ(storedNames(*layout), (std::vector<std::string> { "PArrangeWindow" }));
}

// The project whose editor becomes active applies its layout, which closes its
// windows the layout does not hold: an editor opened from the browser of a
// project in the background must not be one of them.
TEST_F(WindowFactoriesTest, AnEditorOpenedFromTheBrowserOfAProjectInTheBackgroundStaysOpen) {
    ASSERT_NE(openProject(), nullptr);
    MRoot* root = document->getRoot();
    auto* browser = dynamic_cast<PArrExplorer*>(window->openWindowOfKind(PArrangeWindow::browserKind, true));
    ASSERT_NE(browser, nullptr);
    PArrangeWindow* other = openSecondProject();
    ASSERT_NE(other, nullptr);
    other->select();
    settle();
    ASSERT_EQ(MProject::get()->getActiveRoot(), second->getRoot());

    PArrInformer* model = browser->getInformer();
    GTreeEntry* tempo = model->getTree()->findEntry(model->getTempoTrackNode());
    ASSERT_NE(tempo, nullptr);
    EXPECT_TRUE(model->clickCell(tempo, URect(), 0, browser->getTreeViewer(), 1));
    settle();
    UWindow* editor = UDesktop::get()->findWindow(PMasterTrackEditorFactory::windowClass, root->getTempoTrack());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->getOwnerWindow(), window);
    EXPECT_EQ(MProject::get()->getActiveRoot(), root);
    EXPECT_TRUE(isOpen(browser));
}

// Window factories, states, layouts and the window manager on the headless
// backend: storing and applying arrangements, the stored forms and their
// limits, layout options, commands, menus and documents' layout sets.

#include "testsupport/gui/WindowFixture.h"

#include "gui/layouts/UWindowFactory.h"
#include "gui/layouts/UWindowLayout.h"
#include "gui/layouts/UWindowLayoutMenus.h"
#include "gui/layouts/UWindowLayoutSet.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/layouts/UWindowState.h"
#include "gui/windows/UWindowPlane.h"

#include "collect/FMemoryStream.h"
#include "collect/FMessage.h"
#include "collect/FStreamArchive.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The windows of one title: a factory per kind of window, as subsystems
// have. Like a mixer's factory it reuses the window of its owner that is open.
class TitleFactory : public UWindowFactory {
public:
    TitleFactory(const char* title, Journal* journal) : title(title), journal(journal) { }

    bool describeWindow(UWindow* window, CmText& key) override {
        if (!stored) return false;
        key = window->getTitle();
        return true;
    }
    bool matchesName(const char* key) override { return title == key; }
    bool handlesWindow(UWindow* window) override { return title == window->getTitle().getChars(); }
    bool isInScope(UWindow* window, CmObject* owner) override {
        return static_cast<TestWindow*>(window)->model == owner;
    }
    UWindow* createWindow(CmObject* owner) override {
        if (!creates) return nullptr;
        for (UWindow* open : UDesktop::get()->getAllWindows()) {
            if (handlesWindow(open) && static_cast<TestWindow*>(open)->model == owner) return open;
        }
        journal->push_back(title + ":made");
        auto* window = new TestWindow(URect(0, 0, 200, 150), TestWindow::defaultStyle, title.c_str(), journal);
        window->model = owner;
        return window;
    }
    UWindow* restoreWindow(FStream* state, CmObject* owner) override {
        journal->push_back(title + ":restored");
        restoredZoom.push_back(UWindowManager::getInstance()->restoresOption(UWindowManager::zoomOption));
        return UWindowFactory::restoreWindow(state, owner);
    }

    std::string title;
    bool stored { true };
    bool creates { true };
    std::vector<bool> restoredZoom;

private:
    Journal* journal { nullptr };
};

// Records what the manager puts in its menus.
class RecordingMenus : public UWindowLayoutMenus {
public:
    CmObject* createMenu(const char* menuTitle) override {
        title = menuTitle;
        return &menu;
    }
    void fillMenu(CmObject*, const std::vector<Item>& newItems) override { items = newItems; }
    void setWindowMenuTitle(const char* text) override { windowMenuTitle = text; }

    std::vector<std::string> texts() const {
        std::vector<std::string> all;
        for (const Item& item : items) all.push_back(item.isSeparator() ? "-" : item.text);
        return all;
    }

    CmObject menu;
    std::string title;
    std::vector<Item> items;
    std::string windowMenuTitle;
};

class LayoutTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        manager = UWindowManager::getInstance();
        for (const char* title : { "Project", "Mixer", "Browser", "Transport" }) {
            factories[title] = new TitleFactory(title, &journal);
        }
    }
    void TearDown() override {
        desktop->closeAllWindows();
        pump();
        UWindowManager::setMenuLayer(nullptr);
        UWindowManager::destroyInstance();
        for (auto& [title, factory] : factories) factory->release();
        WindowTest::TearDown();
    }

    TestWindow* open(const char* title, const URect& frame, CmObject* owner = nullptr) {
        TestWindow* window = openWindow(frame, TestWindow::defaultStyle, title);
        window->model = owner;
        return window;
    }
    TestWindow* find(const char* title) const {
        return static_cast<TestWindow*>(desktop->findFirstWindow(
            [](UWindow* window, void* wanted) { return window->getTitle() == static_cast<const char*>(wanted); },
            const_cast<char*>(title)));
    }
    std::vector<std::string> documentTitles() const {
        std::vector<std::string> titles;
        for (UWindow* window : desktop->getDocumentPlane()->getWindows())
            titles.emplace_back(window->getTitle().getChars());
        return titles;
    }
    static URect geometryOf(const UWindow* window) {
        UPoint location;
        UPoint size;
        window->getLocation(location);
        window->getSize(size);
        return URect(location.x, location.y, location.x + size.x, location.y + size.y);
    }

    // A layout's stored form and back.
    static std::vector<char> bytesOf(const CmObject* object) {
        FMemoryStream stream;
        FStreamArchive archive(&stream, true);
        object->writeTo(&archive);
        return std::vector<char>(stream.getData(), stream.getData() + stream.getLength());
    }
    static bool readInto(CmObject* object, std::vector<char> bytes) {
        FMemoryStream stream(bytes.data(), static_cast<int>(bytes.size()));
        FStreamArchive archive(&stream, false);
        return object->readFrom(&archive);
    }

    UWindowManager* manager { nullptr };
    std::map<std::string, TitleFactory*> factories;
};

// Writes a layout's stored form field by field, for damaged and old forms.
class FormWriter {
public:
    FormWriter& int32(std::int32_t value) {
        stream.writeInt32(value);
        return *this;
    }
    FormWriter& int16(std::int16_t value) {
        stream.writeInt16(value);
        return *this;
    }
    // A text's archive form: the count of its characters and NUL, then both.
    FormWriter& text(const char* value) {
        const std::string chars(value);
        stream.writeInt32(static_cast<std::int32_t>(chars.size() + 1));
        stream.writeBytes(chars.c_str(), static_cast<int>(chars.size() + 1));
        return *this;
    }
    FormWriter& state(const char* key, const std::string& bytes) {
        text(key).int32(static_cast<std::int32_t>(bytes.size()));
        stream.writeBytes(bytes.data(), static_cast<int>(bytes.size()));
        return *this;
    }
    std::vector<char> bytes() const {
        return std::vector<char>(stream.getData(), stream.getData() + stream.getLength());
    }

private:
    FMemoryStream stream;
};

}  // namespace

TEST_F(LayoutTest, AStoredLayoutAppliedLaterBringsBackTheWindowsAndTheirGeometry) {
    TestWindow* mixer = open("Mixer", URect(100, 100, 420, 340));
    open("Project", URect(200, 150, 700, 500));
    auto* layout = new UWindowLayout;
    EXPECT_STREQ(layout->getName().getChars(), "Untitled");
    EXPECT_FALSE(layout->apply(nullptr)) << "nothing stored yet";
    ASSERT_TRUE(layout->storeWindows(nullptr));
    EXPECT_TRUE(layout->hasArrangement());
    ASSERT_EQ(layout->getStateCount(), 2);
    const URect mixerAt = geometryOf(mixer);
    const URect projectAt = geometryOf(find("Project"));
    EXPECT_EQ(layout->getStackingOrder(), (std::vector<std::int32_t> { 0, 1 })) << "Project was in front";

    // The user moves and sizes the mixer, closes the project and opens a browser.
    mixer->setLocation(UPoint(300, 320));
    mixer->setSize(UPoint(250, 200));
    find("Project")->close();
    open("Browser", URect(50, 50, 300, 300));
    pump();
    ASSERT_NE(geometryOf(mixer), mixerAt);
    journal.clear();

    ASSERT_TRUE(layout->apply(nullptr));
    pump();
    EXPECT_EQ(find("Browser"), nullptr) << "a window of the layout's scope that it does not hold is closed";
    ASSERT_NE(find("Project"), nullptr);
    EXPECT_EQ(geometryOf(find("Project")), projectAt);
    EXPECT_EQ(find("Mixer"), mixer) << "its factory took the open one";
    EXPECT_EQ(geometryOf(find("Mixer")), mixerAt);
    EXPECT_EQ(documentTitles(), (std::vector<std::string> { "Project", "Mixer" })) << "stacked as stored";
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Project:made"), 1);
    EXPECT_FALSE(UWindowManager::isApplyingLayout());
    EXPECT_EQ(manager->getApplyingLayout(), nullptr);
    layout->release();
}

TEST_F(LayoutTest, FactoriesDecideWhatIsStoredAndWhatCanBeRestored) {
    open("Mixer", URect(100, 100, 420, 340));
    open("Transport", URect(500, 100, 700, 200));
    open("Project", URect(200, 150, 700, 500));
    factories["Transport"]->stored = false;
    auto* layout = new UWindowLayout;
    layout->storeWindows(nullptr);
    ASSERT_EQ(layout->getStateCount(), 2) << "the transport's factory does not keep it";
    EXPECT_EQ(layout->getStateAt(0)->getName(), "Project");
    EXPECT_EQ(layout->getStateAt(1)->getName(), "Mixer");

    desktop->closeAllWindows();
    pump();
    // The project's factory is gone and the mixer's makes no window: neither
    // stops the other, and restore answers null for both.
    manager->removeFactory(factories["Project"]);
    factories["Mixer"]->creates = false;
    EXPECT_EQ(layout->getStateAt(0)->restore(nullptr), nullptr);
    EXPECT_EQ(layout->getStateAt(1)->restore(nullptr), nullptr);
    factories["Mixer"]->creates = true;
    EXPECT_TRUE(layout->apply(nullptr));
    pump();
    EXPECT_EQ(documentTitles(), (std::vector<std::string> { "Mixer" }));
    layout->release();
}

TEST_F(LayoutTest, ReopeningOneWindowTakesItsStoredStateAndKeepsItThroughTheNextApply) {
    TestWindow* mixer = open("Mixer", URect(100, 100, 420, 340));
    auto* layout = new UWindowLayout;
    layout->storeWindows(nullptr);
    const URect stored = geometryOf(mixer);
    mixer->setLocation(UPoint(400, 400));
    EXPECT_TRUE(layout->reopenWindow(nullptr, mixer)) << "the state is found by the window's key";
    EXPECT_EQ(geometryOf(mixer), stored);
    auto* browser = open("Browser", URect(50, 50, 300, 300));
    EXPECT_FALSE(layout->reopenWindow(nullptr, browser)) << "no state for it";

    // The next apply takes the reopened window as it is for its state.
    mixer->setLocation(UPoint(420, 380));
    const URect movedSince = geometryOf(mixer);
    journal.clear();
    layout->apply(nullptr);
    pump();
    EXPECT_EQ(find("Mixer"), mixer);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Mixer:restored"), 0);
    EXPECT_EQ(geometryOf(mixer), movedSince);
    // Once met, the reservation is over.
    layout->apply(nullptr);
    pump();
    EXPECT_EQ(geometryOf(mixer), stored);
    layout->release();
}

TEST_F(LayoutTest, TheStoredFormReadsBackAndOlderFormsAreRead) {
    open("Mixer", URect(100, 100, 420, 340));
    open("Project", URect(200, 150, 700, 500));
    auto* layout = new UWindowLayout;
    layout->setName("Mixing");
    layout->storeWindows(nullptr);
    layout->setFlag(UWindowLayout::lockedFlag, true);
    layout->setIncludesOption(3, true);
    auto* copy = new UWindowLayout;
    ASSERT_TRUE(readInto(copy, bytesOf(layout)));
    EXPECT_EQ(bytesOf(copy), bytesOf(layout));
    EXPECT_EQ(copy->getName(), "Mixing");
    EXPECT_TRUE(copy->isLocked());
    EXPECT_TRUE(copy->includesOption(3));
    EXPECT_EQ(copy->getStackingOrder(), layout->getStackingOrder());
    auto* cloned = static_cast<UWindowLayout*>(layout->clone());
    EXPECT_EQ(bytesOf(cloned), bytesOf(layout));
    cloned->release();
    copy->release();
    layout->release();

    const std::string geometry(20, '\0');
    // Version 1: no flags stored; the layout holds an arrangement.
    auto* old = new UWindowLayout;
    ASSERT_TRUE(
        readInto(old, FormWriter().int32(1).text("Old").int32(1).state("Mixer", geometry).int32(1).int32(0).bytes()));
    EXPECT_EQ(old->getFlags(), UWindowLayout::arrangementFlag);
    EXPECT_EQ(old->getStackingOrder(), (std::vector<std::int32_t> { 0 }));
    EXPECT_EQ(old->getStateAt(0)->getState().getLength(), 20);
    old->release();
    // Version 0 ends after the states and leaves the flags: no arrangement to apply.
    old = new UWindowLayout;
    ASSERT_TRUE(readInto(old, FormWriter().int32(0).text("Older").int32(1).state("Mixer", geometry).bytes()));
    EXPECT_EQ(old->getFlags(), 0);
    EXPECT_FALSE(old->apply(nullptr));
    old->release();
}

TEST_F(LayoutTest, StoredLayoutsBeyondTheLimitsAreUnreadable) {
    const auto version3 = [] { return FormWriter().int32(3).int16(0).text("Damaged"); };
    struct Case {
        const char* name;
        std::vector<char> bytes;
        bool reads;
    };
    const std::string oneState(20, 'x');
    FormWriter manyStates = version3().int32(1001);
    FormWriter thousand = version3().int32(1000);
    for (int i = 0; i < 1000; ++i) thousand.state("Mixer", "");
    thousand.int32(0).int16(2);
    const Case cases[] = {
        { "1000 states", thousand.bytes(), true },
        { "1001 states", manyStates.bytes(), false },
        { "a state of 0x100000 bytes", version3().int32(1).text("Mixer").int32(0x100000).bytes(), false },
        { "a state longer than the stream", version3().int32(1).text("Mixer").int32(100).bytes(), false },
        { "a negative state size", version3().int32(1).text("Mixer").int32(-1).bytes(), false },
        { "a stacking order longer than the states",
          version3().int32(1).state("Mixer", oneState).int32(2).int32(0).int32(0).int16(2).bytes(), false },
        { "a newer version", FormWriter().int32(4).int16(0).text("New").int32(0).int32(0).int16(2).bytes(), false },
        { "a cut-off form", version3().int32(1).state("Mixer", oneState).bytes(), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* layout = new UWindowLayout;
        EXPECT_EQ(readInto(layout, c.bytes), c.reads);
        layout->release();
    }
    // A state itself: the count is checked before anything is read.
    auto* state = new UWindowState;
    EXPECT_FALSE(readInto(state, FormWriter().text("Mixer").int32(UWindowState::maxStateSize + 1).bytes()));
    EXPECT_TRUE(readInto(state, FormWriter().state("Mixer", oneState).bytes()));
    EXPECT_EQ(state->getState().getLength(), 20);
    state->release();
}

TEST_F(LayoutTest, LayoutOptionsAreElevenAtMostAndAskedOfTheLayoutBeingApplied) {
    EXPECT_TRUE(manager->registerLayoutOption(UWindowManager::zoomOption, true));
    EXPECT_TRUE(manager->registerLayoutOption(UWindowManager::positionOption, true));
    EXPECT_TRUE(manager->registerLayoutOption(UWindowManager::trackHeightOption, false));
    for (int i = 3; i < UWindowManager::maxOptions; ++i) {
        EXPECT_TRUE(manager->registerLayoutOption(("Option " + std::to_string(i)).c_str(), false));
    }
    EXPECT_FALSE(manager->registerLayoutOption("Twelfth", true));
    EXPECT_EQ(manager->getOptionCount(), UWindowManager::maxOptions);
    EXPECT_EQ(manager->indexOfOption("Twelfth"), -1);
    EXPECT_EQ(manager->getOptionName(UWindowManager::maxOptions), nullptr);
    EXPECT_EQ(manager->indexOfOption("Track Height"), 2);
    EXPECT_TRUE(manager->getOptionDefault(0));
    EXPECT_FALSE(manager->getOptionDefault(2));

    open("Mixer", URect(100, 100, 420, 340));
    ASSERT_EQ(manager->newLayout(false), 0);
    UWindowLayout* layout = manager->getLayoutAt(0);
    EXPECT_TRUE(layout->includesOption(0)) << "a new layout takes the defaults";
    EXPECT_TRUE(layout->includesOption(1));
    EXPECT_FALSE(layout->includesOption(2));
    EXPECT_TRUE(manager->layoutIncludesOption("Zoom", 0));
    EXPECT_FALSE(manager->layoutIncludesOption("Zoom", -1)) << "no layout is being applied";
    EXPECT_FALSE(manager->layoutIncludesOption("Never Registered", 0));
    EXPECT_FALSE(manager->layoutIncludesOption("Zoom", 5)) << "no such layout";

    ChangeWatcher watcher;
    manager->addDependent(&watcher);
    manager->toggleLayoutOption(0, 0);
    EXPECT_FALSE(manager->layoutIncludesOptionAt(0, 0));
    manager->setLayoutIncludesOption("Track Height", true, 0);
    EXPECT_TRUE(manager->layoutIncludesOptionAt(2, 0));
    EXPECT_EQ(watcher.heard, (std::vector<FChangeMessage> { 1 })) << "the name form tells no one";
    manager->removeDependent(&watcher);

    // While the layout is applied, the editors' question reaches it.
    layout->setFlag(UWindowLayout::lockedFlag, true);
    find("Mixer")->close();
    pump();
    manager->activateLayout(0);
    pump();
    manager->toggleLayoutOption(0, 0);
    find("Mixer")->close();
    pump();
    manager->activateLayout(0);
    pump();
    EXPECT_EQ(factories["Mixer"]->restoredZoom, (std::vector<bool> { false, true }));
    manager->setFlag(UWindowManager::openingDocumentFlag, true);
    EXPECT_TRUE(manager->restoresOption("Zoom")) << "opening a document restores every aspect";
    manager->setFlag(UWindowManager::openingDocumentFlag, false);
}

TEST_F(LayoutTest, NewLayoutsActivationLockingAndRemoving) {
    TestWindow* mixer = open("Mixer", URect(100, 100, 420, 340));
    EXPECT_EQ(manager->newLayout(false), 0);
    UWindowLayout* first = manager->getLayoutAt(0);
    EXPECT_STREQ(first->getName().getChars(), "Layout 1");
    EXPECT_TRUE(first->getFlags() & UWindowLayout::globalFlag);
    EXPECT_EQ(manager->getCurrentLayout(), first);
    EXPECT_FALSE(manager->activateLayout(0)) << "the current unlocked layout follows the windows already";
    EXPECT_FALSE(manager->removeLayout(0)) << "the current layout stays";

    mixer->setLocation(UPoint(300, 300));
    const URect moved = geometryOf(mixer);
    EXPECT_EQ(manager->newLayout(false), 1);
    EXPECT_STREQ(manager->getLayoutName(1), "Layout 2");
    EXPECT_STREQ(manager->getLayoutName(7), "Not found");
    // Switching stores the windows into the outgoing (unlocked) layout: the
    // first took them when the second was made.
    mixer->setLocation(UPoint(350, 310));
    const URect movedAgain = geometryOf(mixer);
    EXPECT_TRUE(manager->activateLayout(0));
    pump();
    EXPECT_EQ(geometryOf(mixer), moved);
    EXPECT_TRUE(manager->activateLayout(1));
    pump();
    EXPECT_EQ(geometryOf(mixer), movedAgain);

    // A locked layout keeps its arrangement and is applied again when activated.
    manager->toggleCurrentLock();
    EXPECT_TRUE(manager->isLayoutLocked(1));
    mixer->setLocation(UPoint(50, 60));
    EXPECT_TRUE(manager->activateLayout(1));
    pump();
    EXPECT_EQ(geometryOf(mixer), movedAgain);
    EXPECT_TRUE(manager->activateLayout(0));
    pump();
    mixer->setLocation(UPoint(70, 80));
    EXPECT_TRUE(manager->activateLayout(1));
    pump();
    EXPECT_EQ(geometryOf(mixer), movedAgain) << "not stored into while locked";

    EXPECT_TRUE(manager->removeLayout(0));
    EXPECT_EQ(manager->getLayoutCount(), 1);
    EXPECT_TRUE(manager->renameLayout(0, "Mixing"));
    EXPECT_STREQ(manager->getLayoutName(0), "Mixing");
}

TEST_F(LayoutTest, CommandsAndMenuItemsReachTheLayouts) {
    RecordingMenus menus;
    UWindowManager::setMenuLayer(&menus);
    EXPECT_EQ(manager->createMenu(), &menus.menu);
    EXPECT_EQ(menus.title, "Window Layouts");
    open("Mixer", URect(100, 100, 420, 340));
    for (int i = 0; i < 12; ++i) manager->newLayout(false);
    manager->setLayoutLocked(2, true);
    EXPECT_EQ(menus.texts(),
              (std::vector<std::string> { "New...", "Organize...", "Lock Active Layout", "-", "1 - Layout 1",
                                          "2 - Layout 2", "(3) - Layout 3", "4 - Layout 4", "5 - Layout 5",
                                          "6 - Layout 6", "7 - Layout 7", "8 - Layout 8", "9 - Layout 9", "More..." }));
    EXPECT_EQ(menus.items[13].commandId, UWindowManager::organizeCommandId);
    EXPECT_EQ(menus.items[6].commandId, 10010);
    EXPECT_EQ(menus.items[6].commandName, "Layout 3");
    EXPECT_EQ(menus.windowMenuTitle, "Window 12");
    EXPECT_TRUE(menus.items[2].enabled);
    EXPECT_FALSE(menus.items[2].checked);

    auto* chosen = new FMessage(UController::menuChosenMessage);
    chosen->addIntAttribute(UController::tagAttribute, 10010);
    EXPECT_EQ(manager->handleMessage(chosen), 1);
    chosen->release();
    EXPECT_EQ(manager->getCurrentIndex(), 2);
    EXPECT_EQ(menus.windowMenuTitle, "Window (3)");
    EXPECT_TRUE(menus.items[2].checked);
    EXPECT_TRUE(menus.items[6].checked);

    manager->performCommand("Layout 12");
    EXPECT_EQ(manager->getCurrentIndex(), 11);
    manager->performCommand("Toggle Lock State");
    EXPECT_TRUE(manager->isLayoutLocked(11));
    auto* other = new FMessage(UController::timerMessage);
    EXPECT_EQ(manager->handleMessage(other), 0);
    other->release();

    const std::vector<UWindowManager::Command>& commands = UWindowManager::getCommands();
    ASSERT_EQ(commands.size(), 12u);
    EXPECT_STREQ(commands[0].name, "New");
    EXPECT_EQ(commands[0].key.getCode(), UKeyCode::codePad0);
    EXPECT_EQ(commands[0].key.getModifiers(), UKeyCode::controlModifier);
    EXPECT_EQ(commands[2].key.getCharacter(), 'W');
    EXPECT_STREQ(commands[11].name, "Layout 9");
    EXPECT_EQ(commands[11].key.getCode(), UKeyCode::codePad9);
    EXPECT_EQ(commands[11].key.getModifiers(), UKeyCode::altModifier);
}

TEST_F(LayoutTest, TheManagerKeepsItsGlobalLayoutsAndOptionDefaultsInItsStoredForm) {
    manager->registerLayoutOption(UWindowManager::zoomOption, true);
    manager->registerLayoutOption(UWindowManager::trackHeightOption, false);
    open("Mixer", URect(100, 100, 420, 340));
    manager->newLayout(false);
    manager->newLayout(false);
    manager->renameLayout(1, "Recording");
    const std::vector<char> stored = bytesOf(manager);
    UWindowManager::destroyInstance();

    auto* restored = UWindowManager::getInstance();
    ASSERT_TRUE(readInto(restored, stored));
    EXPECT_EQ(restored->getLayoutCount(), 2);
    EXPECT_STREQ(restored->getLayoutName(1), "Recording");
    EXPECT_TRUE(restored->getOptionDefault(0));
    EXPECT_FALSE(restored->getOptionDefault(1));
    EXPECT_TRUE(restored->getLayoutAt(1)->getFlags() & UWindowLayout::globalFlag);

    // Anything not of the manager's version is left alone.
    EXPECT_TRUE(readInto(restored, FormWriter().int32(2).int16(0).int32(0).int32(0).bytes()));
    EXPECT_EQ(restored->getLayoutCount(), 2);
    manager = restored;
}

TEST_F(LayoutTest, ADocumentsLayoutsFollowItAndASnapshotOfALockedLayoutIsAppliedOnce) {
    CmObject document;
    UWindowLayoutSet set;
    TestWindow* project = open("Project", URect(200, 150, 700, 500), &document);
    manager->setCurrentOwner(&document, &set, true);
    ASSERT_EQ(set.layouts.getCount(), 1) << "an empty set gets its first layout";
    EXPECT_EQ(set.currentIndex, 0);
    EXPECT_STREQ(manager->getLayoutName(0), "Layout 1");
    EXPECT_FALSE(manager->isGlobalRow(0));
    EXPECT_EQ(manager->newLayout(false), 1);
    EXPECT_FALSE(manager->getLayoutAt(1)->getFlags() & UWindowLayout::globalFlag);
    EXPECT_EQ(set.currentIndex, 1);

    // Saved while locked: the document carries a snapshot of the windows as they are.
    manager->toggleCurrentLock();
    const URect lockedAt = geometryOf(project);
    project->setLocation(UPoint(40, 50));
    const URect savedAt = geometryOf(project);
    FMemoryStream file;
    {
        FStreamArchive archive(&file, true);
        manager->prepareDocumentSave(&document, &set);
        ASSERT_TRUE(manager->writeDocumentLayouts(&archive, &document, &set));
    }
    EXPECT_EQ(set.layouts.getCount(), 2) << "the snapshot is written, not kept";
    manager->ownerClosed(&document);
    EXPECT_EQ(manager->getCurrentLayout(), nullptr);
    project->close();
    pump();

    // Opening the document again: the snapshot puts the windows back as saved, once.
    UWindowLayoutSet reopened;
    file.rewind();
    {
        FStreamArchive archive(&file, false);
        ASSERT_TRUE(manager->readDocumentLayouts(&archive, &reopened));
    }
    ASSERT_EQ(reopened.layouts.getCount(), 3);
    EXPECT_TRUE(static_cast<UWindowLayout*>(reopened.layouts.at(2))->isTemporary());
    EXPECT_EQ(reopened.currentIndex, 1);
    manager->setCurrentOwner(&document, &reopened, true);
    pump();
    ASSERT_NE(find("Project"), nullptr);
    EXPECT_EQ(geometryOf(find("Project")), savedAt);
    EXPECT_EQ(reopened.layouts.getCount(), 2) << "the snapshot is gone";
    EXPECT_EQ(manager->getCurrentIndex(), 1);
    EXPECT_TRUE(manager->activateLayout(1)) << "locked: applied again";
    pump();
    EXPECT_EQ(geometryOf(find("Project")), lockedAt);
}

TEST_F(LayoutTest, SwitchingDocumentsStoresTheOutgoingWindowsAndOpeningOneReopensItsWindow) {
    CmObject first;
    CmObject second;
    UWindowLayoutSet firstSet;
    UWindowLayoutSet secondSet;
    TestWindow* project = open("Project", URect(200, 150, 700, 500), &first);
    manager->setCurrentOwner(&first, &firstSet, false);
    project->setLocation(UPoint(220, 170));
    const URect at = geometryOf(project);
    manager->setCurrentOwner(&second, &secondSet, false);
    EXPECT_EQ(static_cast<UWindowLayout*>(firstSet.layouts.at(0))->getStateCount(), 1)
        << "the outgoing unlocked layout took the windows";
    manager->setCurrentOwner(nullptr, nullptr, false);
    project->close();
    pump();

    // The document opens again: its window is made hidden and reopened from
    // the layout, its factory taking the very window.
    auto* window = new TestWindow(URect(0, 0, 200, 150), TestWindow::defaultStyle, "Project", &journal);
    window->model = &first;
    journal.clear();
    EXPECT_TRUE(manager->restoreDocumentWindow(window, &first, &firstSet));
    EXPECT_FALSE(manager->getFlags() & UWindowManager::openingDocumentFlag);
    pump();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(geometryOf(window), at);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Project:made"), 0);
    // A window the layout cannot reopen is shown all the same.
    auto* stray = new TestWindow(URect(0, 0, 200, 150), TestWindow::defaultStyle, "Untracked", &journal);
    EXPECT_FALSE(manager->restoreDocumentWindow(stray, &first, &firstSet));
    EXPECT_TRUE(stray->isVisible());
}

TEST_F(LayoutTest, WindowsTellTheManagerWhenTheArrangementChanges) {
    const auto changedBy = [this](const std::function<void()>& action) {
        manager->setFlag(UWindowManager::arrangementChangedFlag, false);
        action();
        pump();
        return (manager->getFlags() & UWindowManager::arrangementChangedFlag) != 0;
    };
    TestWindow* mixer = nullptr;
    EXPECT_TRUE(changedBy([&] { mixer = open("Mixer", URect(100, 100, 420, 340)); }));
    EXPECT_TRUE(changedBy([&] { mixer->setLocation(UPoint(150, 120)); }));
    EXPECT_TRUE(changedBy([&] { mixer->setSize(UPoint(200, 180)); }));
    EXPECT_FALSE(changedBy([&] { mixer->setTitle("Mixer"); }));
    EXPECT_TRUE(changedBy([&] { mixer->close(); }));
}

// The program object on the headless window system: the order of its
// start-up (with recording hooks, a recording studio and device), a failing
// hook, the menu bar against the program's tables, the Devices menu
// following the studio, the project list and the active document, and the
// project list released and the messenger closed at the end.

#include "application/PApplication.h"
#include "testsupport/mixerrewire/ReWireTestSupport.h"

#include "application/PProjectFileTypes.h"
#include "collect/CmArray.h"
#include "collect/FFileType.h"
#include "collect/FInitializer.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "collect/FSharedHolder.h"
#include "devices/PDevice.h"
#include "devices/PStudio.h"
#include "engine/MProject.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "graphed/GCommand.h"
#include "graphed/GDocument.h"
#include "graphed/GHTMLBrowser.h"
#include "gui/application/UController.h"
#include "gui/application/UKeyCode.h"
#include "gui/application/UOnlineHelp.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuBar.h"
#include "gui/menus/UMenuItem.h"
#include "gui/windows/UAlert.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "gui/windows/UWindowPlane.h"
#include "platform/registry/RegistryMemoryBackend.h"
#include "platform/registry/RegistryStore.h"
#include "platform/win/HeadlessBackend.h"
#include "platform/win/WindowSystem.h"
#include "program/PComponentRegistry.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"
#include "storage/FNFileSystem.h"
#include "storage/FSpecialFolders.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/EnvironmentScope.h"
#include "testsupport/FakeDesktopTools.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/RuntimeFolder.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/gui/WindowFixture.h"
#include "testsupport/media/ScriptedInteraction.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/tests/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Every program object starts the single-instance channel; a folder of this
// process's own keeps it from handing over to a test program running beside it.
const testsupport::RuntimeFolder runtimeFolder;

std::vector<std::string> startLog;
bool failSecondHook { false };

bool firstHook() {
    startLog.push_back("hook first");
    return true;
}
bool secondHook() {
    startLog.push_back("hook second");
    return !failSecondHook;
}
const FInitializer firstRecordingHook(&firstHook, "Recording First");
const FInitializer secondRecordingHook(&secondHook, "Recording Second", "Recording First");

class RecordingDevice : public PDevice {
public:
    RecordingDevice() : PDevice("Recorder") { }
    bool activate() override {
        startLog.push_back("device active");
        return PDevice::activate();
    }
};

class RecordingStudio : public PStudio {
public:
    int handleMessage(FMessage* message) override {
        if (message->isNamed(PApplication::initValuesMessage)) startLog.push_back("Init Values");
        return PStudio::handleMessage(message);
    }
};

// Logs the framework's calls of the start-up and quits after its own start.
class RecordingApplication : public PApplication {
public:
    RecordingApplication() : PApplication(0, "test") { }
    bool createSchemes(UScheme*& first, UScheme*& second) override {
        startLog.push_back("scheme");
        return PApplication::createSchemes(first, second);
    }
    void showAbout(bool splash) override {
        startLog.push_back(splash ? "splash" : "about");
        PApplication::showAbout(splash);
    }
    void didStart() override {
        startLog.push_back("defaults");
        PApplication::didStart();
    }
    UMenuBar* createMenuBar() override {
        startLog.push_back("menu bar");
        return PApplication::createMenuBar();
    }
    bool startUp() override {
        startLog.push_back("start");
        PApplication::startUp();
        startLog.push_back("started");
        quit();
        return true;
    }
};

// A whole run in a child (the start-up hooks run once per process); the log
// comes back through a file.
std::vector<std::string> runRecorded(bool failingHook, const std::string& logFile, bool& menuBarMade) {
    const int status = testsupport::runInChild([&] {
        auto savedRegistry =
            RegistryStore::install(std::make_unique<RegistryStore>(std::make_unique<RegistryMemoryBackend>()));
        auto system = std::make_unique<win::WindowSystem>(std::make_unique<win::HeadlessBackend>());
        failSecondHook = failingHook;
        auto* studio = new RecordingStudio;
        studio->addDevice(new RecordingDevice, 0);
        auto* application = new RecordingApplication;
        application->setSplashWait(0);
        application->run();
        const bool bar = application->getController()->getMenuBar() != nullptr;
        std::string text;
        for (const std::string& line : startLog) text += line + "\n";
        text += bar ? "bar\n" : "no bar\n";
        application->release();
        testsupport::writeFile(logFile, text);
        studio->release();
        return 0;
    });
    EXPECT_EQ(status, 0);
    std::vector<std::string> lines;
    std::istringstream in(testsupport::contentsOf(logFile));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    menuBarMade = !lines.empty() && lines.back() == "bar";
    if (!lines.empty()) lines.pop_back();
    return lines;
}

}  // namespace

TEST(PApplicationStartTest, StartsInOrderAndDeliversInitValuesOnlyToActiveDevices) {
    const testsupport::TemporaryFolder folder;
    bool menuBar = false;
    const std::vector<std::string> log = runRecorded(false, folder.file("log"), menuBar);
    const std::vector<std::string> expected = { "scheme",   "splash", "defaults",      "hook first",  "hook second",
                                                "menu bar", "start",  "device active", "Init Values", "started" };
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(menuBar);
}

TEST(PApplicationStartTest, AFailingHookEndsTheRunBeforeTheMenuBar) {
    const testsupport::TemporaryFolder folder;
    bool menuBar = true;
    const std::vector<std::string> log = runRecorded(true, folder.file("log"), menuBar);
    const std::vector<std::string> expected = { "scheme", "splash", "defaults", "hook first", "hook second" };
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(menuBar);
}

namespace {

// A program object made but not run: its menu bar built by hand.
class PApplicationTest : public testing::Test {
protected:
    void SetUp() override {
        savedRegistry =
            RegistryStore::install(std::make_unique<RegistryStore>(std::make_unique<RegistryMemoryBackend>()));
        system = std::make_unique<win::WindowSystem>(std::make_unique<win::HeadlessBackend>());
        registry.registerComponent(PComponentRegistry::trackTypes, "Audio", 1, nullptr);
        registry.registerComponent(PComponentRegistry::trackTypes, "MIDI", 1, nullptr);
        registry.registerComponent(PComponentRegistry::audioProcesses, "Gain", 1, nullptr);
        registry.registerComponent(PComponentRegistry::audioAnalyses, "Statistics", 1, nullptr);
        application = new PApplication(0, "test");
        application->getController()->setApplication(application);
        GApplication::registerApplicationDefaults();
        PApplication::registerProgram();
        bar = application->createMenuBar();
    }

    void TearDown() override {
        bar->release();
        application->release();
        system.reset();
        RegistryStore::install(std::move(savedRegistry));
    }

    const UMenu* menuTitled(const char* title) const {
        for (int i = 0; i < bar->getMenuCount(); ++i)
            if (bar->getMenuAt(i)->getTitle() == title) return bar->getMenuAt(i);
        return nullptr;
    }

    static std::vector<std::string> texts(const UMenu* menu) {
        std::vector<std::string> lines;
        for (int i = 0; i < menu->getItemCount(); ++i) {
            const UMenuItem* item = menu->getItemAt(i);
            lines.push_back(item->isSeparator() ? "-" : item->getText().getChars());
        }
        return lines;
    }

    static const UMenuItem* itemTexted(const UMenu* menu, const char* text) {
        return menu ? menu->findItemByText(text) : nullptr;
    }

    std::unique_ptr<RegistryStore> savedRegistry;
    std::unique_ptr<win::WindowSystem> system;
    PComponentRegistry registry;
    PApplication* application { nullptr };
    UMenuBar* bar { nullptr };
};

std::string keyOf(const UMenuItem* item) {
    CmText text;
    item->getKey().toText(text, false);
    return text.getChars();
}

}  // namespace

// Quitting asks the ReWire devices first: an application still running behind one refuses it.
TEST_F(PApplicationTest, QuittingWaitsWhileAReWireApplicationRuns) {
    zsp::test::ReWireSession session;
    rewire::Script::Device running { "Reason", { "L", "R" } };
    running.panelAppLaunched = true;
    session.addDevice(running, false);
    std::vector<std::string> alerts;
    {
        ModalScript script(application->getController(), [&alerts](UWindow* front) {
            if (auto* alert = dynamic_cast<UAlert*>(front)) {
                alerts.emplace_back(alert->getText().getChars());
                alert->close();
            }
        });
        EXPECT_FALSE(application->quit());
    }
    EXPECT_FALSE(application->getController()->isQuitting());
    EXPECT_EQ(alerts, std::vector<std::string> {
                          "Can not quit Rewire because Reason is still open. Close Reason and try again." });
    session.script.device(0).panelAppLaunched = false;
    EXPECT_TRUE(application->quit());
    EXPECT_TRUE(application->getController()->isQuitting());
}

TEST_F(PApplicationTest, MenusComeInTheProgramsOrder) {
    std::vector<std::string> titles;
    for (int i = 0; i < bar->getMenuCount(); ++i) titles.push_back(bar->getMenuAt(i)->getTitle().getChars());
    const std::vector<std::string> expected = { "File", "Edit",      "Project", "Audio",  "MIDI",
                                                "Pool", "Transport", "Devices", "Window", "Help" };
    EXPECT_EQ(titles, expected);
    EXPECT_EQ(application->getSecondMenu(), menuTitled("Edit"));
    EXPECT_EQ(application->getDevicesMenu(), menuTitled("Devices"));
}

TEST_F(PApplicationTest, FileMenuIsTheFrameworksExtended) {
    const std::vector<std::string> expected = {
        "New Project",
        "New Library...",
        "Open...",
        "Open Library...",
        "Close",
        "-",
        "Save",
        "Save As...",
        "Save as Template...",
        "Save Library...",
        "Revert",
        "-",
        "Page Setup...",
        "Print...",
        "-",
        "Import",
        "Export",
        "Replace Audio in Videofile...",
        "Cleanup...",
        "-",
        "Preferences...",
        "Key Commands...",
        "-",
        "Recent Projects",
        "-",
        "Quit",
    };
    EXPECT_EQ(texts(application->getFirstMenu()), expected);
    const UMenu* import = itemTexted(application->getFirstMenu(), "Import")->getSubMenu();
    ASSERT_NE(import, nullptr);
    EXPECT_EQ(import->getItemCount(), 10);
    EXPECT_NE(itemTexted(import, "Audio CD..."), nullptr) << "the program has its CD grabber";
    EXPECT_NE(itemTexted(menuTitled("Pool"), "Import Audio CD..."), nullptr);
}

TEST_F(PApplicationTest, ItemsAreBoundToTheirCommandsAndShowTheirKeys) {
    struct Case {
        const char* menu;
        const char* item;
        const char* key;
    };
    const Case cases[] = {
        { "Edit", "Redo", "Ctrl+Shift+Z" },
        { "Edit", "Undo", "Ctrl+Z" },
        { "Edit", "Duplicate", "Ctrl+D" },
        { "Edit", "Split at Cursor", "Alt+X" },
        { "Project", "Pool", "Ctrl+P" },
        { "Project", "Project Setup...", "Shift+S" },
        { "Audio", "Crossfade", "X" },
        { "Transport", "Transport Panel", "F2" },
        { "Transport", "Locate Next Event", "N" },
        { "MIDI", "Quantize", "Q" },
        { "Devices", "Device Setup...", "" },
        { "File", "Save", "Ctrl+S" },
    };
    for (const Case& c : cases) {
        const UMenuItem* item = itemTexted(menuTitled(c.menu), c.item);
        ASSERT_NE(item, nullptr) << c.menu << " > " << c.item;
        EXPECT_EQ(keyOf(item), c.key) << c.menu << " > " << c.item;
        ASSERT_NE(item->getTarget(), nullptr);
        EXPECT_TRUE(item->getTarget()->isKindOf("GCommand")) << c.item;
    }
}

TEST_F(PApplicationTest, RegistryDrivenSubmenusAndNoPlugInsMenuWithoutPlugIns) {
    const UMenu* audio = menuTitled("Audio");
    EXPECT_EQ(itemTexted(audio, "Plug-ins"), nullptr) << "no plug-in manager knows a plug-in";
    const UMenu* process = itemTexted(audio, "Process")->getSubMenu();
    EXPECT_EQ(texts(process), std::vector<std::string> { "Gain" });
    const UMenu* colors = itemTexted(menuTitled("Project"), "Colorize Selected Tracks")->getSubMenu();
    ASSERT_EQ(colors->getItemCount(), 19);
    EXPECT_EQ(colors->getItemAt(0)->getTag(), 1031);
    EXPECT_EQ(colors->getItemAt(2)->getTag(), 1000);
    EXPECT_STREQ(colors->getItemAt(2)->getText().getChars(), "White");
    EXPECT_EQ(colors->getItemAt(18)->getTag(), 1016);
    EXPECT_EQ(colors->getItemAt(18)->getTarget(), application);
    const UMenu* addTrack = itemTexted(menuTitled("Project"), "Add Track")->getSubMenu();
    const std::vector<std::string> tracks = { "Audio", "MIDI", "-", "Multiple..." };
    EXPECT_EQ(texts(addTrack), tracks);
}

namespace {

// The manager over a plug-in folder holding fixtures of the program's own format (one in a
// folder of its own), the LV2 translator and the LV2 example amplifier.
class PluginsMenuTest : public PApplicationTest {
protected:
    void SetUp() override {
        PApplicationTest::SetUp();
        savedName = FSpecialFolders::getApplicationName();
        FSpecialFolders::setApplicationName("Tarvex");
        folder.emplace();
        folder->add({ "Gain", "SixOutputs", "Instrument", "WaveShellFixture", "Encoder" });
        folder->add({ "Mono" }, "Dynamics");
        std::filesystem::copy_file(ZSP_TRANSLATOR_LIBRARY, folder->plugins() + AFxManager::translatorLibrary);
        std::filesystem::create_directories(lv2.file("bundles"));
        std::filesystem::copy("/usr/lib/lv2/eg-amp.lv2", lv2.file("bundles") + "/eg-amp.lv2",
                              std::filesystem::copy_options::recursive);
        lv2Path.emplace("LV2_PATH", lv2.file("bundles").c_str());
        manager.emplace();
    }
    void TearDown() override {
        manager.reset();
        lv2Path.reset();
        folder.reset();
        FSpecialFolders::setApplicationName(savedName.c_str());
        PApplicationTest::TearDown();
    }

    std::string savedName;
    std::optional<zsp::test::PluginFolder> folder;
    testsupport::TemporaryFolder lv2;
    std::optional<testsupport::EnvironmentScope> lv2Path;
    std::optional<zsp::test::ManagerSession> manager;
};

}  // namespace

TEST_F(PluginsMenuTest, TheAudioMenusPlugInsListThePlugInsThatCanProcessAClipInTheirFolders) {
    FSharedHolder<UMenu> audio(application->createProgramMenu("Audio"));
    ASSERT_NE(audio.get(), nullptr);
    const UMenuItem* pluginsItem = itemTexted(audio.get(), "Plug-ins");
    ASSERT_NE(pluginsItem, nullptr);
    EXPECT_EQ(audio->getItemAt(1), pluginsItem) << "between Process and Analyze";
    const UMenu* plugins = pluginsItem->getSubMenu();
    // No instrument (no input), no shell, no encoder; folders first, the LV2 plug-ins last.
    EXPECT_EQ(texts(plugins), (std::vector<std::string> { "Dynamics", "Gain", "SixOutputs", "LV2" }));
    EXPECT_EQ(texts(itemTexted(plugins, "Dynamics")->getSubMenu()), std::vector<std::string> { "Mono" });
    const UMenu* foreign = itemTexted(plugins, "LV2")->getSubMenu();
    ASSERT_NE(foreign, nullptr);
    EXPECT_EQ(texts(foreign), std::vector<std::string> { "Simple Amplifier" });
    const struct {
        const UMenuItem* item;
        std::string command;
        const char* title;
    } cases[] {
        { itemTexted(plugins, "Gain"), std::string("1") + "1" + "4E494147" + std::string(24, ' ') + "Gain", "Gain" },
        { foreign->getItemAt(0), "Direct X/Simple Amplifier", "LV2/Simple Amplifier" },
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.item, nullptr) << c.command;
        const auto* command = dynamic_cast<const GCommand*>(c.item->getTarget());
        ASSERT_NE(command, nullptr) << c.command;
        EXPECT_EQ(command->getCategory(), "Process Plugin");
        EXPECT_EQ(std::string(command->getName().getChars()), c.command);
        EXPECT_STREQ(command->getTitle().getChars(), c.title);
    }
}

namespace {

CmObject* makeNoPanel(void*) {
    return nullptr;
}

}  // namespace

TEST_F(PApplicationTest, TheDevicesMenuListsTheStudiosPanels) {
    PStudio* studio = application->getStudio();
    ASSERT_NE(studio, nullptr);
    studio->addDependent(application);
    const std::vector<std::string> before = { "-", "Show Panels", "-", "Device Setup..." };
    EXPECT_EQ(texts(application->getDevicesMenu()), before);
    FSharedHolder<PDevice> device(new PDevice("Time Display"));
    studio->addDevice(device.get(), 0);
    EXPECT_EQ(texts(application->getDevicesMenu()), before) << "devices without panels add nothing";
    int data = 0;
    studio->addPanelMaker("VST Inputs", &data, &makeNoPanel);
    studio->addPanelMaker("Time Display", &data, &makeNoPanel);
    const std::vector<std::string> after = { "Time Display", "VST Inputs", "-", "Show Panels", "-", "Device Setup..." };
    EXPECT_EQ(texts(application->getDevicesMenu()), after);
    const UMenuItem* second = application->getDevicesMenu()->getItemAt(1);
    EXPECT_EQ(second->getTarget(), studio);
    EXPECT_EQ(second->getTag(), PStudio::firstPanelCommand + 1);
    studio->removePanelMaker("Time Display", &data);
    EXPECT_EQ(texts(application->getDevicesMenu()),
              (std::vector<std::string> { "VST Inputs", "-", "Show Panels", "-", "Device Setup..." }));
    studio->removePanelMaker("VST Inputs", &data);
    studio->removeDependent(application);
    studio->removeDevice(device.get());
}

TEST_F(PApplicationTest, DeviceSetupRunsTheStudiosDialogAndThePlaygroundIsTheApplicationsCommand) {
    const auto send = [this](int id, const char* command = PApplication::deviceSetupCommand) {
        FSharedHolder<GAction> action(new GAction(PApplication::devicesCategory, command));
        FMessage message(id);
        message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
        return application->handleMessage(&message);
    };
    EXPECT_EQ(send(GAction::canPerformMessage), 1);
    std::string shown;
    {
        ModalScript script(application->getController(), [&shown](UWindow* window) { shown = window->getClassName(); });
        EXPECT_EQ(send(GAction::submitMessage), 1);
    }
    EXPECT_EQ(shown, "PStudioSetupDialog");
    EXPECT_EQ(UDesktop::get()->findWindow("PStudioSetupDialog", nullptr), nullptr) << "released after its run";
    // The studio makes no window of the playground's kind: the command is done, and opens nothing.
    const std::size_t windows = UDesktop::get()->getAllWindows().size();
    EXPECT_EQ(send(GAction::canPerformMessage, PApplication::playgroundCommand), 1);
    EXPECT_EQ(send(GAction::submitMessage, PApplication::playgroundCommand), 1);
    EXPECT_EQ(UDesktop::get()->getAllWindows().size(), windows);
}

TEST_F(PApplicationTest, TheHelpMenuOpensTheHelpsContentsAndIndexAndTheWebsiteAndMailsTheSupport) {
    testsupport::FakeDesktopTools tools;
    testsupport::TemporaryFolder help;
    testsupport::writeFile(help.file(UOnlineHelp::mapFileName), "<Tarvex>\n");
    const auto send = [this](const char* command, int id) {
        FSharedHolder<GAction> action(new GAction(PApplication::helpCategory, command));
        FMessage message(id);
        message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
        return application->handleMessage(&message);
    };
    const struct {
        const char* command;
        std::string opened;
    } items[] {
        { PApplication::contentsCommand, "file://" + help.getPath() + "/Tarvex/toc.html" },
        { PApplication::indexCommand, "file://" + help.getPath() + "/Tarvex/index.html" },
        { PApplication::websiteCommand, PApplication::websiteAddress },
    };
    for (const auto& item : items) EXPECT_EQ(send(item.command, GAction::canPerformMessage), -1) << "neither yet";
    ASSERT_TRUE(UOnlineHelp::loadFrom(help.getPath()));
    GHTMLBrowser::setGlobal(new GHTMLBrowser(GHTMLBrowser::desktopBrowserKind));
    for (const auto& item : items) {
        SCOPED_TRACE(item.command);
        tools.forget("xdg-open");
        EXPECT_EQ(send(item.command, GAction::canPerformMessage), 1);
        EXPECT_EQ(send(item.command, GAction::submitMessage), 1);
        EXPECT_EQ(tools.argumentsOf("xdg-open"), std::vector<std::string> { item.opened });
    }
    // The mail goes to the mail program, about this version, to the address of the settings.
    const std::string subject =
        std::string(PApplication::aboutSubjectPrefix) + application->aboutVersionText().getChars();
    ASSERT_NE(subject.find(" - Built on "), std::string::npos) << subject;
    FDefaults* support = FDefaultPool::getGlobal()->getSection(PApplication::supportSection, 0);
    ASSERT_NE(support, nullptr);
    for (const char* address : { PApplication::supportAddress, "help+desk@studio.example" }) {
        SCOPED_TRACE(address);
        support->setString(PApplication::supportAddressKey, address);
        tools.forget("xdg-email");
        EXPECT_EQ(send(PApplication::mailToSupportCommand, GAction::canPerformMessage), 1);
        EXPECT_EQ(send(PApplication::mailToSupportCommand, GAction::submitMessage), 1);
        EXPECT_EQ(tools.argumentsOf("xdg-email"),
                  std::vector<std::string> { GHTMLBrowser::mailtoOf(address, subject.c_str(), nullptr) });
    }
    GHTMLBrowser::setGlobal(nullptr);
    UOnlineHelp::unload();
}

TEST_F(PApplicationTest, ActiveDocumentComesFromTheProjectListsActiveRoot) {
    MProject* list = application->getProjectList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(MProject::get(), list);
    FSharedHolder<GDocument> made(new GDocument);
    EXPECT_EQ(application->getActiveDocument(), nullptr) << "no active project";
    FSharedHolder<MRoot> root(new MRoot("Song"));
    root->setDocument(made.get());
    list->addRoot(root.get());
    EXPECT_EQ(application->getActiveDocument(), nullptr) << "an open project that is not active";
    list->setActiveRoot(root.get());
    EXPECT_EQ(application->getActiveDocument(), made.get());
    list->removeRoot(root.get());
    EXPECT_EQ(application->getActiveDocument(), nullptr);
}

TEST_F(PApplicationTest, BeatCalculatorNeedsAProjectAndOpensOnePanel) {
    const auto send = [this](int id) {
        FSharedHolder<GAction> action(new GAction(PApplication::projectCategory, PApplication::beatCalculatorCommand));
        FMessage message(id);
        message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
        return application->handleMessage(&message);
    };
    EXPECT_EQ(send(GAction::canPerformMessage), -1) << "no project";
    MProject* list = application->getProjectList();
    FSharedHolder<GDocument> made(new GDocument);
    FSharedHolder<MRoot> root(new MRoot("Song"));
    root->setDocument(made.get());
    list->addRoot(root.get());
    list->setActiveRoot(root.get());
    EXPECT_EQ(send(GAction::canPerformMessage), 1);
    EXPECT_EQ(send(GAction::submitMessage), 1);
    UWindow* panel = UDesktop::get()->findWindow("MBeatCalculator", nullptr);
    ASSERT_NE(panel, nullptr);
    EXPECT_STREQ(panel->getTitle().getChars(), "Beat Calculator");
    EXPECT_EQ(send(GAction::submitMessage), 1);
    CmArray panels;
    UDesktop::get()->collectWindows("MBeatCalculator", &panels);
    EXPECT_EQ(panels.getCount(), 1) << "the open calculator comes to the front";
    panel->close();
    list->removeRoot(root.get());
}

// The window of a project document: notes the messages it is handed.
class ProjectWindow : public UWindow {
public:
    ProjectWindow() : UWindow(URect(0, 0, 200, 100), 0, "Song") { }
    int handleMessage(FMessage* message) override {
        handled.push_back(message);
        return answer;
    }
    std::vector<const FMessage*> handled;
    int answer { 7 };
};

TEST_F(PApplicationTest, AMessageReachesTheActiveProjectsWindowOnlyWhenNoOtherModalWindowIsInFront) {
    FSharedHolder<GDocument> made(new GDocument);
    FSharedHolder<FMessage> message(new FMessage("Zoom In"));
    EXPECT_EQ(application->forwardToProjectWindow(message.get()), 0) << "no active project";

    FSharedHolder<MRoot> root(new MRoot("Song"));
    root->setDocument(made.get());
    application->getProjectList()->addRoot(root.get());
    application->getProjectList()->setActiveRoot(root.get());
    EXPECT_EQ(application->forwardToProjectWindow(message.get()), 0) << "a project without its window";

    ProjectWindow window;
    made->setWindow(&window);
    EXPECT_EQ(application->forwardToProjectWindow(message.get()), 7);
    EXPECT_EQ(window.handled, (std::vector<const FMessage*> { message.get() }));

    UWindowPlane* modalPlane = UDesktop::get()->getModalPlane();
    auto* dialog = new UWindow(URect(0, 0, 100, 50), 0, "Question");
    modalPlane->addSubview(dialog);
    EXPECT_EQ(application->forwardToProjectWindow(message.get()), 0) << "a question in front blocks it";
    modalPlane->removeSubview(dialog);
    dialog->release();
    modalPlane->addSubview(&window);
    EXPECT_EQ(application->forwardToProjectWindow(message.get()), 7) << "the project window is the modal one";
    modalPlane->removeSubview(&window);
    EXPECT_EQ(window.handled.size(), 2u);

    made->setWindow(nullptr);
    application->getProjectList()->removeRoot(root.get());
}

TEST_F(PApplicationTest, TheProjectTypeIsTheDocumentTypeAndTheOnlyOneMadeKnown) {
    struct Case {
        const FFileType* type;
        const char* code;
        const char* extension;
        const char* mime;
        const char* description;
        bool known;
    };
    const Case cases[] = {
        { &PProjectFileTypes::project(), "JQPR", "tpr", "audio/x-vnd.velmorant-tarvex-project", "Tarvex Project File",
          true },
        { &PProjectFileTypes::backup(), "BAK ", "bak", "audio/x-vnd.velmorant-tarvex-project",
          "Tarvex Project Backup File", false },
        { &PProjectFileTypes::cache(), "TCSH", "csh", "application/x-vnd.velmorant-tarvex-cachefile",
          "Tarvex Cache File", false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.type->getTypeCode(), FFileType::codeFrom(c.code)) << c.code;
        EXPECT_STREQ(c.type->getExtensionText().getChars(), c.extension) << c.code;
        EXPECT_STREQ(c.type->getAlternateExtensionText().getChars(), c.extension) << c.code;
        EXPECT_STREQ(c.type->getMimeTypeText().getChars(), c.mime) << c.code;
        EXPECT_STREQ(c.type->getDescriptionText().getChars(), c.description) << c.code;
        const FFileType* known = FFileType::findByName(c.extension);
        EXPECT_EQ(known != nullptr && known->matches(c.type), c.known) << c.code;
    }
    EXPECT_EQ(application->getDocumentFileType(), &PProjectFileTypes::project());
}

// The program object's own command: ffmpeg writes the video, sox the new sound.
TEST_F(PApplicationTest, PeerReplaceAudioInVideofilePutsTheChosenSoundIntoTheVideo) {
    testsupport::TemporaryFolder folder;
    FNFileSystem files;
    ScriptedInteraction user;
    const std::string video = folder.file("clip.mkv");
    testsupport::runCommand("ffmpeg -v error -f lavfi -i testsrc=duration=1:size=64x48:rate=10 -f lavfi -i "
                            "sine=frequency=440:sample_rate=44100:duration=1 -c:v mpeg4 -c:a pcm_s16le '" +
                            video + "'");
    const std::string sound = folder.file("voice.wav");
    testsupport::runCommand("sox -n -r 44100 -b 16 -c 1 '" + sound + "' synth 1 sine 880");
    const auto send = [this](int id) {
        FSharedHolder<GAction> action(new GAction(PApplication::fileCategory, PApplication::replaceAudioCommand));
        FMessage message(id);
        message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
        return application->handleMessage(&message);
    };
    EXPECT_EQ(send(GAction::canPerformMessage), 1) << "offered without a project";
    user.fileGroups = { { video }, {} };
    EXPECT_EQ(send(GAction::submitMessage), 1) << "done also when the user cancels";
    EXPECT_NE(testsupport::runCommand("ffmpeg -v error -i '" + video + "' -map 0:a:0 -f s16le - | md5sum"),
              testsupport::runCommand("sox '" + sound + "' -t s16 - | md5sum"));
    user.fileGroups = { { video }, { sound } };
    EXPECT_EQ(send(GAction::submitMessage), 1);
    EXPECT_EQ(user.titles.back(), "Select audio file");
    EXPECT_EQ(testsupport::runCommand("ffmpeg -v error -i '" + video + "' -map 0:a:0 -f s16le - | md5sum"),
              testsupport::runCommand("sox '" + sound + "' -t s16 - | md5sum"));
}

namespace {

class CountingReceiver : public CmObject {
public:
    CmObject* clone() const override { return nullptr; }
    int handleMessage(FMessage*) override { return ++received; }
    int received { 0 };
};

}  // namespace

TEST(PApplicationEndTest, TheProjectListIsReleasedAndALateMessageIsNotDelivered) {
    auto savedRegistry =
        RegistryStore::install(std::make_unique<RegistryStore>(std::make_unique<RegistryMemoryBackend>()));
    auto system = std::make_unique<win::WindowSystem>(std::make_unique<win::HeadlessBackend>());
    CountingReceiver early;
    CountingReceiver late;
    auto* application = new PApplication(0, "test");
    ASSERT_NE(application->getProjectList(), nullptr);
    EXPECT_EQ(MProject::get(), application->getProjectList());
    FMessenger* messenger = FMessenger::getGlobal();
    messenger->post(&early, new FMessage("Early"));
    application->release();
    messenger->post(&late, new FMessage("Late"));
    messenger->dispatch();
    EXPECT_EQ(early.received, 0);
    EXPECT_EQ(late.received, 0);
    EXPECT_TRUE(messenger->isClosed());
    EXPECT_EQ(MProject::get(), nullptr) << "the project list is released at the end";
    // The next program object opens it again.
    auto* next = new PApplication(0, "test");
    EXPECT_FALSE(messenger->isClosed());
    next->release();
    system.reset();
    RegistryStore::install(std::move(savedRegistry));
    messenger->reopen();
}

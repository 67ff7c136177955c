// The program's application object on the headless window system: its
// menus and documents, the settings kept from one run to the next, the end
// of a run without MDI, the icon and the About box, and quit signals.

#include "app/TarvexApplication.h"
#include "app/ProgramResources.h"
#include "app/QuitSignals.h"
#include "app/tests/HeadlessProgram.h"

#include "audio/MAudioTrack.h"
#include "audio/MAudioTrackFolder.h"
#include "audio/editors/PAudioTrackControls.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "automation/MAutomationTrackEvent.h"
#include "collect/CmLinkedList.h"
#include "collect/CmString.h"
#include "collect/FDependencies.h"
#include "collect/FInitializer.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "devices/PChannel.h"
#include "devices/PChannelView.h"
#include "devices/PDevice.h"
#include "devices/PDeviceLink.h"
#include "devices/PMixerWindow.h"
#include "devices/PStudio.h"
#include "devices/PStudioSetup.h"
#include "engine/MCommandBatch.h"
#include "engine/MListNode.h"
#include "engine/MProject.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GRecentDocumentPaths.h"
#include "graphed/GTree.h"
#include "graphed/GTreeEntry.h"
#include "gui/application/UController.h"
#include "gui/controls/USwitch.h"
#include "gui/controls/UTextButton.h"
#include "gui/drawing/UColor.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuBar.h"
#include "gui/menus/UMenuItem.h"
#include "gui/menus/UWindowMenu.h"
#include "gui/resources/UBitmapResource.h"
#include "gui/resources/UResLoader.h"
#include "gui/tests/ScriptedFileDialog.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UStringValue.h"
#include "gui/views/ULabel.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UFileSelector.h"
#include "gui/windows/UFileSelectorDialog.h"
#include "gui/windows/UWindow.h"
#include "gui/windows/UWindowPlane.h"
#include "marker/PMarkerDevice.h"
#include "media/PMediaDescriptor.h"
#include "media/PPool.h"
#include "media/PPoolWindow.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MMidiTrack.h"
#include "midi/MMidiTrackEvent.h"
#include "midi/PLoopbackMidiInterface.h"
#include "midi/PMidiChannel.h"
#include "midi/PMidiDevice.h"
#include "midi/PMidiDriverInSocket.h"
#include "midi/PSysexEvent.h"
#include "midi/editors/PMidiChannelStrip.h"
#include "mixerwindows/JQMixerWindow.h"
#include "platform/draw/DrawSurface.h"
#include "platform/midi/MidiLoopbackInput.h"
#include "platform/midi/MidiLoopbackOutput.h"
#include "platform/registry/RegistryMemoryBackend.h"
#include "platform/registry/RegistryStore.h"
#include "platform/win/DrawTarget.h"
#include "platform/win/HeadlessBackend.h"
#include "platform/win/IconImage.h"
#include "platform/win/Keys.h"
#include "platform/win/MenuLoop.h"
#include "platform/win/Messages.h"
#include "platform/win/WindowClass.h"
#include "platform/win/WindowSystem.h"
#include "program/PStdButton.h"
#include "project/PArrangeWindow.h"
#include "project/PArrangement.h"
#include "project/PProjectInteraction.h"
#include "project/browser/PArrExplorer.h"
#include "project/browser/PArrInformer.h"
#include "remote/PMidiRemote.h"
#include "remote/cs10/PJlcRemote.h"
#include "remote/mackie/PMackieRemote.h"
#include "remote/tovrane/PTovraneRemote.h"
#include "remote/us428/PUS428Remote.h"
#include "remote/yamaha01v/P01vRemote.h"
#include "storage/FDefaultPool.h"
#include "storage/FNPath.h"
#include "testsupport/ColourContrast.h"
#include "testsupport/EnvironmentScope.h"
#include "testsupport/RunCommand.h"
#include "testsupport/RuntimeFolder.h"
#include "testsupport/WaitUntil.h"
#include "timeedit/PTimeScale.h"
#include "timeedit/PTrackList.h"
#include "timeedit/PTrackListEntry.h"
#include "timeedit/PZoomLocation.h"
#include "timeedit/PZoomLocationValue.h"
#include "timeedit/PZoomLocations.h"
#include "timeedit/PZoomMemory.h"
#include "transport/TTime.h"
#include "transport/TTimeDomain.h"
#include "transport/TTimeValue.h"
#include "transport/TransportDevice.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPDeck.h"
#include "zspmixer/ZSPMasterOutputs.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPMixerSet.h"
#include "zspmixer/ZSPSpeakerArrangement.h"
#include "zspmixer/ZspMixerSets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using testsupport::EnvironmentScope;
using testsupport::RuntimeFolder;

namespace {

constexpr std::int64_t ms = win::HeadlessBackend::millisecond;

// The user's answers to the project files: no template, one project folder, every alert's
// first button; the project window's save question is answered "Don't Save" and kept apart.
class ProjectUser : public peer::QuietUser {
public:
    using QuietUser::QuietUser;
    int ask(const char* text, const char*, const char*, const char*) override {
        if (std::string(text).starts_with("Do you want to save")) {
            saveQuestions.emplace_back(text);
            return 2;
        }
        alerts.emplace_back(text);
        return 1;
    }

    std::vector<std::string> alerts;
    std::vector<std::string> saveQuestions;
};

// A run of the program whose first step after the standard start is the
// test's own, and which then quits as a user would.
class ScriptedApplication : public TarvexApplication {
public:
    ScriptedApplication(int noMdi, std::function<void()> atStart)
        : TarvexApplication(noMdi, "test"), atStart(std::move(atStart)) { }

    bool startUp() override {
        TarvexApplication::startUp();
        if (atStart) atStart();
        quit();
        return true;
    }

private:
    std::function<void()> atStart;
};

// A device the settings remember that no later run knows how to make.
class VanishedSampler : public PDevice {
public:
    VanishedSampler() : PDevice("Vanished Sampler") { }
};

std::vector<std::string> studioDeviceNames() {
    std::vector<std::string> names;
    const PStudio* studio = PStudio::get();
    for (int i = 0; studio && i < studio->getDeviceCount(); ++i)
        names.emplace_back(studio->getDevice(i)->getNameText().getChars());
    return names;
}

// The save dialog answering one name in a folder.
class NamingSaveDialog : public UFileSelectorDialog {
public:
    explicit NamingSaveDialog(std::string folder) : folder(std::move(folder)) { }
    bool ask(UFileSelector&, Answer& answer) override {
        answer.folder = folder;
        answer.names = { "Named" };
        return true;
    }
    std::string folder;
};

// A surface remote on a loopback MIDI wire: what the test feeds the wire reaches the
// remote at its idle tick, as a surface's bytes would.
class SurfaceWire {
public:
    SurfaceWire() : loopback(new PLoopbackMidiInterface(1, 1)) {
        PStudio::get()->addDevice(loopback, 0);
        loopback->release();
        active = loopback->activate();
    }
    ~SurfaceWire() { loopback->deactivate(); }

    // The remote joins the studio on the wire; false when it or the wire does not activate.
    bool attach(PMidiRemote* remote) {
        PStudio* studio = PStudio::get();
        const char* section = remote->getNameText().getChars();
        studio->writeObjectSetting(section, PMidiDevice::inputDeviceKey,
                                   new CmString(PLoopbackMidiInterface::interfaceName));
        studio->writeObjectSetting(section, PMidiDevice::inputPortKey, new CmString("Loopback In 1"));
        studio->writeObjectSetting(section, PMidiDevice::outputDeviceKey,
                                   new CmString(PLoopbackMidiInterface::interfaceName));
        studio->writeObjectSetting(section, PMidiDevice::outputPortKey, new CmString("Loopback Out 1"));
        studio->addDevice(remote, 0);
        remote->release();
        attached = remote;
        return active && remote->activate();
    }

    // The control goes to 127 and back to 0; the remote's idle ticks drain its input.
    void press(std::uint8_t status, std::uint8_t control) {
        auto* input = static_cast<MidiLoopbackInput*>(loopback->getInSocket(0)->getDriver());
        for (std::uint8_t value : { std::uint8_t(0x7F), std::uint8_t(0) }) {
            const std::uint8_t bytes[] { status, control, value };
            ASSERT_TRUE(input->feed(1.0, bytes, 3));
        }
        for (int i = 0; i < 3; ++i) {
            FMessage idle(UController::idleTickMessage);
            attached->handleMessage(&idle);
            FDependencies::getGlobal()->flushDeferred(nullptr);
        }
    }

private:
    PLoopbackMidiInterface* loopback;  // the studio holds it
    PMidiRemote* attached { nullptr };
    bool active { false };
};

class TarvexApplicationTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(runtime.getPath().empty());
        savedRegistry =
            RegistryStore::install(std::make_unique<RegistryStore>(std::make_unique<RegistryMemoryBackend>()));
        auto headless = std::make_unique<win::HeadlessBackend>();
        backend = headless.get();
        system = std::make_unique<win::WindowSystem>(std::move(headless));
        savedModule = UResLoader::getDefault()->getModule();
        UResLoader::getDefault()->setModule(&tarvexProgramResources);
    }

    void TearDown() override {
        PProjectInteraction::install(previousUser);
        if (application) application->release();
        UResLoader::getDefault()->setModule(savedModule);
        system.reset();
        RegistryStore::install(std::move(savedRegistry));
    }

    // One whole run: start-up, the step, the end of the loop and the save at the end. The
    // test's user answers the run's questions, the start's among them.
    void runOnce(std::function<void()> step) {
        PProjectInteraction* before = PProjectInteraction::install(&user);
        auto* run = new ScriptedApplication(0, std::move(step));
        run->setSplashWait(0);
        run->run();
        run->release();
        PProjectInteraction::install(before);
    }

    void start(int noMdi) {
        application = new TarvexApplication(noMdi, "test");
        application->getController()->setApplication(application);
        previousUser = PProjectInteraction::install(&user);
    }

    int send(std::int32_t id, std::int32_t tag) {
        auto* message = new FMessage(id);
        message->addIntAttribute(UController::tagAttribute, tag);
        const int answer = application->handleMessage(message);
        message->release();
        return answer;
    }

    std::vector<UWindow*> documents() const { return UDesktop::get()->getDocumentPlane()->getWindows(); }
    // Settings that name the program's own devices: the engine deck the tracks play through and
    // the mixer their strips are in.
    static void applyMixerStudio() {
        FSharedHolder<PStudioSetup> setup(new PStudioSetup);
        for (const char* name : { TransportDevice::deviceName, ZSPDeck::deviceName, ZSPMixerDevice::deviceName })
            setup->addTypeName(name);
        PStudio::get()->applySetup(setup.get());
    }
    // File > New as the menu sends it: the running application, the new project and its window.
    static void openNewProject(PApplication*& run, PArrangement*& project, PArrangeWindow*& window) {
        run = dynamic_cast<PApplication*>(UController::get()->getApplication());
        ASSERT_NE(run, nullptr);
        FSharedHolder<FMessage> chosen(new FMessage(UController::menuChosenMessage));
        chosen->addIntAttribute(UController::tagAttribute, UApplication::newTag);
        ASSERT_EQ(run->handleMessage(chosen.get()), 1);
        project = dynamic_cast<PArrangement*>(run->getActiveDocument());
        ASSERT_NE(project, nullptr);
        window = dynamic_cast<PArrangeWindow*>(project->getWindow());
        ASSERT_NE(window, nullptr);
    }
    // Audio tracks added through the project window's Add Track action, their notices delivered.
    static void addAudioTracks(PArrangeWindow* window, int count) {
        for (int i = 0; i < count; ++i) {
            FSharedHolder<GAction> add(new GAction("AddTrack", "Audio"));
            FMessage message(GAction::submitMessage);
            message.addObjectAttribute(GAction::actionAttribute, add.get(), false);
            ASSERT_EQ(window->handleMessage(&message), 1);
        }
        FDependencies::getGlobal()->flushDeferred(nullptr);
    }
    // A Mackie Control on the first ports of a loopback MIDI wire, both in the studio and on.
    static void attachMackie(PLoopbackMidiInterface*& loopback, PMackieRemote*& mackie) {
        PStudio* studio = PStudio::get();
        loopback = new PLoopbackMidiInterface(1, 1);
        studio->addDevice(loopback, 0);
        loopback->release();
        const auto store = [&](const char* key, const char* text) {
            studio->writeObjectSetting(PMackieRemote::deviceName, key, new CmString(text));
        };
        store(PMidiDevice::inputDeviceKey, PLoopbackMidiInterface::interfaceName);
        store(PMidiDevice::inputPortKey, "Loopback In 1");
        store(PMidiDevice::outputDeviceKey, PLoopbackMidiInterface::interfaceName);
        store(PMidiDevice::outputPortKey, "Loopback Out 1");
        ASSERT_TRUE(loopback->activate());
        mackie = new PMackieRemote;
        studio->addDevice(mackie, 0);
        mackie->release();
        ASSERT_TRUE(mackie->activate());
    }
    // Inside a run: new audio tracks, their strips' names and switches seen from each side.
    void namesAndSwitchesStayInStep();
    // Inside a run: a Mackie Control on a loopback wire and two new audio tracks.
    void mackieSwitchesStayInStep();
    // Inside a run: a Mackie Control's Save key while the pool window is in front.
    void mackieSaveKeyBringsTheProjectForward();
    // Inside a run: a Mackie Control and eight new audio tracks, their names on its display.
    void mackieStripsNameEightTracksApart();
    // Inside a run: a Mackie Control, eight audio tracks, one muted and one soloed, through a
    // save and reopen of the project and a load of the mixer's settings.
    void mackieSoloAndMuteKeepInStepThroughSavesAndLoads();
    // Inside a run: MIDI tracks and the track mixer opened from the project window's tool bar.
    void trackMixerShowsTheMidiTracks();
    // Inside a run: a US-428's F2 and F3 on a loopback wire.
    void us428WindowKeysReachTheirCommands();
    // Inside a run: a CS-10's wheels on a loopback wire.
    void cs10WheelsNudgeThePosition();

    const RuntimeFolder runtime;
    // Files the program keeps in its folder stay in the test's.
    const EnvironmentScope dataHome { "XDG_DATA_HOME", runtime.getPath().c_str() };
    std::unique_ptr<RegistryStore> savedRegistry;
    win::HeadlessBackend* backend { nullptr };
    std::unique_ptr<win::WindowSystem> system;
    const UResModule* savedModule { nullptr };
    TarvexApplication* application { nullptr };
    ProjectUser user { runtime.getPath() + "/Projects" };
    PProjectInteraction* previousUser { nullptr };
};

}  // namespace

TEST_F(TarvexApplicationTest, NewOpensNumberedDocumentWindowsThatTheWindowMenuListsAndCloseCloses) {
    start(0);
    UMenuBar* bar = application->createMenuBar();
    application->getController()->setMenuBar(bar);
    bar->release();
    ASSERT_EQ(bar->getMenuCount(), 10);
    const UMenu* help = bar->getMenuAt(9);
    EXPECT_EQ(help->getTitle(), "Help");
    const UMenuItem* about = help->findItemByText("About Tarvex");
    ASSERT_NE(about, nullptr);
    ASSERT_NE(about->getTarget(), nullptr);
    EXPECT_TRUE(about->getTarget()->isKindOf("GCommand"));
    const UMenuItem* mail = help->findItemByText("Mail To Support");
    ASSERT_NE(mail, nullptr);
    ASSERT_NE(mail->getTarget(), nullptr);
    EXPECT_TRUE(mail->getTarget()->isKindOf("GCommand")) << "the program's command, which it handles";
    EXPECT_EQ(send(UController::menuEnableMessage, UApplication::newTag), 1);
    EXPECT_EQ(send(UController::menuEnableMessage, UApplication::closeTag), 0) << "nothing to close";
    EXPECT_EQ(send(UController::menuChosenMessage, UApplication::newTag), 1);
    EXPECT_EQ(send(UController::menuChosenMessage, UApplication::newTag), 1);
    ASSERT_EQ(documents().size(), 2u);
    EXPECT_EQ(documents().front()->getTitle(), "Tarvex Project - Untitled 2") << "the newest window, numbered";
    EXPECT_EQ(documents().back()->getTitle(), "Tarvex Project - Untitled");
    EXPECT_TRUE(documents().front()->isKindOf("PArrangeWindow"));
    EXPECT_EQ(bar->getWindowMenu()->getWindowEntryCount(), 2);
    EXPECT_EQ(send(UController::menuEnableMessage, UApplication::closeTag), 1);
    send(UController::menuChosenMessage, UApplication::closeTag);
    ASSERT_EQ(documents().size(), 1u);
    EXPECT_EQ(user.saveQuestions, std::vector<std::string> { "Do you want to save this project?" });
    EXPECT_EQ(application->getProjects().size(), 1u) << "closing the window closed its project";
}

TEST_F(TarvexApplicationTest, TheProgramsProjectRootsGetTheRealMarkerDeviceAndPool) {
    start(0);
    ASSERT_NE(application->getProjectList(), nullptr);
    EXPECT_EQ(MProject::get(), application->getProjectList());
    FSharedHolder<MRoot> root(new MRoot("Song"));
    EXPECT_NE(dynamic_cast<PMarkerDevice*>(root->getMarkerDevice()), nullptr);
    EXPECT_NE(dynamic_cast<PPool*>(root->getPool()), nullptr);
}

TEST_F(TarvexApplicationTest, AProjectSavedClosedAndOpenedAgainHasItsWindowNamedAfterTheFile) {
    start(0);
    EXPECT_EQ(send(UController::menuChosenMessage, UApplication::newTag), 1);
    ASSERT_EQ(documents().size(), 1u);
    EXPECT_EQ(documents().front()->getTitle(), "Tarvex Project - Untitled");
    auto* project = dynamic_cast<PArrangement*>(application->getActiveDocument());
    ASSERT_NE(project, nullptr);
    FSharedHolder<FNPath> path(new FNPath((runtime.getPath() + "/Projects/Song.tpr").c_str(), FNPath::fileKind));
    project->setPath(path.get());
    EXPECT_EQ(documents().front()->getTitle(), "Tarvex Project - Song") << "the window follows the new path";
    ASSERT_TRUE(application->saveDocument(project, nullptr));
    send(UController::menuChosenMessage, UApplication::closeTag);
    EXPECT_TRUE(documents().empty());
    EXPECT_EQ(application->getProjectList()->getRootCount(), 0) << "closing the window closes the project";
    EXPECT_TRUE(application->openDocument(path.get()));
    ASSERT_EQ(documents().size(), 1u);
    EXPECT_EQ(documents().front()->getTitle(), "Tarvex Project - Song");
    EXPECT_EQ(application->getProjectList()->getRootCount(), 1);
    EXPECT_NE(application->getActiveDocument(), nullptr);
    EXPECT_TRUE(user.alerts.empty());
}

// A new project saved under a name with Save As: the name in the window's title, in its
// entry of the frame's Window menu and on top of the recent files.
TEST_F(TarvexApplicationTest, SaveAsNamesTheFileInTheTitleTheWindowMenuAndTheRecentFiles) {
    start(0);
    UMenuBar* bar = application->createMenuBar();
    application->getController()->setMenuBar(bar);
    bar->release();
    GRecentDocumentPaths::get()->removeAll();
    ASSERT_EQ(send(UController::menuChosenMessage, UApplication::newTag), 1);
    ASSERT_EQ(documents().size(), 1u);
    UWindow* window = documents().front();
    auto* project = dynamic_cast<PArrangement*>(application->getActiveDocument());
    ASSERT_NE(project, nullptr);
    NamingSaveDialog dialog(runtime.getPath() + "/Projects");
    UFileSelector::setDialog(&dialog);
    FSharedHolder<GAction>(new GAction("File", "Save As"))->submit();
    UFileSelector::setDialog(nullptr);
    ASSERT_NE(project->getPath(), nullptr);
    EXPECT_EQ(window->getTitle(), "Tarvex Project - Named");
    const UWindowMenu* windows = bar->getWindowMenu();
    const int entry = windows->indexOfWindow(window);
    ASSERT_GE(entry, 0) << "the window is listed";
    EXPECT_EQ(std::string(windows->getItemAt(entry)->getText().getChars()), "Tarvex Project - Named");
    ASSERT_GE(GRecentDocumentPaths::get()->getCount(), 1);
    EXPECT_EQ(std::string(GRecentDocumentPaths::get()->getPathAt(0)->fullPath().getChars()),
              project->getPath()->fullPath().getChars());
    GRecentDocumentPaths::get()->removeAll();
}

// Open projects are told apart in the Window menu: a project from a file by the file's name,
// each new unsaved one by a number after "Untitled"; a number freed by a closed project is
// taken again.
TEST_F(TarvexApplicationTest, TheWindowMenuNamesEachOpenProjectApart) {
    start(0);
    UMenuBar* bar = application->createMenuBar();
    application->getController()->setMenuBar(bar);
    bar->release();
    ASSERT_EQ(send(UController::menuChosenMessage, UApplication::newTag), 1);
    auto* saved = dynamic_cast<PArrangement*>(application->getActiveDocument());
    ASSERT_NE(saved, nullptr);
    FSharedHolder<FNPath> path(new FNPath((runtime.getPath() + "/Projects/Song.tpr").c_str(), FNPath::fileKind));
    saved->setPath(path.get());
    ASSERT_TRUE(application->saveDocument(saved, nullptr));
    send(UController::menuChosenMessage, UApplication::closeTag);
    ASSERT_TRUE(documents().empty());
    for (int made = 0; made < 3; ++made) ASSERT_EQ(send(UController::menuChosenMessage, UApplication::newTag), 1);
    ASSERT_TRUE(application->openDocument(path.get()));
    const auto entries = [&] {
        std::multiset<std::string> names;
        const UWindowMenu* windows = bar->getWindowMenu();
        for (int index = windows->getFirstWindowIndex(); index < windows->getItemCount(); ++index)
            names.insert(windows->getItemAt(index)->getText().getChars());
        return names;
    };
    EXPECT_EQ(entries(), (std::multiset<std::string> { "Tarvex Project - Song", "Tarvex Project - Untitled",
                                                       "Tarvex Project - Untitled 2", "Tarvex Project - Untitled 3" }));
    UWindow* second = nullptr;
    for (UWindow* window : documents())
        if (std::string(window->getTitle().getChars()) == "Tarvex Project - Untitled 2") second = window;
    ASSERT_NE(second, nullptr);
    second->close();
    ASSERT_EQ(send(UController::menuChosenMessage, UApplication::newTag), 1);
    EXPECT_EQ(entries(), (std::multiset<std::string> { "Tarvex Project - Song", "Tarvex Project - Untitled",
                                                       "Tarvex Project - Untitled 2", "Tarvex Project - Untitled 3" }));
    EXPECT_TRUE(user.alerts.empty());
}

// The project saved under a name with Save As and opened again is called by that name in the
// windows that name it, not "Untitled".
TEST_F(TarvexApplicationTest, AProjectSavedAsAndReopenedIsNamedAfterItsFileInTheMarkerAndPoolWindows) {
    start(0);
    ASSERT_EQ(send(UController::menuChosenMessage, UApplication::newTag), 1);
    auto* project = dynamic_cast<PArrangement*>(application->getActiveDocument());
    ASSERT_NE(project, nullptr);
    EXPECT_STREQ(project->getRoot()->getName()->getChars(), "Untitled");
    auto* arrangeWindow = dynamic_cast<PArrangeWindow*>(project->getWindow());
    ASSERT_NE(arrangeWindow, nullptr);
    UWindow* openPool = arrangeWindow->openWindowOfKind(0, false);
    ASSERT_NE(openPool, nullptr);
    EXPECT_EQ(std::string(openPool->getTitle().getChars()), "Pool - Untitled");
    NamingSaveDialog dialog(runtime.getPath() + "/Projects");
    UFileSelector::setDialog(&dialog);
    FSharedHolder<GAction>(new GAction("File", "Save As"))->submit();
    UFileSelector::setDialog(nullptr);
    ASSERT_NE(project->getPath(), nullptr);
    EXPECT_STREQ(project->getRoot()->getName()->getChars(), "Named") << "at once after Save As";
    EXPECT_EQ(std::string(openPool->getTitle().getChars()), "Pool - Named") << "the open pool window follows";
    FSharedHolder<FNPath> path(new FNPath(project->getPath()->fullPath().getChars(), FNPath::fileKind));
    send(UController::menuChosenMessage, UApplication::closeTag);
    ASSERT_TRUE(documents().empty());

    ASSERT_TRUE(application->openDocument(path.get()));
    auto* reopened = dynamic_cast<PArrangement*>(application->getActiveDocument());
    ASSERT_NE(reopened, nullptr);
    MRoot* root = reopened->getRoot();
    EXPECT_STREQ(root->getName()->getChars(), "Named");
    auto* markers = dynamic_cast<PMarkerDevice*>(root->getMarkerDevice());
    ASSERT_NE(markers, nullptr);
    UWindow* markerWindow = markers->openWindow(nullptr);
    ASSERT_NE(markerWindow, nullptr);
    EXPECT_EQ(std::string(markerWindow->getTitle().getChars()), "Marker - Named");
    auto* pool = dynamic_cast<PPool*>(root->getPool());
    ASSERT_NE(pool, nullptr);
    CmText poolTitle;
    PPoolWindow::titleFor(pool, poolTitle);
    EXPECT_EQ(std::string(poolTitle.getChars()), "Pool - Named");
}

TEST_F(TarvexApplicationTest, AReopenedProjectBringsItsWindowBackWhereAndAsItWasSaved) {
    start(1);
    ASSERT_EQ(send(UController::menuChosenMessage, UApplication::newTag), 1);
    auto* project = dynamic_cast<PArrangement*>(application->getActiveDocument());
    ASSERT_NE(project, nullptr);
    auto* window = dynamic_cast<PArrangeWindow*>(project->getWindow());
    ASSERT_NE(window, nullptr);
    FSharedHolder<FNPath> path(new FNPath((runtime.getPath() + "/Projects/Placed.tpr").c_str(), FNPath::fileKind));
    project->setPath(path.get());
    const URect placed(137, 61, 137 + 700, 61 + 430);
    window->setFrame(placed, false);
    window->getTimeScale()->setZoom(window->getTimeScale()->getZoom() * 3.0);
    const double zoom = window->getTimeScale()->getZoom();
    window->getTrackList()->getHeightZoom()->setValue(77);
    ASSERT_TRUE(application->saveDocument(project, nullptr));
    send(UController::menuChosenMessage, UApplication::closeTag);
    ASSERT_TRUE(documents().empty());

    ASSERT_TRUE(application->openDocument(path.get()));
    ASSERT_EQ(documents().size(), 1u);
    auto* reopened = dynamic_cast<PArrangeWindow*>(documents().front());
    ASSERT_NE(reopened, nullptr);
    EXPECT_NE(reopened, window);
    const URect frame = reopened->getFrame();
    EXPECT_EQ(std::vector<int>({ frame.left, frame.top, frame.right, frame.bottom }),
              std::vector<int>({ placed.left, placed.top, placed.right, placed.bottom }))
        << "not the next place of the cascade";
    EXPECT_NEAR(reopened->getTimeScale()->getZoom(), zoom, zoom * 1e-6);
    EXPECT_EQ(reopened->getTrackList()->getHeightZoom()->getValue(), 77);
    EXPECT_TRUE(reopened->isVisible());
    EXPECT_NE(reopened->getMenuBar(), nullptr);
    EXPECT_TRUE(user.alerts.empty());
}

namespace {

// The zoom memory's button of the text.
UTextButton* zoomButton(PZoomMemory* memory, const char* text) {
    for (UView* view = memory->getFirstSubview(); view; view = memory->getNextSubview(view))
        if (auto* button = dynamic_cast<UTextButton*>(view); button && button->getTitle() == text) return button;
    return nullptr;
}

std::vector<std::string> zoomNames(PZoomMemory* memory) {
    std::vector<std::string> names;
    PZoomLocations* locations = memory->getLocations();
    for (int index = 0; locations && index < locations->getCount(); ++index)
        names.emplace_back(locations->getAt(index)->getNameText().getChars());
    return names;
}

double visibleSeconds(PArrangeWindow* window, bool end) {
    const TTime& time = (end ? window->getEndValue() : window->getStartValue())->getTime();
    return time.getValueIn(TTimeDomain(TTimeDomain::seconds, 1.0));
}

}  // namespace

// The project window's zoom memory at the left of its scroll bar: "+" stores the visible range
// as "Zoom 1", its menu goes to "Full" and back to the stored range, and the project's file
// keeps the list.
TEST_F(TarvexApplicationTest, TheProjectWindowsZoomMemoryStoresRangesThatTheProjectKeeps) {
    start(1);
    ASSERT_EQ(send(UController::menuChosenMessage, UApplication::newTag), 1);
    auto* project = dynamic_cast<PArrangement*>(application->getActiveDocument());
    ASSERT_NE(project, nullptr);
    auto* window = dynamic_cast<PArrangeWindow*>(project->getWindow());
    ASSERT_NE(window, nullptr);
    PZoomMemory* memory = window->getZoomMemory();
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory->getLocations(), dynamic_cast<PZoomLocations*>(project->getRoot()->getZoomLocations()))
        << "the project's list";
    EXPECT_EQ(zoomNames(memory), std::vector<std::string> { "Full" });
    UTextButton* store = zoomButton(memory, "+");
    ASSERT_NE(store, nullptr);
    ASSERT_NE(zoomButton(memory, "-"), nullptr);
    const TTimeDomain seconds(TTimeDomain::seconds, 1.0);
    ASSERT_TRUE(window->setVisibleRange(TTime(seconds, 12.0), TTime(seconds, 20.0), true));
    store->press();
    EXPECT_EQ(zoomNames(memory), (std::vector<std::string> { "Full", "Zoom 1" }));
    CmText shown;
    memory->getMenuValue()->toString(shown);
    EXPECT_STREQ(shown.getChars(), "Zoom 1") << "the stored range is the menu's choice";
    memory->getMenuValue()->userSetValue(0);
    EXPECT_NEAR(visibleSeconds(window, false), 0.0, 0.01) << "Full";
    EXPECT_GT(visibleSeconds(window, true), 30.0) << "Full";
    memory->getMenuValue()->userSetValue(1);
    EXPECT_NEAR(visibleSeconds(window, false), 12.0, 0.01);
    EXPECT_NEAR(visibleSeconds(window, true), 20.0, 0.01);

    FSharedHolder<FNPath> path(new FNPath((runtime.getPath() + "/Projects/Zoomed.tpr").c_str(), FNPath::fileKind));
    project->setPath(path.get());
    ASSERT_TRUE(application->saveDocument(project, nullptr));
    send(UController::menuChosenMessage, UApplication::closeTag);
    ASSERT_TRUE(documents().empty());
    ASSERT_TRUE(application->openDocument(path.get()));
    ASSERT_EQ(documents().size(), 1u);
    auto* reopened = dynamic_cast<PArrangeWindow*>(documents().front());
    ASSERT_NE(reopened, nullptr);
    ASSERT_NE(reopened->getZoomMemory(), nullptr);
    EXPECT_EQ(zoomNames(reopened->getZoomMemory()), (std::vector<std::string> { "Full", "Zoom 1" }));
    reopened->getZoomMemory()->getMenuValue()->userSetValue(1);
    EXPECT_NEAR(visibleSeconds(reopened, false), 12.0, 0.01);
    EXPECT_NEAR(visibleSeconds(reopened, true), 20.0, 0.01);
}

// The mixer's speaker arrangement and mixer sets are kept in the project's file and come
// back when it opens again.
TEST_F(TarvexApplicationTest, AReopenedProjectBringsTheMixersSpeakersAndSetsBack) {
    start(0);
    ASSERT_NE(PStudio::get(), nullptr);
    ASSERT_TRUE(ZSPMixerDevice::startUp());
    ZSPMixerDevice* mixer = ZSPMixerDevice::global();
    ASSERT_EQ(send(UController::menuChosenMessage, UApplication::newTag), 1);
    auto* project = dynamic_cast<PArrangement*>(application->getActiveDocument());
    ASSERT_NE(project, nullptr);
    ZSPSpeakerArrangement quad;
    quad.setName("Quad");
    quad.setSpeakerCount(4);
    mixer->setSpeakerArrangement(quad);
    mixer->getMixerSets().at(1)->setName("Strings");
    FSharedHolder<FNPath> path(new FNPath((runtime.getPath() + "/Projects/Mixed.tpr").c_str(), FNPath::fileKind));
    project->setPath(path.get());
    ASSERT_TRUE(application->saveDocument(project, nullptr));
    send(UController::menuChosenMessage, UApplication::closeTag);
    ASSERT_TRUE(documents().empty());
    mixer->setSpeakerArrangement(ZSPSpeakerArrangement());
    mixer->getMixerSets().assign(ZspMixerSets());

    ASSERT_TRUE(application->openDocument(path.get()));
    EXPECT_TRUE(mixer->getMasterOutputs().getSpeakerArrangement().isEqual(&quad));
    EXPECT_EQ(mixer->getMasterOutputs().getSpeakerCount(), 4);
    EXPECT_STREQ(mixer->getMixerSets().at(1)->getName().getChars(), "Strings");
    EXPECT_TRUE(user.alerts.empty());
    ZSPMixerDevice::shutDown();
}

// Transport > Transport Panel carries a check mark while the panel is open: an opening menu
// asks, and choosing the item turns the panel and its mark over.
TEST_F(TarvexApplicationTest, TheTransportPanelItemIsCheckedWhileThePanelIsOpen) {
    std::vector<std::pair<bool, bool>> openAndChecked;
    runOnce([&] {
        // The studio's transport, whatever the settings of earlier runs in this process left.
        if (!TransportDevice::get()) {
            FSharedHolder<PStudioSetup> setup(new PStudioSetup);
            setup->addTypeName(TransportDevice::deviceName);
            PStudio::get()->applySetup(setup.get());
        }
        TransportDevice* device = TransportDevice::get();
        // The shared bar, or a document window's own.
        std::vector<UMenuBar*> bars { UController::get()->getMenuBar() };
        for (UWindow* window : UDesktop::get()->getAllWindows()) bars.push_back(window->getMenuBar());
        UMenuItem* item = nullptr;
        for (UMenuBar* bar : bars)
            for (int index = 0; bar && !item && index < bar->getMenuCount(); ++index)
                if (bar->getMenuAt(index)->getTitle() == "Transport")
                    item = bar->getMenuAt(index)->findItemByText("Transport Panel");
        ASSERT_NE(device, nullptr);
        ASSERT_NE(item, nullptr);
        for (int step = 0; step < 3; ++step) {
            EXPECT_TRUE(item->queryEnabled());
            openAndChecked.emplace_back(device->findPanel() != nullptr, item->isChecked());
            item->choose();
        }
    });
    ASSERT_EQ(openAndChecked.size(), 3u) << "the transport and its menu item";
    for (const auto& [open, checked] : openAndChecked) EXPECT_EQ(checked, open);
    EXPECT_NE(openAndChecked[0].first, openAndChecked[1].first) << "the item turns the panel over";
}

TEST_F(TarvexApplicationTest, WithoutMdiTheProjectWindowCarriesItsOwnFileAndEditMenusThenTheProgramsMenus) {
    start(1);
    ASSERT_EQ(send(UController::menuChosenMessage, UApplication::newTag), 1);
    ASSERT_EQ(documents().size(), 1u);
    UMenuBar* bar = documents().front()->getMenuBar();
    ASSERT_NE(bar, nullptr);
    std::vector<std::string> titles;
    for (int i = 0; i < bar->getMenuCount(); ++i) titles.emplace_back(bar->getMenuAt(i)->getTitle().getChars());
    // The window menu's title names the project's current window layout.
    EXPECT_EQ(titles, (std::vector<std::string> { "File", "Edit", "Project", "Audio", "MIDI", "Transport", "Devices",
                                                  "Window 1", "Help" }));
    EXPECT_EQ(system->getMenu(documents().front()->getHandle()), bar->getHandle());
    const UMenu* file = bar->getMenuAt(0);
    for (const char* item : { "New Project", "Open...", "Save Library...", "Save as Template...", "Cleanup...",
                              "Key Commands...", "Close", "Quit" })
        EXPECT_NE(file->findItemByText(item), nullptr) << item;
    const UMenu* edit = bar->getMenuAt(1);
    for (const std::int32_t tag : { 8, 9 }) {
        const UMenuItem* item = edit->findItemByTag(tag);
        ASSERT_NE(item, nullptr) << tag;
        EXPECT_FALSE(item->isEnabled()) << item->getText().getChars() << " starts disabled";
    }
    const UMenuItem* setup = bar->getMenuAt(2)->findItemByText("Project Setup...");
    ASSERT_NE(setup, nullptr);
    ASSERT_NE(setup->getTarget(), nullptr);
    EXPECT_TRUE(setup->getTarget()->isKindOf("GCommand")) << "the command reaches the project window";
}

// Colorize Selected Tracks: the items (tags 1000-1016, "No Color" 1031) are
// offered only with a selected track and colour it through the project window.
TEST_F(TarvexApplicationTest, TheTrackColourItemsColourTheSelectedTrackOfTheProjectWindow) {
    start(1);
    ASSERT_EQ(send(UController::menuChosenMessage, UApplication::newTag), 1);
    auto* window = dynamic_cast<PArrangeWindow*>(documents().front());
    ASSERT_NE(window, nullptr);
    MRoot* root = window->getRoot();
    MCommandBatch batch(root, nullptr, false);
    PDeviceLink link;
    link.kind = PDeviceLink::kindDevice;
    link.name = "Gain";
    batch.addInsertTrack(new MAutomationTrackEvent(root, link), PArrangement::appendAtEnd, true);
    ASSERT_TRUE(batch.perform("Add Track"));
    FDependencies::getGlobal()->flushDeferred(nullptr);
    ASSERT_EQ(window->getTrackList()->countEntries(), 1);
    PTrackListEntry* entry = window->getTrackList()->entryAt(0);
    const auto original = entry->getColor().getRgb();
    EXPECT_EQ(send(UController::menuEnableMessage, 1005), -1) << "no track selected";
    entry->setSelected(true);
    EXPECT_EQ(send(UController::menuEnableMessage, 1005), 1);
    struct Case {
        std::int32_t tag;
        std::uint32_t rgb;
    };
    for (const Case& each : { Case { 1005, 0x3C3CB7 }, Case { 1016, 0xFFAB66 }, Case { 1000, 0xFFFFFF } }) {
        EXPECT_EQ(send(UController::menuChosenMessage, each.tag), 1) << each.tag;
        EXPECT_EQ(entry->getColor().getRgb(), UColor::fromRgb(each.rgb).getRgb()) << each.tag;
    }
    EXPECT_EQ(send(UController::menuChosenMessage, 1031), 1);
    EXPECT_EQ(entry->getColor().getRgb(), original) << "No Color takes the colour away";
}

TEST_F(TarvexApplicationTest, OpeningAProjectThatIsOpenAlreadyBringsItsWindowToTheFront) {
    start(0);
    EXPECT_EQ(send(UController::menuChosenMessage, UApplication::newTag), 1);
    auto* first = dynamic_cast<PArrangement*>(application->getActiveDocument());
    ASSERT_NE(first, nullptr);
    FSharedHolder<FNPath> path(new FNPath((runtime.getPath() + "/Projects/First.tpr").c_str(), FNPath::fileKind));
    first->setPath(path.get());
    ASSERT_TRUE(application->saveDocument(first, nullptr));
    EXPECT_EQ(send(UController::menuChosenMessage, UApplication::newTag), 1);
    const UController* controller = application->getController();
    ASSERT_NE(controller->getActiveDocumentWindow(), first->getWindow()) << "the second project is in front";
    EXPECT_TRUE(application->openDocument(path.get()));
    EXPECT_EQ(documents().size(), 2u) << "not opened twice";
    EXPECT_EQ(controller->getActiveDocumentWindow(), first->getWindow());
    EXPECT_EQ(application->getActiveDocument(), first);
}

// A take's "Record Snap" goes to the window of the take's project, which snaps the time in
// place to its grid: the previous line before it, the next one after it.
TEST_F(TarvexApplicationTest, ATakesRecordSnapIsAnsweredByTheWindowOfItsProject) {
    start(0);
    EXPECT_EQ(send(UController::menuChosenMessage, UApplication::newTag), 1);
    auto* project = dynamic_cast<PArrangement*>(application->getActiveDocument());
    ASSERT_NE(project, nullptr);
    const double at = 3.3;
    const auto snap = [&](int mode, MRoot* root, double& snapped) {
        FSharedHolder<TTime> time(new TTime(TTimeDomain(), at));
        FMessage message(MAudioTrack::recordSnapMessage);
        message.addIntAttribute(MAudioTrack::snapModeAttribute, mode);
        if (root) message.addObjectAttribute(MAudioTrack::snapRootAttribute, root, false);
        message.addObjectAttribute(MAudioTrack::snapTimeAttribute, time.get(), false);
        const int answer = application->handleMessage(&message);
        snapped = time->getValue();
        return answer;
    };
    double previous = at;
    double next = at;
    EXPECT_EQ(snap(1, project->getRoot(), previous), 1);
    EXPECT_EQ(snap(2, project->getRoot(), next), 1);
    EXPECT_LT(previous, at);
    EXPECT_GT(next, at);
    double untouched = at;
    EXPECT_EQ(snap(0, nullptr, untouched), -1) << "no project: no window to ask";
    EXPECT_EQ(untouched, at);
}

// A handed-over file that is not a project (a second start's, the command line's) is imported
// into the active project's pool; it opens no window of its own.
TEST_F(TarvexApplicationTest, AHandedOverFileThatIsNoProjectGoesIntoTheActiveProjectsPool) {
    // The program's start-up hooks register the audio file readers; this run has none.
    registerAudioHandlers();
    start(0);
    const std::string tone = runtime.getPath() + "/tone.wav";
    testsupport::runCommand("sox -D -n -r 44100 -b 16 -c 1 '" + tone + "' synth 0.5 sine 440 2>&1");
    FSharedHolder<FNPath> path(new FNPath(tone.c_str(), FNPath::fileKind));
    EXPECT_TRUE(application->openDocument(path.get()));
    EXPECT_TRUE(documents().empty()) << "no project to import into, and no window";
    EXPECT_EQ(send(UController::menuChosenMessage, UApplication::newTag), 1);
    auto* project = dynamic_cast<PArrangement*>(application->getActiveDocument());
    ASSERT_NE(project, nullptr);
    PPool* pool = PPool::findForRoot(project->getRoot());
    ASSERT_NE(pool, nullptr);
    const int before = pool->countMedia();
    peer::QuietPoolUser poolUser(runtime.getPath());
    PPoolInteraction* previousPoolUser = PPoolInteraction::install(&poolUser);
    PPool::setImportMode(PPool::doNothingMode);
    EXPECT_TRUE(application->openDocument(path.get()));
    PPool::setImportMode(PPool::askMode);
    PPoolInteraction::install(previousPoolUser);
    EXPECT_EQ(documents().size(), 1u) << "the project's window only";
    ASSERT_EQ(pool->countMedia(), before + 1);
    std::vector<PMediaDescriptor*> found;
    pool->collectDescriptorsOfFile(path.get(), found);
    EXPECT_EQ(found.size(), 1u) << "the pool holds the file";
}

TEST_F(TarvexApplicationTest, WithoutMdiTheProgramShowsAnUntitledWindowWithItsOwnMenus) {
    start(1);
    application->startUp();
    ASSERT_EQ(documents().size(), 1u);
    UWindow* window = documents().front();
    ASSERT_NE(window->getMenuBar(), nullptr);
    EXPECT_EQ(system->getMenu(window->getHandle()), window->getMenuBar()->getHandle());
    EXPECT_FALSE(system->isWindowVisible(application->getController()->getFrameWindow()));
}

TEST_F(TarvexApplicationTest, AWindowLayoutAndTheDefaultsMadeInOneRunAreThereInTheNext) {
    runOnce([] {
        UWindowManager* layouts = UWindowManager::getInstance();
        const int index = layouts->newLayout(false);
        layouts->renameLayout(index, "Mixing");
        FDefaultPool::getGlobal()->setInt("Transport", "Pre-roll", 250);
        FDefaultPool::getGlobal()->setString("Default Paths", "Songs", "/home/user/Songs");
    });
    int layoutCount = -1;
    std::string firstLayout;
    std::int32_t preRoll = 0;
    std::string songs;
    std::vector<std::string> menuTexts;
    runOnce([&] {
        UWindowManager* layouts = UWindowManager::getInstance();
        layoutCount = layouts->getLayoutCount();
        if (layoutCount > 0) firstLayout = layouts->getLayoutName(0);
        FDefaultPool::getGlobal()->readInt("Transport", "Pre-roll", preRoll);
        const char* stored = FDefaultPool::getGlobal()->getString("Default Paths", "Songs");
        songs = stored ? stored : "";
        // The layout's entry in the Window Layouts submenu of the frame's bar.
        UWindowMenu* menu = UController::get()->getMenuBar()->getWindowMenu();
        for (int i = 0; menu && i < menu->getItemCount(); ++i) {
            UMenu* sub = menu->getItemAt(i)->getSubMenu();
            for (int k = 0; sub && k < sub->getItemCount(); ++k)
                menuTexts.emplace_back(sub->getItemAt(k)->getText().getChars());
        }
    });
    EXPECT_EQ(layoutCount, 1);
    EXPECT_EQ(firstLayout, "Mixing");
    EXPECT_EQ(preRoll, 250);
    EXPECT_EQ(songs, "/home/user/Songs");
    EXPECT_NE(std::find(menuTexts.begin(), menuTexts.end(), "1 - Mixing"), menuTexts.end());
}

// A run of the program on the settings of the one before has the program's own devices again
// (the transport plays, the deck and the mixer sound); one the settings name that nothing
// knows stays named and the user is told of it once, without the start waiting on anyone.
TEST_F(TarvexApplicationTest, ARunOnTheSettingsOfTheLastHasItsDevicesAndTellsOnceOfOneNothingKnows) {
    const std::vector<std::string> own { TransportDevice::deviceName, ZSPDeck::deviceName, ZSPMixerDevice::deviceName };
    runOnce([&own] {
        // The start-up hooks run once in a process: a run after another test's has the
        // program's devices only through the kinds they registered.
        FSharedHolder<PStudioSetup> setup(new PStudioSetup);
        for (const std::string& name : own) setup->addTypeName(name.c_str());
        PStudio::get()->applySetup(setup.get());
        auto* sampler = new VanishedSampler;
        PStudio::get()->addDevice(sampler, 0);
        sampler->release();
    });
    ASSERT_TRUE(user.alerts.empty()) << user.alerts.front();
    std::vector<std::string> again;
    bool transportRuns = false;
    runOnce([&] {
        again = studioDeviceNames();
        transportRuns = TransportDevice::get() != nullptr && ZSPDeck::global() != nullptr;
    });
    for (const std::string& name : own)
        EXPECT_NE(std::find(again.begin(), again.end(), name), again.end()) << name << " in the second run";
    EXPECT_TRUE(transportRuns);
    EXPECT_EQ(std::count(again.begin(), again.end(), TransportDevice::deviceName), 1);
    const std::vector<std::string> told {
        "The device \"Vanished Sampler\" can not be made here; it stays in the device list."
    };
    EXPECT_EQ(user.alerts, told);
    runOnce([] {});
    EXPECT_EQ(user.alerts, told) << "once";
}

// Surfaces stored in the device list come back at the next start and stay through a project
// opened, saved, closed and opened again (every change the studio hears reaches them, the
// project's among them), and the 01v goes on Remove, without a word to the user.
TEST_F(TarvexApplicationTest, StoredSurfacesComeBackAndLiveThroughProjectsOpenedAndRemoved) {
    runOnce([] {
        FSharedHolder<PStudioSetup> setup(new PStudioSetup);
        for (const char* name : { TransportDevice::deviceName, ZSPDeck::deviceName, ZSPMixerDevice::deviceName,
                                  P01vRemote::remoteName, PTovraneRemote::deviceName })
            setup->addTypeName(name);
        PStudio::get()->applySetup(setup.get());
    });
    ASSERT_TRUE(user.alerts.empty()) << user.alerts.front();
    const std::string saved = runtime.getPath() + "/Projects/Surfaces.tpr";
    runOnce([&] {
        PStudio* studio = PStudio::get();
        auto* yamaha = dynamic_cast<P01vRemote*>(studio->findDeviceByName(P01vRemote::remoteName));
        auto* tovrane = dynamic_cast<PTovraneRemote*>(studio->findDeviceByName(PTovraneRemote::deviceName));
        ASSERT_NE(yamaha, nullptr) << "the 01v from the stored list";
        ASSERT_NE(tovrane, nullptr) << "the Tovrane from the stored list";
        auto* run = dynamic_cast<PApplication*>(UController::get()->getApplication());
        ASSERT_NE(run, nullptr);
        const auto menu = [run](std::int32_t tag) {
            FSharedHolder<FMessage> chosen(new FMessage(UController::menuChosenMessage));
            chosen->addIntAttribute(UController::tagAttribute, tag);
            return run->handleMessage(chosen.get());
        };
        FSharedHolder<FNPath> path(new FNPath(saved.c_str(), FNPath::fileKind));
        ASSERT_EQ(menu(UApplication::newTag), 1);
        auto* project = dynamic_cast<PArrangement*>(run->getActiveDocument());
        ASSERT_NE(project, nullptr);
        project->setPath(path.get());
        ASSERT_TRUE(run->saveDocument(project, nullptr));
        menu(UApplication::closeTag);
        ASSERT_TRUE(run->openDocument(path.get())) << "a project opened with both surfaces in the studio";

        EXPECT_TRUE(yamaha->isActive());
        const std::uint8_t mirroringOn[] { 0xF0, 0x43, 0x30, 0x3E, 0x04, 0x25, 0x01, 0xF7 };
        FSharedHolder<PSysexEvent> console(new PSysexEvent(mirroringOn, sizeof mirroringOn));
        yamaha->handleMidiInput(console.get());
        EXPECT_TRUE(yamaha->isConsoleActive()) << "the 01v answers its console";
        EXPECT_TRUE(tovrane->isActive());
        tovrane->getBrightness().setValue(3);
        EXPECT_EQ(tovrane->getParameter(PTovraneRemote::brightnessTag)->getValue(), 3);

        ASSERT_TRUE(studio->removeDevice(yamaha));
        EXPECT_EQ(studio->findDeviceByName(P01vRemote::remoteName), nullptr);
        EXPECT_NE(studio->findDeviceByName(PTovraneRemote::deviceName), nullptr);
    });
    EXPECT_TRUE(user.alerts.empty()) << user.alerts.front();
}

namespace {

// The track list's header of an audio track.
PAudioTrackControls* controlsOf(PArrangeWindow* window, const MAudioTrackFolder* folder) {
    PTrackList* list = window->getTrackList();
    for (int index = 0; list && list->entryAt(index); ++index) {
        PTrackListEntry* entry = list->entryAt(index);
        for (int view = 0; view < entry->countViews(); ++view)
            if (auto* controls = dynamic_cast<PAudioTrackControls*>(entry->viewAt(view));
                controls && controls->getFolder() == folder)
                return controls;
    }
    return nullptr;
}

std::string textOfValue(UValue* value) {
    CmText text;
    if (value) value->toString(text);
    return text.getChars() ? text.getChars() : "";
}

}  // namespace

// New audio tracks, each its mixer strip under the same name; a name typed in either place is
// the other's; mute and solo from the mixer or a surface (both set the channel's values) show
// in the track list's header, and the header's switches in the mixer.
TEST_F(TarvexApplicationTest, TrackAndMixerStripKeepOneNameAndShowTheSameMuteAndSolo) {
    // A run on settings that name the program's own devices: the engine deck the tracks play
    // through and the mixer their strips are in.
    runOnce([] { applyMixerStudio(); });
    runOnce([this] { namesAndSwitchesStayInStep(); });
}

void TarvexApplicationTest::namesAndSwitchesStayInStep() {
    PApplication* run = nullptr;
    PArrangement* project = nullptr;
    PArrangeWindow* window = nullptr;
    openNewProject(run, project, window);
    if (HasFatalFailure()) return;
    addAudioTracks(window, 3);
    if (HasFatalFailure()) return;
    auto* tracks = static_cast<MListNode*>(project->getRoot()->getNode());
    ASSERT_EQ(tracks->getEventCount(), 3);
    std::vector<MAudioTrackFolder*> folders;
    std::vector<PChannel*> strips;
    for (int i = 0; i < 3; ++i) {
        auto* folder = dynamic_cast<MAudioTrackFolder*>(tracks->getEventAt(i));
        ASSERT_NE(folder, nullptr);
        PChannel* strip = folder->getAudioTrack()->getChannel();
        ASSERT_NE(strip, nullptr) << "the track's mixer channel";
        const std::string expected = "Audio 0" + std::to_string(i + 1);
        EXPECT_EQ(std::string(folder->getName()->getChars()), expected);
        EXPECT_EQ(std::string(strip->getNameText().getChars()), expected) << "what a surface reads";
        EXPECT_EQ(textOfValue(strip->getParameter(ZSPChannel::nameId)), expected) << "what the strip shows";
        folders.push_back(folder);
        strips.push_back(strip);
    }

    // Typed into the strip's name field.
    static_cast<UStringValue*>(strips[0]->getParameter(ZSPChannel::nameId))->setTextByUser("Bass");
    FDependencies::getGlobal()->flushDeferred(nullptr);
    EXPECT_EQ(std::string(folders[0]->getName()->getChars()), "Bass");
    EXPECT_EQ(std::string(strips[0]->getNameText().getChars()), "Bass");
    PAudioTrackControls* header = controlsOf(window, folders[0]);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(textOfValue(header->getNameValue()), "Bass") << "the track list";

    // Typed into the track list's name field.
    PAudioTrackControls* second = controlsOf(window, folders[1]);
    ASSERT_NE(second, nullptr);
    static_cast<UStringValue*>(second->getNameValue())->setTextByUser("Drums");
    FDependencies::getGlobal()->flushDeferred(nullptr);
    EXPECT_EQ(std::string(folders[1]->getName()->getChars()), "Drums");
    EXPECT_EQ(std::string(strips[1]->getNameText().getChars()), "Drums");
    EXPECT_EQ(textOfValue(strips[1]->getParameter(ZSPChannel::nameId)), "Drums");

    // Mute and solo clicked in the mixer or pressed on a surface: the channel's own values.
    const auto shows = [&](PAudioTrackControls* controls, PChannel* strip, bool muted, bool soloed) {
        FDependencies::getGlobal()->flushDeferred(nullptr);
        EXPECT_EQ(controls->getMuteSwitch()->getValueObject()->getValue() != 0, muted) << "the track list's M";
        EXPECT_EQ(controls->getSoloSwitch()->getValueObject()->getValue() != 0, soloed) << "the track list's S";
        EXPECT_EQ(strip->getParameter(ZSPChannel::muteId)->getValue() != 0, muted) << "the mixer's Mute";
        EXPECT_EQ(strip->getParameter(ZSPChannel::soloId)->getValue() != 0, soloed) << "the mixer's Solo";
    };
    strips[0]->getParameter(ZSPChannel::muteId)->userSetValue(1);
    shows(header, strips[0], true, false);
    strips[0]->getParameter(ZSPChannel::muteId)->userSetValue(0);
    shows(header, strips[0], false, false);
    strips[1]->getParameter(ZSPChannel::soloId)->userSetValue(1);
    shows(second, strips[1], false, true);
    strips[1]->getParameter(ZSPChannel::soloId)->userSetValue(0);
    shows(second, strips[1], false, false);
    // And the header's own switch reaches the mixer.
    header->getMuteSwitch()->getValueObject()->userSetValue(1);
    shows(header, strips[0], true, false);
}

// A Mackie Control's Mute and Solo buttons, pressed as the surface sends them over its MIDI
// wire, show in the track list's header and the mixer alike, and the surface's lights follow;
// the header's switch lights them too.
TEST_F(TarvexApplicationTest, AMackieControlsMuteAndSoloShowInTheTrackListTheMixerAndItsLights) {
    runOnce([] { applyMixerStudio(); });
    runOnce([this] { mackieSwitchesStayInStep(); });
}

void TarvexApplicationTest::mackieSwitchesStayInStep() {
    PLoopbackMidiInterface* loopback = nullptr;
    PMackieRemote* mackie = nullptr;
    attachMackie(loopback, mackie);
    if (HasFatalFailure()) return;

    PApplication* run = nullptr;
    PArrangement* project = nullptr;
    PArrangeWindow* window = nullptr;
    openNewProject(run, project, window);
    if (HasFatalFailure()) return;
    addAudioTracks(window, 2);
    if (HasFatalFailure()) return;
    auto* tracks = static_cast<MListNode*>(project->getRoot()->getNode());
    std::vector<PAudioTrackControls*> headers;
    std::vector<PChannel*> strips;
    for (int i = 0; i < 2; ++i) {
        auto* folder = dynamic_cast<MAudioTrackFolder*>(tracks->getEventAt(i));
        ASSERT_NE(folder, nullptr);
        strips.push_back(folder->getAudioTrack()->getChannel());
        ASSERT_NE(strips.back(), nullptr);
        ASSERT_EQ(strips.back()->getIndex(), i) << "the track's strip is the surface's strip " << i + 1;
        headers.push_back(controlsOf(window, folder));
        ASSERT_NE(headers.back(), nullptr);
    }

    // The remote's idle tick drains its input and sends what changed, as the loop runs it.
    const auto settle = [&] {
        for (int i = 0; i < 3; ++i) {
            FMessage idle(UController::idleTickMessage);
            mackie->handleMessage(&idle);
            FDependencies::getGlobal()->flushDeferred(nullptr);
        }
    };
    // The surface's Solo buttons are notes 8 to 15, its Mute buttons 16 to 23.
    constexpr std::uint8_t firstSolo { 0x08 };
    constexpr std::uint8_t firstMute { 0x10 };
    constexpr int stripCount { 8 };
    MidiLoopbackOutput* lights = loopback->getLoopbackOutput(0);
    // The Solo and Mute lights the surface was sent since the last look, once the wire is quiet.
    const auto received = [&] {
        std::size_t count = 0;
        testsupport::waitUntil(
            [&] {
                const std::size_t now = lights->sentSoFar().size();
                const bool still = now == count;
                count = now;
                return still;
            },
            std::chrono::milliseconds(2000), std::chrono::milliseconds(100));
        std::vector<std::vector<std::uint8_t>> notes;
        for (const auto& message : lights->takeSent())
            if (message.bytes.size() == 3 && message.bytes[0] == 0x90 && message.bytes[1] >= firstSolo &&
                message.bytes[1] < firstMute + stripCount)
                notes.push_back(message.bytes);
        return notes;
    };
    settle();
    received();
    auto* wire = static_cast<MidiLoopbackInput*>(loopback->getInSocket(0)->getDriver());
    const auto press = [&](std::uint8_t note) {
        for (std::uint8_t velocity : { std::uint8_t(0x7F), std::uint8_t(0) }) {
            const std::uint8_t bytes[] { 0x90, note, velocity };
            ASSERT_TRUE(wire->feed(1.0, bytes, 3));
        }
        settle();
    };
    const auto shows = [&](int track, bool muted, bool soloed) {
        EXPECT_EQ(headers[track]->getMuteSwitch()->getValueObject()->getValue() != 0, muted) << "the track list's M";
        EXPECT_EQ(headers[track]->getSoloSwitch()->getValueObject()->getValue() != 0, soloed) << "the track list's S";
        EXPECT_EQ(strips[track]->getParameter(ZSPChannel::muteId)->getValue() != 0, muted) << "the mixer's Mute";
        EXPECT_EQ(strips[track]->getParameter(ZSPChannel::soloId)->getValue() != 0, soloed) << "the mixer's Solo";
    };
    using Notes = std::vector<std::vector<std::uint8_t>>;

    press(firstMute);
    shows(0, true, false);
    EXPECT_EQ(received(), (Notes { { 0x90, firstMute, 0x7F } })) << "strip 1's Mute light";
    press(firstSolo + 1);
    shows(1, false, true);
    EXPECT_EQ(received(), (Notes { { 0x90, firstSolo + 1, 0x7F } })) << "strip 2's Solo light";
    press(firstSolo + 1);
    shows(1, false, false);
    EXPECT_EQ(received(), (Notes { { 0x90, firstSolo + 1, 0x00 } }));

    headers[0]->getMuteSwitch()->getValueObject()->userSetValue(0);
    FDependencies::getGlobal()->flushDeferred(nullptr);
    settle();
    shows(0, false, false);
    EXPECT_EQ(received(), (Notes { { 0x90, firstMute, 0x00 } })) << "the header's switch reaches the light";
    mackie->deactivate();
    loopback->deactivate();
}

// The Mackie Control's scribble strips name eight tracks "Audio 01" to "Audio 08" each in its
// own way: the names are shortened as the mixer shortens them, keeping their numbers, where
// a cut to the strip's six characters left "Audio" eight times.
TEST_F(TarvexApplicationTest, AMackieControlsScribbleStripsTellEightAudioTracksApart) {
    runOnce([] { applyMixerStudio(); });
    runOnce([this] { mackieStripsNameEightTracksApart(); });
}

void TarvexApplicationTest::mackieStripsNameEightTracksApart() {
    PLoopbackMidiInterface* loopback = nullptr;
    PMackieRemote* mackie = nullptr;
    attachMackie(loopback, mackie);
    if (HasFatalFailure()) return;

    PApplication* run = nullptr;
    PArrangement* project = nullptr;
    PArrangeWindow* window = nullptr;
    openNewProject(run, project, window);
    if (HasFatalFailure()) return;
    constexpr int stripCount { 8 };
    addAudioTracks(window, stripCount);
    if (HasFatalFailure()) return;
    auto* tracks = static_cast<MListNode*>(project->getRoot()->getNode());
    for (int i = 0; i < stripCount; ++i) {
        auto* folder = dynamic_cast<MAudioTrackFolder*>(tracks->getEventAt(i));
        ASSERT_NE(folder, nullptr);
        char name[16];
        std::snprintf(name, sizeof name, "Audio %02d", i + 1);
        CmText shown;
        folder->getAudioTrack()->getChannel()->getParameter(ZSPChannel::nameId)->toDisplayString(shown);
        ASSERT_STREQ(shown.getChars(), name);
    }
    for (int i = 0; i < 3; ++i) {
        FMessage idle(UController::idleTickMessage);
        mackie->handleMessage(&idle);
        FDependencies::getGlobal()->flushDeferred(nullptr);
    }

    // The display as the surface shows it: two lines of 56 characters, written by the
    // sysex F0 00 00 66 <device> 12 <position> <characters> F7.
    MidiLoopbackOutput* surface = loopback->getLoopbackOutput(0);
    std::string display(112, ' ');
    for (const auto& message : surface->sentSoFar()) {
        const std::vector<std::uint8_t>& bytes = message.bytes;
        if (bytes.size() < 8 || bytes[0] != 0xF0 || bytes[3] != 0x66 || bytes[5] != 0x12 || bytes.back() != 0xF7)
            continue;
        for (std::size_t i = 6 + 1; i + 1 < bytes.size(); ++i) {
            const std::size_t at = bytes[6] + (i - 7);
            if (at < display.size()) display[at] = static_cast<char>(bytes[i]);
        }
    }
    std::set<std::string> names;
    std::vector<std::string> cells;
    for (int strip = 0; strip < stripCount; ++strip) {
        // The track names are on the lower line, seven characters a strip.
        std::string cell = display.substr(static_cast<std::size_t>(56 + 7 * strip), 7);
        cell.erase(0, cell.find_first_not_of(' '));
        cell.erase(cell.find_last_not_of(' ') + 1);
        cells.push_back(cell);
        names.insert(cell);
        char number[4];
        std::snprintf(number, sizeof number, "%02d", strip + 1);
        EXPECT_NE(cell.find(number), std::string::npos) << "strip " << strip + 1 << " reads \"" << cell << "\"";
    }
    EXPECT_EQ(names.size(), static_cast<std::size_t>(stripCount)) << "the display: \"" << display << "\"";
    EXPECT_EQ(cells[1], "Au..02") << "the mixer's rule on six characters";
    mackie->deactivate();
    loopback->deactivate();
}

// Of eight audio tracks, Audio 04 muted and Audio 06 soloed from a Mackie Control: every
// other track reads muted by the solo in the track list, the mixer and the surface's lights.
// The project saved and opened again shows the same; unsoloed in the track list, only
// Audio 04 is muted, the user's one mute, and the project counts as changed. Loading the
// mixer's settings saved with the solo brings it back with every other channel muted by it,
// the channels after the soloed one included.
TEST_F(TarvexApplicationTest, SoloAndMuteStayInStepThroughAReopenedProjectAndLoadedMixerSettings) {
    runOnce([] { applyMixerStudio(); });
    runOnce([this] { mackieSoloAndMuteKeepInStepThroughSavesAndLoads(); });
}

void TarvexApplicationTest::mackieSoloAndMuteKeepInStepThroughSavesAndLoads() {
    PLoopbackMidiInterface* loopback = nullptr;
    PMackieRemote* mackie = nullptr;
    attachMackie(loopback, mackie);
    if (HasFatalFailure()) return;

    PApplication* run = nullptr;
    PArrangement* project = nullptr;
    PArrangeWindow* window = nullptr;
    openNewProject(run, project, window);
    if (HasFatalFailure()) return;
    constexpr int trackCount { 8 };
    addAudioTracks(window, trackCount);
    if (HasFatalFailure()) return;

    std::vector<PAudioTrackControls*> headers;
    std::vector<PChannel*> strips;
    // The track list's headers and mixer strips of the project now open.
    const auto gather = [&] {
        headers.clear();
        strips.clear();
        auto* open = dynamic_cast<PArrangement*>(run->getActiveDocument());
        auto* shown = open ? dynamic_cast<PArrangeWindow*>(open->getWindow()) : nullptr;
        if (!shown) return;
        auto* tracks = static_cast<MListNode*>(open->getRoot()->getNode());
        for (int i = 0; i < tracks->getEventCount() && i < trackCount; ++i) {
            auto* folder = dynamic_cast<MAudioTrackFolder*>(tracks->getEventAt(i));
            if (!folder) continue;
            strips.push_back(folder->getAudioTrack()->getChannel());
            headers.push_back(controlsOf(shown, folder));
        }
    };
    const auto settle = [&] {
        for (int i = 0; i < 3; ++i) {
            FMessage idle(UController::idleTickMessage);
            mackie->handleMessage(&idle);
            FDependencies::getGlobal()->flushDeferred(nullptr);
        }
    };
    // The surface's Solo buttons and lights are notes 8 to 15, its Mute ones 16 to 23; the
    // lights as the surface was last told.
    constexpr std::uint8_t firstSolo { 0x08 };
    constexpr std::uint8_t firstMute { 0x10 };
    MidiLoopbackOutput* surface = loopback->getLoopbackOutput(0);
    bool lit[32] {};
    const auto readLights = [&] {
        std::size_t count = 0;
        testsupport::waitUntil(
            [&] {
                const std::size_t now = surface->sentSoFar().size();
                const bool still = now == count;
                count = now;
                return still;
            },
            std::chrono::milliseconds(2000), std::chrono::milliseconds(100));
        for (const auto& message : surface->takeSent())
            if (message.bytes.size() == 3 && message.bytes[0] == 0x90 && message.bytes[1] < 32)
                lit[message.bytes[1]] = message.bytes[2] != 0;
    };
    auto* wire = static_cast<MidiLoopbackInput*>(loopback->getInSocket(0)->getDriver());
    const auto press = [&](std::uint8_t note) {
        for (std::uint8_t velocity : { std::uint8_t(0x7F), std::uint8_t(0) }) {
            const std::uint8_t bytes[] { 0x90, note, velocity };
            ASSERT_TRUE(wire->feed(1.0, bytes, 3));
        }
        settle();
    };
    // muted: the tracks (0-based) that read muted; soloed: the one soloed, or -1.
    const auto shows = [&](const std::set<int>& muted, int soloed, const char* when) {
        SCOPED_TRACE(when);
        settle();
        readLights();
        ASSERT_EQ(headers.size(), static_cast<std::size_t>(trackCount));
        for (int i = 0; i < trackCount; ++i) {
            SCOPED_TRACE("Audio 0" + std::to_string(i + 1));
            const bool mute = muted.count(i) != 0;
            const bool solo = i == soloed;
            ASSERT_NE(headers[i], nullptr);
            EXPECT_EQ(headers[i]->getMuteSwitch()->getValueObject()->getValue() != 0, mute) << "the track list's M";
            EXPECT_EQ(headers[i]->getSoloSwitch()->getValueObject()->getValue() != 0, solo) << "the track list's S";
            EXPECT_EQ(strips[i]->getParameter(ZSPChannel::muteId)->getValue() != 0, mute) << "the mixer's Mute";
            EXPECT_EQ(strips[i]->getParameter(ZSPChannel::soloId)->getValue() != 0, solo) << "the mixer's Solo";
            EXPECT_EQ(lit[firstMute + i], mute) << "the surface's Mute light";
            EXPECT_EQ(lit[firstSolo + i], solo) << "the surface's Solo light";
        }
    };
    const std::set<int> allButSixth { 0, 1, 2, 3, 4, 6, 7 };
    gather();
    settle();
    readLights();
    press(firstMute + 3);
    press(firstSolo + 5);
    shows(allButSixth, 5, "soloed");

    ZSPMixerDevice* mixer = ZSPMixerDevice::global();
    ASSERT_NE(mixer, nullptr);
    // The mixer window's menu items, the file selector answered with one name in the
    // projects' folder.
    ScriptedFileDialog dialog(runtime.getPath() + "/Projects");
    dialog.name = "Soloed.zmx";
    const auto chooseInMixer = [&](std::int32_t tag) {
        auto* mixerWindow = dynamic_cast<UWindow*>(JQMixerWindow::open(mixer));
        ASSERT_NE(mixerWindow, nullptr);
        FMessage chosen(UController::menuChosenMessage);
        chosen.addIntAttribute(UController::tagAttribute, tag);
        mixerWindow->handleMessage(&chosen);
        FDependencies::getGlobal()->flushDeferred(nullptr);
    };
    constexpr std::int32_t saveAllMixerSettings { 5109 };
    constexpr std::int32_t loadAllMixerSettings { 5110 };
    FSharedHolder<FNPath> path(new FNPath((runtime.getPath() + "/Projects/Soloed.tpr").c_str(), FNPath::fileKind));
    project->setPath(path.get());
    ASSERT_TRUE(run->saveDocument(project, nullptr));
    FSharedHolder<FMessage> close(new FMessage(UController::menuChosenMessage));
    close->addIntAttribute(UController::tagAttribute, UApplication::closeTag);
    run->handleMessage(close.get());
    FDependencies::getGlobal()->flushDeferred(nullptr);
    ASSERT_TRUE(run->openDocument(path.get()));
    FDependencies::getGlobal()->flushDeferred(nullptr);
    project = dynamic_cast<PArrangement*>(run->getActiveDocument());
    ASSERT_NE(project, nullptr);
    gather();
    shows(allButSixth, 5, "reopened");
    EXPECT_FALSE(project->hasUnsavedChanges()) << "opening changed nothing";
    chooseInMixer(saveAllMixerSettings);

    // Unsoloed from the track list, whose S reaches the studio's rule and not the channel.
    headers[5]->getSoloSwitch()->getValueObject()->userSetValue(0);
    shows({ 3 }, -1, "reopened and unsoloed");
    EXPECT_TRUE(project->hasUnsavedChanges()) << "a solo changed is a change of the project";

    chooseInMixer(loadAllMixerSettings);
    EXPECT_EQ(dialog.captions,
              (std::vector<std::string> { "Save All ZSP Mixer Settings", "Load All ZSP Mixer Settings" }));
    shows(allButSixth, 5, "mixer settings loaded");
    press(firstSolo + 5);
    shows({ 3 }, -1, "loaded and unsoloed");
    mackie->deactivate();
    loopback->deactivate();
}

// The Mackie Control's Save key sends "Bring to front": the active project's window comes
// in front of its pool window.
TEST_F(TarvexApplicationTest, AMackieControlsSaveKeyBringsTheProjectWindowToTheFront) {
    runOnce([this] { mackieSaveKeyBringsTheProjectForward(); });
}

void TarvexApplicationTest::mackieSaveKeyBringsTheProjectForward() {
    PLoopbackMidiInterface* loopback = nullptr;
    PMackieRemote* mackie = nullptr;
    attachMackie(loopback, mackie);
    if (HasFatalFailure()) return;

    auto* run = dynamic_cast<PApplication*>(UController::get()->getApplication());
    ASSERT_NE(run, nullptr);
    FSharedHolder<FMessage> chosen(new FMessage(UController::menuChosenMessage));
    chosen->addIntAttribute(UController::tagAttribute, UApplication::newTag);
    ASSERT_EQ(run->handleMessage(chosen.get()), 1);
    auto* project = dynamic_cast<PArrangement*>(run->getActiveDocument());
    ASSERT_NE(project, nullptr);
    UWindow* window = project->getWindow();
    FSharedHolder<GAction> pool(new GAction("Project", "Open Pool"));
    pool->submit();
    const auto front = [] { return UDesktop::get()->getFrontDocumentWindow(); };
    ASSERT_NE(front(), window);
    ASSERT_TRUE(front()->isKindOf("PPoolWindow"));

    // The surface's Save key is note 77; the remote's idle tick drains its input.
    auto* wire = static_cast<MidiLoopbackInput*>(loopback->getInSocket(0)->getDriver());
    for (std::uint8_t velocity : { std::uint8_t(0x7F), std::uint8_t(0) }) {
        const std::uint8_t bytes[] { 0x90, 77, velocity };
        ASSERT_TRUE(wire->feed(1.0, bytes, 3));
    }
    for (int i = 0; i < 3; ++i) {
        FMessage idle(UController::idleTickMessage);
        mackie->handleMessage(&idle);
        FDependencies::getGlobal()->flushDeferred(nullptr);
    }
    EXPECT_EQ(front(), window) << "the project window in front";
    mackie->deactivate();
    loopback->deactivate();
}

// A US-428's F3 brings the document window behind to the front and its F2 closes the
// front one, pressed and let go as the surface sends them over its MIDI wire.
TEST_F(TarvexApplicationTest, TheUS428sWindowKeysCycleAndCloseTheDocumentWindows) {
    runOnce([this] { us428WindowKeysReachTheirCommands(); });
}

void TarvexApplicationTest::us428WindowKeysReachTheirCommands() {
    SurfaceWire wire;
    auto* us428 = new PUS428Remote;
    ASSERT_TRUE(wire.attach(us428));

    auto* run = dynamic_cast<PApplication*>(UController::get()->getApplication());
    ASSERT_NE(run, nullptr);
    FSharedHolder<FMessage> chosen(new FMessage(UController::menuChosenMessage));
    chosen->addIntAttribute(UController::tagAttribute, UApplication::newTag);
    ASSERT_EQ(run->handleMessage(chosen.get()), 1);
    auto* project = dynamic_cast<PArrangement*>(run->getActiveDocument());
    ASSERT_NE(project, nullptr);
    UWindow* window = project->getWindow();
    FSharedHolder<GAction> pool(new GAction("Project", "Open Pool"));
    pool->submit();
    const auto front = [] { return UDesktop::get()->getFrontDocumentWindow(); };
    UWindow* poolWindow = front();
    ASSERT_NE(poolWindow, window);
    ASSERT_TRUE(poolWindow->isKindOf("PPoolWindow"));

    // The US-428 sends its keys on channel 16; F2 and F3 are controls 54 and 55.
    constexpr std::uint8_t us428Control { 0xBF };
    wire.press(us428Control, 55);
    EXPECT_EQ(front(), window) << "F3: the project window from behind the pool's";
    wire.press(us428Control, 55);
    EXPECT_EQ(front(), poolWindow) << "F3 again: the pool's";
    wire.press(us428Control, 54);
    EXPECT_EQ(UDesktop::get()->findWindow("PPoolWindow", nullptr), nullptr) << "F2 closed the pool's window";
    EXPECT_EQ(front(), window);
    us428->deactivate();
}

// A CS-10's wheels nudge the transport's position back and forth, one step a turn.
TEST_F(TarvexApplicationTest, TheCS10sWheelsNudgeTheTransportsPosition) {
    runOnce([this] { cs10WheelsNudgeThePosition(); });
}

void TarvexApplicationTest::cs10WheelsNudgeThePosition() {
    // The studio's transport, whatever the settings of earlier runs in this process left
    // (a new setup replaces the studio's devices: before the wire joins).
    if (!TransportDevice::get()) {
        FSharedHolder<PStudioSetup> setup(new PStudioSetup);
        setup->addTypeName(TransportDevice::deviceName);
        PStudio::get()->applySetup(setup.get());
    }
    SurfaceWire wire;
    auto* cs10 = new PJlcRemote;
    ASSERT_TRUE(wire.attach(cs10));
    TransportDevice* device = TransportDevice::get();
    ASSERT_NE(device, nullptr);
    device->setPosition(TTime(TTimeDomain(), 10.0));
    const auto position = [&] { return device->getPosition().getValueIn(TTimeDomain::secondsDomain); };
    const auto settles = [](const auto& condition) {
        return testsupport::waitUntil(condition, std::chrono::milliseconds(2000), std::chrono::milliseconds(10));
    };
    ASSERT_TRUE(settles([&] { return position() == 10.0; }));
    // The wheels are controls 0x18 (back) and 0x19 (forward).
    wire.press(0xB0, 0x18);
    ASSERT_TRUE(settles([&] { return position() < 10.0; })) << "the left wheel nudges back: " << position();
    const double back = position();
    wire.press(0xB0, 0x19);
    wire.press(0xB0, 0x19);
    EXPECT_TRUE(settles([&] { return position() > 10.0; }))
        << "the right wheel nudges on, twice as far as the left went back: " << back << " then " << position();
    EXPECT_DOUBLE_EQ(position() - 10.0, 10.0 - back) << "one step each way";
    cs10->deactivate();
}

// The project window's tool bar opens the track mixer, where each MIDI track shows its
// channel strip, in track order, and a track added while it is open joins it.
TEST_F(TarvexApplicationTest, TheToolBarsTrackMixerButtonShowsEachMidiTracksStrip) {
    runOnce([this] { trackMixerShowsTheMidiTracks(); });
}

void TarvexApplicationTest::trackMixerShowsTheMidiTracks() {
    // Start-up hooks run once a process and their ends with every run: a run after another
    // in this process gives the MIDI channels their strips again, as the first did.
    ASSERT_TRUE(PMidiChannelStrip::startUp());
    PApplication* run = nullptr;
    PArrangement* project = nullptr;
    PArrangeWindow* window = nullptr;
    openNewProject(run, project, window);
    if (HasFatalFailure()) return;
    const auto addMidiTrack = [&] {
        FSharedHolder<GAction> add(new GAction("AddTrack", "MIDI"));
        FMessage message(GAction::submitMessage);
        message.addObjectAttribute(GAction::actionAttribute, add.get(), false);
        EXPECT_EQ(window->handleMessage(&message), 1);
        FDependencies::getGlobal()->flushDeferred(nullptr);
    };
    addMidiTrack();
    PStdButton* button = nullptr;
    const CmLinkedList* bar = window->getToolBar()->getSubviews();
    for (int index = 0; bar && index < bar->getCount(); ++index)
        if (auto* found = dynamic_cast<PStdButton*>(bar->at(index));
            found && found->getValueObject() && found->getValueObject()->getTag() == PStdButton::openTrackmixer)
            button = found;
    ASSERT_NE(button, nullptr) << "the tool bar's track mixer button";
    button->getValueObject()->userSetValue(1);
    FDependencies::getGlobal()->flushDeferred(nullptr);
    auto* mixer = dynamic_cast<PMixerWindow*>(UDesktop::get()->findWindow("PTrackMixerWindow", nullptr));
    ASSERT_NE(mixer, nullptr) << "the track mixer opened";
    auto* tracks = static_cast<MListNode*>(project->getRoot()->getNode());
    auto* first = dynamic_cast<MMidiTrackEvent*>(tracks->getEventAt(0));
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(mixer->getStripCount(), 1);
    EXPECT_EQ(mixer->getShownChannel(0), first->getMixerChannel());
    EXPECT_TRUE(mixer->getStripAt(0)->isKindOf("PMidiChannelStrip"));

    addMidiTrack();
    ASSERT_EQ(mixer->getStripCount(), 2) << "a track added while the mixer is open";
    EXPECT_EQ(mixer->getShownChannel(1), dynamic_cast<MMidiTrackEvent*>(tracks->getEventAt(1))->getMixerChannel());
    mixer->close();
}

TEST_F(TarvexApplicationTest, AStartThatHandedItsDocumentOverLeavesTheSettingsAlone) {
    runOnce([] { FDefaultPool::getGlobal()->setInt("Transport", "Pre-roll", 250); });
    // No run: the store was not opened and nothing is written at the end.
    auto* idle = new TarvexApplication(0, "test");
    idle->release();
    std::int32_t preRoll = 0;
    runOnce([&] { FDefaultPool::getGlobal()->readInt("Transport", "Pre-roll", preRoll); });
    EXPECT_EQ(preRoll, 250);
}

TEST_F(TarvexApplicationTest, WithoutMdiClosingTheLastDocumentWindowEndsTheRun) {
    start(1);
    application->startUp();
    ASSERT_EQ(documents().size(), 1u);
    EXPECT_EQ(send(UController::menuChosenMessage, UApplication::newTag), 1);
    ASSERT_EQ(documents().size(), 2u);
    documents().front()->close();
    EXPECT_FALSE(application->getController()->isQuitting()) << "another document is still open";
    documents().front()->close();
    EXPECT_TRUE(application->getController()->isQuitting());
}

TEST_F(TarvexApplicationTest, WithMdiClosingTheLastDocumentWindowKeepsTheFrame) {
    start(0);
    EXPECT_EQ(send(UController::menuChosenMessage, UApplication::newTag), 1);
    documents().front()->close();
    EXPECT_FALSE(application->getController()->isQuitting());
}

TEST_F(TarvexApplicationTest, AQuitRequestedWhileAMenuIsOpenEndsTheMenuLoop) {
    start(0);
    UMenuBar* bar = application->createMenuBar();
    application->getController()->setMenuBar(bar);
    bar->release();
    const win::WindowHandle frame = application->getController()->getFrameWindow();
    // The window manager's close request comes while the File menu is open;
    // Escape far later would dismiss the menu if nothing else did.
    system->postMessage(frame, win::WM_CLOSE, 0, 0);
    backend->pressKey(win::VK_ESCAPE, 27, false, 5000 * ms);
    const std::uint32_t before = system->getTickCount();
    EXPECT_EQ(win::MenuLoop::trackBar(*system, frame, 0, true, false), 0u);
    EXPECT_LT(system->getTickCount() - before, 1000u) << "the close request ended the menu";
    EXPECT_TRUE(application->getController()->isQuitting());
}

TEST_F(TarvexApplicationTest, TheProgramsWindowsCarryItsIconAndAboutNamesItsVersion) {
    start(0);
    const win::HeadlessBackend::Surface* frame =
        backend->findSurface(system->getWindowSurface(application->getController()->getFrameWindow()));
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->params.icon, nullptr);
    const win::IconImage& icon = *frame->params.icon;
    ASSERT_TRUE(icon.isValid());
    EXPECT_EQ(icon.width, 128);
    EXPECT_EQ(icon.pixels.front() >> 24, 0u) << "a transparent corner";
    EXPECT_EQ(icon.pixels[static_cast<std::size_t>(64 * icon.width + 10)] >> 24, 0xFFu) << "an opaque middle";
    const std::string version = application->aboutVersionText().getChars();
    EXPECT_EQ(version.rfind("test - Built on ", 0), 0u) << version;
}

// The splash's texts lie on its dark picture: where a label's text is drawn,
// enough of its ink reads on the picture under it.
TEST_F(TarvexApplicationTest, TheSplashTextsReadOnItsPicture) {
    constexpr double leastReadableShare { 0.25 };
    start(0);
    application->showAbout(true);
    UWindow* splash = application->getSplashWindow();
    ASSERT_NE(splash, nullptr);
    application->getController()->processPendingMessages();
    FSharedHolder<UBitmapResource> picture(new UBitmapResource(PApplication::aboutPictureId, nullptr));
    DrawSurface* plain = picture->getHandle();
    ASSERT_NE(plain, nullptr);
    win::DrawTarget target;
    ASSERT_TRUE(system->getDrawTarget(splash->getHandle(), target));
    int labels = 0;
    for (UView* view = splash->getFirstSubview(); view; view = splash->getNextSubview(view)) {
        auto* label = dynamic_cast<ULabel*>(view);
        if (!label) continue;
        ++labels;
        const URect& frame = label->getFrame();
        int drawn = 0;
        int readable = 0;
        for (int y = std::max(frame.top, 0); y < std::min(frame.bottom, picture->getHeight()); ++y)
            for (int x = std::max(frame.left, 0); x < std::min(frame.right, picture->getWidth()); ++x) {
                const std::uint32_t shown =
                    target.surface.pixelAt(target.origin.x + x, target.origin.y + y) & 0xFFFFFFu;
                const std::uint32_t under = plain->getColor(x, y);
                if (shown == under) continue;
                ++drawn;
                if (testsupport::contrastRatio(shown, under) >= testsupport::readableContrast) ++readable;
            }
        EXPECT_GT(drawn, 0) << label->getTitle().getChars();
        EXPECT_GE(readable, leastReadableShare * drawn) << label->getTitle().getChars();
    }
    EXPECT_GT(labels, 1);
    application->closeSplash();
}

TEST(QuitSignals, TheFirstSignalClosesTheTargetWindowThroughTheLoop) {
    win::WindowSystem system(std::make_unique<win::HeadlessBackend>());
    win::WindowClass windowClass;
    windowClass.name = "SignalTarget";
    windowClass.procedure = [](win::WindowHandle window, std::uint32_t message, win::WParam wParam,
                               win::LParam lParam) {
        return win::WindowSystem::get()->defWindowProc(window, message, wParam, lParam);
    };
    ASSERT_NE(system.registerClass(windowClass), 0);
    const win::WindowHandle target = system.createWindow(0, "SignalTarget", "Target", 0, 0, 0, 100, 100, {});
    QuitSignals signals;
    raise(SIGTERM);
    // The request waits for a target.
    signals.setTarget(&system, target);
    win::Message message;
    EXPECT_TRUE(testsupport::waitUntil(
        [&] { return system.peekMessage(message, {}, win::WM_CLOSE, win::WM_CLOSE, win::PM_REMOVE); },
        std::chrono::seconds(10), std::chrono::milliseconds(10)));
    EXPECT_EQ(message.window, target);
    EXPECT_TRUE(QuitSignals::wasRequested());
    signals.setTarget(nullptr, {});
}

TEST(QuitSignalsDeathTest, ASecondSignalEndsTheProgramAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QuitSignals signals;
            raise(SIGINT);
            raise(SIGINT);
            std::this_thread::sleep_for(std::chrono::seconds(5));
            std::_Exit(0);
        },
        testing::KilledBySignal(SIGINT), "");
}

// A signal that comes while the program is already ending (its frame window gone, or its loop
// over) cannot be answered through the loop: a shut-down that hangs then ends as the signal
// would end it, once the ending's bound has passed, instead of leaving the signal unheard.
TEST(QuitSignalsDeathTest, ASignalDuringAHangingShutDownEndsTheProgramAfterTheBound) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    enum class Ending { windowGone, loopOver };
    for (const Ending ending : { Ending::windowGone, Ending::loopOver }) {
        EXPECT_EXIT(
            {
                win::WindowSystem system(std::make_unique<win::HeadlessBackend>());
                win::WindowClass windowClass;
                windowClass.name = "SignalTarget";
                windowClass.procedure = [](win::WindowHandle window, std::uint32_t message, win::WParam wParam,
                                           win::LParam lParam) {
                    return win::WindowSystem::get()->defWindowProc(window, message, wParam, lParam);
                };
                system.registerClass(windowClass);
                const win::WindowHandle frame = system.createWindow(0, "SignalTarget", "Target", 0, 0, 0, 100, 100, {});
                QuitSignals signals(std::chrono::milliseconds(200));
                signals.setTarget(&system, frame);
                system.destroyWindow(frame);
                if (ending == Ending::loopOver) signals.setTarget(nullptr, {});
                raise(SIGTERM);
                // The shut-down hangs.
                std::this_thread::sleep_for(std::chrono::seconds(10));
                std::_Exit(0);
            },
            testing::KilledBySignal(SIGTERM), "ending now")
            << (ending == Ending::windowGone ? "the frame window gone" : "the loop over");
    }
}

// Ctrl+Z and Ctrl+Shift+Z typed while the project window's lanes have the focus reach the key
// command table through the controller and undo and redo the last edit.
TEST_F(TarvexApplicationTest, CtrlZUndoesAndCtrlShiftZRedoesTheLastEditOfTheProjectWindow) {
    previousUser = PProjectInteraction::install(&user);
    int afterUndo = -1;
    int afterRedo = -1;
    runOnce([&] {
        UController* controller = UController::get();
        auto* chosen = new FMessage(UController::menuChosenMessage);
        chosen->addIntAttribute(UController::tagAttribute, UApplication::newTag);
        UApplication::get()->handleMessage(chosen);
        chosen->release();
        auto* window = dynamic_cast<PArrangeWindow*>(documents().front());
        ASSERT_NE(window, nullptr);
        MRoot* root = window->getRoot();
        MCommandBatch batch(root, nullptr, false);
        PDeviceLink link;
        link.kind = PDeviceLink::kindDevice;
        link.name = "Gain";
        batch.addInsertTrack(new MAutomationTrackEvent(root, link), PArrangement::appendAtEnd, true);
        ASSERT_TRUE(batch.perform("Add Track"));
        FDependencies::getGlobal()->flushDeferred(nullptr);
        controller->processPendingMessages();
        const auto type = [&](std::initializer_list<int> held) {
            for (int key : held) {
                backend->pressKey(key);
                controller->processPendingMessages();
            }
            for (auto key = std::rbegin(held); key != std::rend(held); ++key) {
                backend->releaseKey(*key);
                controller->processPendingMessages();
            }
        };
        type({ win::VK_CONTROL, 'Z' });
        afterUndo = root->getHistory()->getUndoCount();
        type({ win::VK_CONTROL, win::VK_SHIFT, 'Z' });
        afterRedo = root->getHistory()->getUndoCount();
    });
    EXPECT_EQ(afterUndo, 0) << "Ctrl+Z undoes the added track";
    EXPECT_EQ(afterRedo, 1) << "Ctrl+Shift+Z redoes it";
}

// Without MDI a start typed into the browser is a step of the project's history: the project
// window, in front again, offers "Undo Move Events" in its own Edit menu, and Ctrl+Z typed
// there puts the part back.
TEST_F(TarvexApplicationTest, WithoutMdiTheProjectWindowUndoesAStartTypedIntoItsBrowser) {
    // The program's start-up hooks give the commands their keys.
    FInitializer::runInitializers();
    start(1);
    ASSERT_EQ(send(UController::menuChosenMessage, UApplication::newTag), 1);
    auto* window = dynamic_cast<PArrangeWindow*>(documents().front());
    ASSERT_NE(window, nullptr);
    MRoot* root = window->getRoot();
    auto* keys = new MMidiTrackEvent("Keys", new MMidiTrack);
    keys->setLength(root->getLength());
    static_cast<MListNode*>(root->getNode())->insertEvent(keys);
    auto* part = new MMidiPartEvent("Riff", TTimeDomain());
    part->setStart(8.0);
    part->setLength(8.0);
    static_cast<MListNode*>(keys->getNode())->insertEvent(part);
    UController* controller = UController::get();
    const auto settle = [&] {
        FDependencies::getGlobal()->flushDeferred(nullptr);
        controller->processPendingMessages();
    };
    settle();

    FSharedHolder<GAction> openBrowser(new GAction("Project", "Open Browser"));
    openBrowser->submit();
    settle();
    auto* browser = dynamic_cast<PArrExplorer*>(UDesktop::get()->findWindow("PArrExplorer", root));
    ASSERT_NE(browser, nullptr);
    GTree* tree = browser->getInformer()->getTree();
    tree->fillAll();
    GTreeEntry* entry = tree->findEntry(part);
    ASSERT_NE(entry, nullptr);
    constexpr int startColumn { 1 };
    FSharedHolder<UValue> start(browser->getInformer()->makeCellEditor(entry, startColumn));
    auto* time = dynamic_cast<TTimeValue*>(start.get());
    ASSERT_NE(time, nullptr);
    time->setTime(TTime(TTimeDomain(), 12.0));
    ASSERT_TRUE(browser->getInformer()->applyCellEdit(entry, startColumn, time));
    settle();
    ASSERT_DOUBLE_EQ(part->getStart(), 12.0);

    window->select();
    settle();
    ASSERT_EQ(UDesktop::get()->getFrontDocumentWindow(), window);
    UMenu* edit = window->getMenuBar()->getMenuAt(1);
    edit->update();
    const UMenuItem* undo = edit->findItemByTag(UApplication::undoTag);
    ASSERT_NE(undo, nullptr);
    EXPECT_STREQ(undo->getText().getChars(), "Undo Move Events");
    EXPECT_TRUE(undo->isEnabled()) << "the Edit menu offers the browser's step";

    for (const int key : { static_cast<int>(win::VK_CONTROL), static_cast<int>('Z') }) {
        backend->pressKey(key);
        settle();
    }
    for (const int key : { static_cast<int>('Z'), static_cast<int>(win::VK_CONTROL) }) {
        backend->releaseKey(key);
        settle();
    }
    EXPECT_DOUBLE_EQ(part->getStart(), 8.0) << "Ctrl+Z in the project window";
}

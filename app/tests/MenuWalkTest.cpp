// Every item of the program's menu bar, walked in a run of the program on the headless
// window system: with a project that holds an audio event, a MIDI part with notes, a
// range, a loop around the cursor, a copied, muted, locked and grouped selection, a
// selected track, and the pool window in front with its medium selected. An item that no
// window answers in any of these states is either taken by a window the walk does not
// open (the table says which) or named in the README as not offered.

#include "app/ProgramResources.h"
#include "app/TarvexApplication.h"
#include "app/tests/HeadlessProgram.h"
#include "audio/MAudioEvent.h"
#include "audio/MAudioPartEvent.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "audio/PAudioClip.h"
#include "collect/FDependencies.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "devices/PStudio.h"
#include "devices/PStudioSetup.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "graphed/GCommand.h"
#include "graphed/GTree.h"
#include "graphed/GTreeEntry.h"
#include "graphed/GTreeSelection.h"
#include "graphed/GTreeViewer.h"
#include "gui/application/UController.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuBar.h"
#include "gui/menus/UMenuItem.h"
#include "gui/resources/UResLoader.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "media/PMediaInsertion.h"
#include "media/PPool.h"
#include "media/PPoolView.h"
#include "media/PPoolWindow.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MMidiTrackEvent.h"
#include "midi/PMidiSetup.h"
#include "platform/registry/RegistryMemoryBackend.h"
#include "platform/registry/RegistryStore.h"
#include "platform/win/HeadlessBackend.h"
#include "platform/win/WindowSystem.h"
#include "project/PArrangeWindow.h"
#include "project/PArrangement.h"
#include "storage/FNPath.h"
#include "testsupport/ReadmeSection.h"
#include "testsupport/RunCommand.h"
#include "testsupport/RuntimeFolder.h"
#include "testsupport/WaitUntil.h"
#include "timeedit/PRangeSelection.h"
#include "timeedit/PTrackList.h"
#include "timeedit/PTrackListEntry.h"
#include "timeedit/PTrackViewList.h"
#include "tools/PRangeSelectTool.h"
#include "transport/TGTransport.h"
#include "transport/TTime.h"
#include "transport/TTimeDomain.h"
#include "transport/TransportDevice.h"
#include "zspmixer/ZSPDeck.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

using testsupport::runCommand;

namespace {

class WalkedApplication : public TarvexApplication {
public:
    WalkedApplication(int noMdi, std::function<void()> atStart)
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

// A quiet user who leaves the project unsaved when the run ends.
class WalkingUser : public peer::QuietUser {
public:
    using QuietUser::QuietUser;
    int ask(const char* text, const char*, const char*, const char*) override {
        return std::string(text).starts_with("Do you want to save") ? 2 : 1;
    }
};

struct WalkedItem {
    std::string path;
    // 1 performable, -1 refused now, 0 known by nobody.
    int answer { 0 };
};

int answerOf(const UMenu* menu, UMenuItem* item) {
    // Fixed items and menus are set by their owners (the histories, the window menu), not asked.
    if ((menu->getMenuFlags() & UMenu::fixedFlag) || item->isFixed()) return item->isEnabled() ? 1 : -1;
    if (auto* command = dynamic_cast<GCommand*>(item->getTarget())) {
        FSharedHolder<GAction> action(new GAction(command->getCategory().getChars(), command->getName().getChars()));
        switch (action->ask()) {
        case GAction::Answer::performable: return 1;
        case GAction::Answer::refused: return -1;
        case GAction::Answer::unknown: return 0;
        }
    }
    if (!item->getTarget()) return 0;
    FMessage query(UController::menuEnableMessage);
    query.addIntAttribute(UController::tagAttribute, item->getTag());
    query.addObjectAttribute(UController::menuItemAttribute, item, false);
    const int answer = item->getTarget()->handleMessage(&query);
    return answer > 0 ? 1 : answer < 0 ? -1 : 0;
}

void walk(UMenu* menu, const std::string& path, std::vector<WalkedItem>& items) {
    for (int index = 0; menu && index < menu->getItemCount(); ++index) {
        UMenuItem* item = menu->getItemAt(index);
        if (item->isSeparator()) continue;
        std::string itemPath = path + " > " + item->getText().getChars();
        // Undo and Redo name the step they would take back: known by their command.
        if (auto* command = dynamic_cast<GCommand*>(item->getTarget());
            command && command->getCategory() == "Edit" &&
            (command->getName() == "Undo" || command->getName() == "Redo"))
            itemPath = path + " > " + command->getName().getChars();
        if (UMenu* sub = item->getSubMenu()) {
            walk(sub, itemPath, items);
            continue;
        }
        items.push_back({ itemPath, answerOf(menu, item) });
    }
}

// The README's "does not do" section.
std::string notDoneSection() {
    return testsupport::readmeSection(std::string(TARVEX_SOURCE_DIR) + "/README.md", "What Tarvex does not do");
}

std::vector<WalkedItem> walkBar(UMenuBar* bar) {
    std::vector<WalkedItem> items;
    for (int index = 0; bar && index < bar->getMenuCount(); ++index)
        walk(bar->getMenuAt(index), bar->getMenuAt(index)->getTitle().getChars(), items);
    return items;
}

// Each walked item is enabled in one of the states at least, or taken by a window the walk
// does not open (the table says which), or named in the README as not offered.
void expectTakenOrNamed(const std::map<std::string, std::vector<int>>& answers,
                        const std::map<std::string, std::string>& takenElsewhere) {
    const std::string section = notDoneSection();
    ASSERT_FALSE(section.empty());
    int never = 0;
    for (const auto& [path, seen] : answers) {
        const bool enabled = std::find(seen.begin(), seen.end(), 1) != seen.end();
        const bool known = std::find(seen.begin(), seen.end(), -1) != seen.end();
        never += enabled ? 0 : 1;
        if (!enabled) std::cout << (known ? "refused in every state: " : "known by none: ") << path << "\n";
        if (enabled || known) {
            EXPECT_FALSE(takenElsewhere.contains(path)) << path << " is taken here now";
            continue;
        }
        EXPECT_TRUE(takenElsewhere.contains(path) || section.find(path) != std::string::npos)
            << path << ": no window of the walk takes it, and the README does not name it";
    }
    std::cout << "items " << answers.size() << ", never enabled " << never << "\n";
}

class MenuWalkTest : public testing::Test {
protected:
    void SetUp() override {
        savedRegistry =
            RegistryStore::install(std::make_unique<RegistryStore>(std::make_unique<RegistryMemoryBackend>()));
        system = std::make_unique<win::WindowSystem>(std::make_unique<win::HeadlessBackend>());
        savedModule = UResLoader::getDefault()->getModule();
        UResLoader::getDefault()->setModule(&tarvexProgramResources);
    }
    void TearDown() override {
        UResLoader::getDefault()->setModule(savedModule);
        system.reset();
        RegistryStore::install(std::move(savedRegistry));
    }

    void runOnce(int noMdi, std::function<void()> step) {
        PProjectInteraction* before = PProjectInteraction::install(&user);
        auto* run = new WalkedApplication(noMdi, std::move(step));
        run->setSplashWait(0);
        run->run();
        run->release();
        PProjectInteraction::install(before);
    }

    // A run on settings that name the devices the tracks play through: the transport, the
    // engine deck and the mixer.
    void runOnStudioSettings() {
        runOnce(0, [] {
            FSharedHolder<PStudioSetup> setup(new PStudioSetup);
            for (const char* name : { TransportDevice::deviceName, ZSPDeck::deviceName, ZSPMixerDevice::deviceName })
                setup->addTypeName(name);
            PStudio::get()->applySetup(setup.get());
        });
    }

    // File > New, a stereo tone imported into the pool, an audio track whose event plays half
    // of it from 1 s and a MIDI track whose part holds three notes from 1 s.
    void makeProject() {
        // Start-up hooks run once a process and their ends run with every run: a run after
        // another in this process makes the MIDI settings' target again, as the first did.
        if (!PMidiSetup::getSetup()) {
            ASSERT_TRUE(PMidiSetup::startUp());
        }
        auto* run = dynamic_cast<PApplication*>(UController::get()->getApplication());
        ASSERT_NE(run, nullptr);
        FSharedHolder<FMessage> chosen(new FMessage(UController::menuChosenMessage));
        chosen->addIntAttribute(UController::tagAttribute, UApplication::newTag);
        ASSERT_EQ(run->handleMessage(chosen.get()), 1);
        project = dynamic_cast<PArrangement*>(run->getActiveDocument());
        ASSERT_NE(project, nullptr);
        window = dynamic_cast<PArrangeWindow*>(project->getWindow());
        ASSERT_NE(window, nullptr);
        MRoot* root = project->getRoot();
        pool = PPool::findForRoot(root);
        ASSERT_NE(pool, nullptr);
        FSharedHolder<FNPath> file(new FNPath(tone.c_str(), FNPath::fileKind));
        std::vector<FNPath*> files { file.get() };
        std::vector<PMediaDescriptor*> imported;
        PPool::setImportMode(PPool::doNothingMode);
        ASSERT_TRUE(pool->importFiles(files, false, &imported, "PAudioClip"));
        PPool::setImportMode(PPool::askMode);
        clip = imported.size() == 1 ? dynamic_cast<PAudioClip*>(imported[0]) : nullptr;
        ASSERT_NE(clip, nullptr);
        submit(window, "AddTrack", "Audio");
        submit(window, "AddTrack", "MIDI");
        auto* tracks = static_cast<MListNode*>(root->getNode());
        ASSERT_GE(tracks->getEventCount(), 2);
        audioTrack = dynamic_cast<MAudioTrackFolder*>(tracks->getEventAt(tracks->getEventCount() - 2));
        auto* midiTrack = dynamic_cast<MMidiTrackEvent*>(tracks->getEventAt(tracks->getEventCount() - 1));
        ASSERT_NE(audioTrack, nullptr);
        ASSERT_NE(midiTrack, nullptr);
        event = new MAudioEvent(clip);
        event->setStart(1.0);
        // Half the clip: its file can be minimized.
        event->setLength(1.0 * 44100);
        audioTrack->getAudioTrackEvent()->getNode()->insertEvent(event);
        part = new MMidiPartEvent("Part", TTimeDomain());
        part->setStart(1.0);
        part->setLength(2.0);
        static_cast<MListNode*>(midiTrack->getNode())->insertEvent(part);
        for (int index = 0; index < 3; ++index) {
            auto* note = new MMidiNote();
            note->setStart(0.25 + index * 0.5);
            note->setLength(0.25);
            note->setData1(static_cast<std::uint8_t>(60 + index));
            note->setData2(100);
            static_cast<MListNode*>(part->getNode())->insertEvent(note);
        }
        FDependencies::getGlobal()->flushDeferred(nullptr);
    }

    static void submit(UWindow* target, const char* category, const char* name) {
        FSharedHolder<GAction> action(new GAction(category, name));
        FMessage message(GAction::submitMessage);
        message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
        target->handleMessage(&message);
        FDependencies::getGlobal()->flushDeferred(nullptr);
    }

    const testsupport::RuntimeFolder runtime;
    const std::string tone { runtime.getPath() + "/tone.wav" };
    PArrangement* project { nullptr };
    PArrangeWindow* window { nullptr };
    PPool* pool { nullptr };
    PAudioClip* clip { nullptr };
    MAudioTrackFolder* audioTrack { nullptr };
    MAudioEvent* event { nullptr };
    MMidiPartEvent* part { nullptr };
    std::unique_ptr<RegistryStore> savedRegistry;
    std::unique_ptr<win::WindowSystem> system;
    const UResModule* savedModule { nullptr };
    WalkingUser user { runtime.getPath() + "/Projects" };
};

}  // namespace

TEST_F(MenuWalkTest, EveryItemOfTheProgramsMenuBarIsTakenByAWindowOrNamedInTheReadme) {
    runCommand("sox -D -n -r 44100 -b 16 -c 2 '" + tone + "' synth 2 sine 440 vol 0.5 2>&1");
    runOnStudioSettings();
    runOnce(0, [&] {
        ASSERT_NO_FATAL_FAILURE(makeProject());
        const auto submit = [&](const char* category, const char* name) {
            MenuWalkTest::submit(window, category, name);
        };

        std::map<std::string, std::vector<int>> answers;
        const auto walkNow = [&] {
            FDependencies::getGlobal()->flushDeferred(nullptr);
            // The histories post their menus' updates.
            UController::get()->processPendingMessages();
            for (const WalkedItem& item : walkBar(UController::get()->getMenuBar()))
                answers[item.path].push_back(item.answer);
        };
        PTrackViewList* list = window->getTrackViewList();
        walkNow();
        list->getSelection()->add(event);
        walkNow();
        list->getSelection()->removeAll();
        list->getSelection()->add(part);
        walkNow();
        list->getSelection()->removeAll();
        // The cursor inside both events, the loop around it.
        TransportDevice::get()->setLocators(TTime(TTimeDomain(), 1.25), TTime(TTimeDomain(), 2.75), false);
        TransportDevice::get()->setPosition(TTime(TTimeDomain(), 1.5));
        walkNow();
        // The event copied, muted, locked: the clipboard, the history and the undoing switches.
        list->getSelection()->add(event);
        for (const char* name : { "Copy", "Mute Objects", "Lock" }) submit("Edit", name);
        walkNow();
        submit("Edit", "Undo");
        walkNow();
        // The sample editor on the event, then the key editor on the part, each with all selected.
        for (MEvent* opened : { static_cast<MEvent*>(event), static_cast<MEvent*>(part) }) {
            list->getSelection()->removeAll();
            list->getSelection()->add(opened);
            submit("Edit", "Open");
            UWindow* editor = UDesktop::get()->getFrontDocumentWindow();
            ASSERT_NE(editor, nullptr);
            ASSERT_NE(editor, window) << "an editor opened on " << opened->getClassName();
            walkNow();
            FSharedHolder<GAction> all(new GAction("Edit", "Select All"));
            FMessage message(GAction::submitMessage);
            message.addObjectAttribute(GAction::actionAttribute, all.get(), false);
            editor->handleMessage(&message);
            walkNow();
            editor->close();
            FDependencies::getGlobal()->flushDeferred(nullptr);
            UController::get()->processPendingMessages();
        }
        window->select();
        UController::get()->processPendingMessages();
        ASSERT_EQ(UDesktop::get()->getFrontDocumentWindow(), window);
        // The track sheet in front.
        submit("Project", "Open Track Sheet");
        if (UWindow* sheet = UDesktop::get()->getFrontDocumentWindow(); sheet && sheet != window) {
            walkNow();
            sheet->close();
            window->select();
            UController::get()->processPendingMessages();
        } else {
            ADD_FAILURE() << "no track sheet";
        }
        // Both events grouped, then the group selected.
        list->getSelection()->removeAll();
        list->getSelection()->add(event);
        list->getSelection()->add(part);
        walkNow();
        submit("Edit", "Group");
        walkNow();
        // A selected track, its lanes' events no longer selected.
        list->getSelection()->removeAll();
        if (PTrackListEntry* entry = window->getTrackList()->entryAt(0)) entry->setSelected(true);
        walkNow();
        // The range tool over both lanes.
        FSharedHolder<PRangeSelectTool> rangeTool(new PRangeSelectTool);
        list->setTool(rangeTool.get());
        if (auto* range = dynamic_cast<PRangeSelection*>(list->getSelection()))
            range->setRangeAndRows(TTime(TTimeDomain(), 1.5), TTime(TTimeDomain(), 2.5), 0, range->getRowCount() - 1);
        else
            ADD_FAILURE() << "no range selection";
        walkNow();
        // The pool window in front, with the medium selected, then its audio folder.
        submit("Project", "Open Pool");
        auto* poolWindow = dynamic_cast<PPoolWindow*>(UDesktop::get()->findWindow("PPoolWindow", nullptr));
        ASSERT_NE(poolWindow, nullptr);
        GTreeSelection* media = poolWindow->getPoolView()->getTreeViewer()->getTreeSelection();
        walkNow();
        media->add(pool->getTree()->findEntryForObject(clip));
        walkNow();
        // The medium inserted at the cursor from the pool window: a use the pool counts.
        {
            FSharedHolder<GAction> insert(new GAction("Media", PMediaInsertion::atCursorCommand));
            FMessage message(GAction::submitMessage);
            message.addObjectAttribute(GAction::actionAttribute, insert.get(), false);
            poolWindow->handleMessage(&message);
        }
        EXPECT_GT(clip->getUseCount(), 0);
        walkNow();
        media->removeAll();
        media->add(pool->getAudioFolder());
        walkNow();
        // Items no window of this walk takes: each is taken by the window named, or named in the README.
        const std::map<std::string, std::string> takenElsewhere {
            { "File > Save Library...", "a library's pool window" },
            { "Pool > Extract Audio from Videofile", "the pool window, with a video medium" },
        };
        expectTakenOrNamed(answers, takenElsewhere);
    });
}

// Without the frame every editor carries a bar of its own: the sample editor, the key editor
// and the audio part editor. Each bar's items are walked with the editor in front as it
// opened on the cursor and a loop inside its event, with all of it selected, and copied.
TEST_F(MenuWalkTest, WithoutTheFrameEveryEditorsOwnBarIsTakenByItsEditorOrNamedInTheReadme) {
    runCommand("sox -D -n -r 44100 -b 16 -c 2 '" + tone + "' synth 2 sine 440 vol 0.5 2>&1");
    runOnStudioSettings();
    runOnce(1, [&] {
        ASSERT_NO_FATAL_FAILURE(makeProject());
        EXPECT_NE(window->getMenuBar(), nullptr) << "the project window's bar";
        auto* audioPart = new MAudioPartEvent("Part", TTimeDomain::secondsDomain);
        audioPart->setStart(4.0);
        audioPart->setLength(3.0);
        audioTrack->getAudioTrackEvent()->getNode()->insertEvent(audioPart);
        auto* inPart = new MAudioEvent(clip);
        inPart->setStart(0.5);
        inPart->setLength(1.0 * 44100);
        static_cast<MListNode*>(audioPart->getNode())->insertEvent(inPart);
        FDependencies::getGlobal()->flushDeferred(nullptr);

        // The program's bar as the project window carries it: the walk with MDI answers its items.
        std::vector<std::string> programItems;
        for (const WalkedItem& item : walkBar(window->getMenuBar())) programItems.push_back(item.path);
        std::map<std::string, std::vector<int>> answers;
        const auto walkNow = [&](const char* editor, UWindow* front) {
            FDependencies::getGlobal()->flushDeferred(nullptr);
            UController::get()->processPendingMessages();
            const std::vector<WalkedItem> items = walkBar(front->getMenuBar());
            std::vector<std::string> paths;
            for (const WalkedItem& item : items) paths.push_back(item.path);
            if (paths == programItems) return;
            for (const WalkedItem& item : items) answers[std::string(editor) + ": " + item.path].push_back(item.answer);
        };
        // Opened with the cursor and a loop inside what it shows, then all of it selected and copied.
        const auto walkEditor = [&](const char* name, UWindow* editor) {
            ASSERT_NE(editor, nullptr) << name;
            ASSERT_NE(editor, window) << name << " opened";
            ASSERT_NE(editor->getMenuBar(), nullptr) << name << " carries a bar";
            walkNow(name, editor);
            submit(editor, "Edit", "Select All");
            walkNow(name, editor);
            submit(editor, "Edit", "Copy");
            walkNow(name, editor);
            editor->close();
            FDependencies::getGlobal()->flushDeferred(nullptr);
            UController::get()->processPendingMessages();
            window->select();
            UController::get()->processPendingMessages();
        };
        PTrackViewList* list = window->getTrackViewList();
        const struct {
            const char* name;
            MEvent* edited;
            double cursor;
        } opened[] { { "sample editor", event, 1.5 },
                     { "key editor", part, 1.8 },
                     { "audio part editor", audioPart, 5.0 } };
        const auto placeCursor = [&](double cursor) {
            TransportDevice::get()->setLocators(TTime(TTimeDomain(), cursor - 0.1), TTime(TTimeDomain(), cursor + 0.1),
                                                false);
            TransportDevice::get()->setPosition(TTime(TTimeDomain(), cursor));
            // The transport takes a locate in its own time: an editor opens on the position it has.
            EXPECT_TRUE(testsupport::waitUntil(
                [&] {
                    UController::get()->processPendingMessages();
                    return std::abs(TGTransport::get()->getPosition().getValueIn(TTimeDomain()) - cursor) < 1e-9;
                },
                std::chrono::seconds(10), std::chrono::milliseconds(10)))
                << "the transport at " << cursor;
        };
        for (const auto& [name, edited, cursor] : opened) {
            list->getSelection()->removeAll();
            list->getSelection()->add(edited);
            placeCursor(cursor);
            submit(window, "Edit", "Open");
            ASSERT_NO_FATAL_FAILURE(walkEditor(name, UDesktop::get()->getFrontDocumentWindow()));
        }
        for (const char* editor : { "sample editor", "key editor", "audio part editor" })
            EXPECT_TRUE(std::any_of(answers.begin(), answers.end(),
                                    [&](const auto& answer) { return answer.first.starts_with(editor); }))
                << editor << " carries a bar of its own";
        // The key editor's splits answer nothing yet: its viewer does not split notes at a time.
        expectTakenOrNamed(answers,
                           { { "key editor: Functions > Dissolve Part", "the project window, on a selected part" },
                             { "key editor: Edit > Split At Cursor", "not answered yet" },
                             { "key editor: Edit > Split Loop", "not answered yet" } });
    });
}

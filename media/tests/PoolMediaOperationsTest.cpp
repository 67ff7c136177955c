// The pool window's media operations on a project pool: origin times,
// insertion into the project through the time editor window, the trash and
// its purge, edit versions and renaming files on disk.

#include "collect/CmContainer.h"
#include "collect/CmIterator.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "devices/PAudioDevice.h"
#include "devices/PStudio.h"
#include "engine/MListNode.h"
#include "engine/MMacroCommand.h"
#include "engine/MPartEvent.h"
#include "engine/MPlayer.h"
#include "engine/MProject.h"
#include "engine/MRoot.h"
#include "engine/MTransferMatrix.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GTree.h"
#include "graphed/GTreeEntry.h"
#include "graphed/GTreeSelection.h"
#include "graphed/GTreeViewer.h"
#include "graphed/tests/ActionRecorder.h"
#include "gui/grid/UMatrixView.h"
#include "gui/values/UStringValue.h"
#include "gui/values/UValue.h"
#include "gui/windows/UFinderView.h"
#include "gui/windows/UFinderWindow.h"
#include "media/MOriginTimeCommand.h"
#include "media/PAudioClipFilter.h"
#include "media/PMediaFinder.h"
#include "media/PMediaInsertion.h"
#include "media/PPool.h"
#include "media/PPoolAudioFunctions.h"
#include "media/PPoolClipProcessing.h"
#include "media/PPoolInformer.h"
#include "media/PPoolRegions.h"
#include "media/PPoolView.h"
#include "media/PPoolWindow.h"
#include "media/tests/TestClip.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "testsupport/FileContents.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/gui/WindowFixture.h"
#include "testsupport/media/ScriptedInteraction.h"
#include "timeedit/PTimeEditor.h"
#include "transport/TGTransport.h"
#include "transport/TTime.h"
#include "transport/TTimeDomain.h"
#include "transport/TTimeValue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

// A region of a clip, standing in for the audio library's region clip (which
// builds above the pool).
class PRegionClip : public FShared {
    TARVEX_CLASS(PRegionClip)
    CmObject* clone() const override { return new PRegionClip; }
};
TARVEX_DEFINE_CLASS(PRegionClip, FShared, 0)

namespace {

TTime seconds(double value) {
    return TTime(TTimeDomain::secondsDomain, value);
}

// The project's time editor window: answers for its root and keeps what the
// "Edit"/"Insert" actions it receives carry.
class InsertReceiver : public PTimeEditor {
public:
    struct Received {
        std::vector<double> positions;
        std::vector<CmObject*> objects;
        bool hasTime { false };
        std::intptr_t selectedTrack { 0 };
        std::intptr_t oneTrack { 0 };
    };

    InsertReceiver(MRoot* root) : PTimeEditor(URect(0, 0, 400, 300), 0), root(root) { }
    int handleMessage(FMessage* message) override {
        if (message->isNamed(UDesktop::modelCompareMessage))
            return message->getObjectAttribute(UDesktop::modelAttribute) == root ? 1 : 0;
        if (message->isNamed("Select Objects")) {
            selected.emplace_back();
            if (auto* list = dynamic_cast<CmContainer*>(message->getObjectAttribute("List")))
                for (auto walk = list->createIterator(); !walk->isDone();) selected.back().push_back(walk->next());
            return 1;
        }
        auto* action = dynamic_cast<GAction*>(message->getObjectAttribute(GAction::actionAttribute));
        if (!message->isId(GAction::submitMessage) || !action || !(action->getName() == "Insert"))
            return PTimeEditor::handleMessage(message);
        Received got;
        if (auto* list = dynamic_cast<MTransferMatrix*>(action->getObjectAttribute("Transfer"))) {
            for (const MTransferMatrix::Entry& entry : list->getEntries()) {
                got.positions.push_back(entry.position);
                got.objects.push_back(entry.object);
            }
        }
        got.hasTime = action->getObjectAttribute("Time") != nullptr;
        got.selectedTrack = action->getIntAttribute("SelectedTrack");
        got.oneTrack = action->getIntAttribute("OneTrack");
        received.push_back(got);
        return 1;
    }

    MRoot* root { nullptr };
    std::vector<Received> received;
    // The objects of each "Select Objects".
    std::vector<std::vector<CmObject*>> selected;
};

// The studio's audio device as the pool sees it: counts the engine's
// releases and re-acquisitions, and may report an armed channel.
class CountingAudioDevice : public PAudioDevice {
public:
    CountingAudioDevice() : PAudioDevice("Audio", 2) { }
    bool hasRecordEnabledChannels() const override { return armed; }
    void releaseFiles() override {
        ++released;
        PAudioDevice::releaseFiles();
    }
    void reacquireFiles() override { ++reacquired; }

    bool armed { false };
    int released { 0 };
    int reacquired { 0 };
};

class PoolMediaOperationsTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        transport.setPlayMode(TGTransport::offlinePlayMode);
        root.reset(new MRoot("Song"));
        pool = PPool::findForRoot(root.get());
        ASSERT_NE(pool, nullptr);
        pool->setProjectDirectory(projectFolder.get());
        project.addRoot(root.get());
        device = new CountingAudioDevice;
        studio.addDevice(device, 0);
        device->release();
    }
    void TearDown() override {
        if (window) window->release();
        project.removeRoot(root.get());
        root.reset();
        WindowTest::TearDown();
    }
    FSharedHolder<FNPath> pathOf(const std::string& name, bool create = true) {
        if (create) testsupport::writeFile(folder.file(name), "data of " + name);
        return FSharedHolder<FNPath>(new FNPath(folder.file(name).c_str(), FNPath::fileKind));
    }
    PAudioClip* addClip(const std::string& name, GTreeEntry* into = nullptr, PPool* to = nullptr) {
        auto* clip = new PAudioClip(pathOf(name, !std::filesystem::exists(folder.file(name))).get(), 44100);
        (to ? to : pool)->addMediaDescriptor(clip, into);
        return clip;
    }
    PPoolView* openView() {
        if (!window) window = new PPoolWindow(pool);
        return window->getPoolView();
    }
    void select(std::initializer_list<CmObject*> objects) {
        GTreeSelection* selection = openView()->getTreeViewer()->getTreeSelection();
        selection->removeAll();
        for (CmObject* object : objects) selection->add(pool->getTree()->findEntryForObject(object));
    }
    int command(const char* name, bool query) {
        FSharedHolder<GAction> action(new GAction("Media", name));
        FMessage message(query ? GAction::canPerformMessage : GAction::submitMessage);
        message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
        return openView()->handleMessage(&message);
    }
    GActionProcessor* history() { return root->getHistory(); }
    // An event on a used track of the project that plays the medium; the test keeps a reference.
    MEvent* playOnTrack(PMediaDescriptor* medium) {
        if (!track) {
            track.reset(new MListNode);
            track->setRoot(root.get());
            track->addUse(nullptr);
        }
        auto* event = new MPartEvent();
        event->setNode(medium);
        track->insertEvent(event);
        event->addUse(track.get());
        event->retain();
        events.emplace_back(event);
        return event;
    }

    testsupport::TemporaryFolder folder;
    FSharedHolder<FNPath> projectFolder { new FNPath(folder.getPath().c_str(), FNPath::folderKind) };
    TGTransport transport;
    MProject project;
    PStudio studio;
    CountingAudioDevice* device { nullptr };
    FSharedHolder<MRoot> root;
    PPool* pool { nullptr };
    PPoolWindow* window { nullptr };
    FSharedHolder<MListNode> track;
    std::vector<FSharedHolder<MEvent>> events;
    ScriptedInteraction interaction;
};

// ---- Windows ---------------------------------------------------------------------------------

TEST_F(PoolMediaOperationsTest, OpenWindowAnswersTheOnePoolWindowOrAViewOfItsOwn) {
    auto* opened = dynamic_cast<PPoolWindow*>(pool->openWindow(PPool::poolWindowKind));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->getPool(), pool);
    EXPECT_EQ(pool->findPoolWindow(), opened);
    EXPECT_EQ(pool->openWindow(PPool::poolWindowKind), opened) << "brought to the front, not made again";
    EXPECT_EQ(pool->openWindow(PPool::poolWindowMenuKind), opened);
    EXPECT_EQ(pool->openWindow(PPool::poolViewKind), nullptr) << "the window shows the tree already";
    EXPECT_EQ(pool->openWindow(1), nullptr);
    opened->destroy();
    EXPECT_EQ(pool->findPoolWindow(), nullptr);
    FSharedHolder<PPoolView> view(dynamic_cast<PPoolView*>(pool->openWindow(PPool::poolViewKind)));
    ASSERT_NE(view.get(), nullptr);
    EXPECT_EQ(view->getFrame().getWidth(), 200);
    EXPECT_EQ(view->getFrame().getHeight(), 300);
}

TEST_F(PoolMediaOperationsTest, APoolWindowOfAProjectOffersTheProjectsStepsOnItsMedia) {
    PAudioClip* clip = addClip("take.wav");
    openView();
    GActionProcessorBase* poolHistory = window->getActionProcessor();
    FSharedHolder<MOriginTimeCommand> origin(new MOriginTimeCommand(clip, 4.0));
    origin->perform("Origin", root.get());
    ASSERT_NE(poolHistory->peekUndo(), nullptr);
    EXPECT_STREQ(poolHistory->peekUndo()->getTitle().getChars(), "Origin");
    poolHistory->undo();
    EXPECT_EQ(clip->getOriginTime(), 0.0);
    EXPECT_EQ(history()->getUndoCount(), 0);
    EXPECT_EQ(history()->getRedoCount(), 1);
}

// The program's audio player as the pool sees it: counts the restarts of its sources.
class CountingPlayer : public MPlayer {
public:
    void rescheduleSources() override { ++restarts; }
    int restarts { 0 };
};

TEST_F(PoolMediaOperationsTest, CheckingFilesRestartsTheAudioPlayerAfterCheckRebuilds) {
    FSharedHolder<CountingPlayer> player(new CountingPlayer);
    MPlayer* previous = MPlayer::getAudioPlayer();
    MPlayer::setAudioPlayer(player.get());
    addClip("take.wav");
    pool->checkFiles(false, false);
    EXPECT_EQ(player->restarts, 1) << "nothing missing: restarted all the same";
    addClip("gone.wav", nullptr, nullptr);
    std::filesystem::remove(folder.file("gone.wav"));
    pool->checkFiles(false, true);
    EXPECT_EQ(player->restarts, 2);
    MPlayer::setAudioPlayer(previous);
}

// ---- Origin ---------------------------------------------------------------------------------

TEST_F(PoolMediaOperationsTest, UpdateOriginSetsTheCursorTimecodeAsOneUndoStep) {
    transport.setStartTime(seconds(3600.0));
    transport.locate(seconds(10.0));
    ASSERT_EQ(PPoolView::cursorTimecode(), 3610.0);
    PAudioClip* early = addClip("early.wav");
    PAudioClip* there = addClip("there.wav");
    there->setOriginTime(3610.0);
    select({ early, there });
    const int stepsBefore = history()->getUndoCount();
    EXPECT_EQ(command("Update Origin", true), PPoolView::enabled);
    EXPECT_EQ(command("Update Origin", false), PPoolView::enabled);
    EXPECT_EQ(early->getOriginTime(), 3610.0);
    EXPECT_EQ(there->getOriginTime(), 3610.0);
    ASSERT_EQ(history()->getUndoCount(), stepsBefore + 1);
    EXPECT_EQ(command("Update Origin", true), PPoolView::disabled) << "every selected medium has the origin";
    history()->undo();
    EXPECT_EQ(early->getOriginTime(), 0.0);
    EXPECT_EQ(there->getOriginTime(), 3610.0) << "a medium at the origin was not part of the step";
}

TEST_F(PoolMediaOperationsTest, UpdateOriginInALibraryLeavesNoUndoStep) {
    FSharedHolder<PPool> library(new PPool(projectFolder.get()));
    PAudioClip* clip = addClip("loop.wav", nullptr, library.get());
    FSharedHolder<GActionProcessor> application(new GActionProcessor);
    GActionProcessor* previous = GActionProcessor::getApplicationProcessor();
    GActionProcessor::setApplicationProcessor(application.get());
    transport.locate(seconds(7.0));
    auto* libraryWindow = new PPoolWindow(library.get());
    libraryWindow->getPoolView()->getTreeViewer()->getTreeSelection()->add(
        library->getTree()->findEntryForObject(clip));
    FSharedHolder<GAction> action(new GAction("Media", "Update Origin"));
    FMessage message(GAction::submitMessage);
    message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
    EXPECT_EQ(libraryWindow->getPoolView()->handleMessage(&message), PPoolView::enabled);
    EXPECT_EQ(clip->getOriginTime(), 7.0);
    EXPECT_EQ(application->getUndoCount(), 0);
    EXPECT_EQ(static_cast<GActionProcessor*>(libraryWindow->getActionProcessor())->getUndoCount(), 0);
    libraryWindow->release();
    GActionProcessor::setApplicationProcessor(previous);
}

TEST_F(PoolMediaOperationsTest, EditingTheOriginCell) {
    PAudioClip* clip = addClip("take.wav");
    PPoolInformer* informer = openView()->getInformer();
    GTreeEntry* entry = pool->getTree()->findEntryForObject(clip);
    FSharedHolder<TTimeValue> five(new TTimeValue(seconds(5.0), false));
    FSharedHolder<UValue> plain(new UValue());
    const int stepsBefore = history()->getUndoCount();
    EXPECT_FALSE(informer->cellEdited(entry, PPoolInformer::originTime, plain.get())) << "not a time value";
    EXPECT_FALSE(informer->cellEdited(entry, PPoolInformer::path, five.get())) << "another column";
    EXPECT_FALSE(informer->cellEdited(pool->getAudioFolder(), PPoolInformer::originTime, five.get())) << "a folder";
    EXPECT_EQ(clip->getOriginTime(), 0.0);
    EXPECT_TRUE(informer->cellEdited(entry, PPoolInformer::originTime, five.get()));
    EXPECT_EQ(clip->getOriginTime(), 5.0);
    ASSERT_EQ(history()->getUndoCount(), stepsBefore + 1);
    EXPECT_TRUE(informer->cellEdited(entry, PPoolInformer::originTime, five.get()));
    EXPECT_EQ(history()->getUndoCount(), stepsBefore + 1) << "the same time makes no step";
    history()->undo();
    EXPECT_EQ(clip->getOriginTime(), 0.0);
    history()->redo();
    EXPECT_EQ(clip->getOriginTime(), 5.0);
}

// ---- Insertion --------------------------------------------------------------------------------

TEST_F(PoolMediaOperationsTest, InsertingAtTheOriginCountsFromTheProjectStartWrappedByADay) {
    transport.setStartTime(seconds(3600.0));
    struct Case {
        double origin;
        double expected;
    };
    const Case cases[] = { { 3600.0, 0.0 }, { 10.0, 82810.0 }, { -1.0, 82800.0 }, { 3700.5, 100.5 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.origin);
        FSharedHolder<PAudioClip> clip(new PAudioClip(nullptr, 10));
        clip->setOriginTime(c.origin);
        EXPECT_DOUBLE_EQ(PMediaInsertion::originTarget(clip.get(), 3600.0), c.expected);
    }
}

TEST_F(PoolMediaOperationsTest, InsertSendsOneActionToTheProjectTimeEditor) {
    transport.setStartTime(seconds(3600.0));
    transport.locate(seconds(12.0));
    PAudioClip* first = addClip("first.wav");
    PAudioClip* second = addClip("second.wav");
    first->setOriginTime(3600.0);
    second->setOriginTime(10.0);
    select({ first, second });
    EXPECT_EQ(command(PMediaInsertion::atCursorCommand, true), PPoolView::disabled) << "no time editor is open";

    auto* editor = new InsertReceiver(root.get());
    EXPECT_EQ(command(PMediaInsertion::atOriginCommand, true), PPoolView::enabled);
    EXPECT_TRUE(editor->received.empty()) << "a query sends nothing";
    EXPECT_EQ(command(PMediaInsertion::atOriginCommand, false), PPoolView::enabled);
    EXPECT_EQ(command(PMediaInsertion::atCursorCommand, false), PPoolView::enabled);
    interaction.times = { 42.0 };
    EXPECT_EQ(command(PMediaInsertion::atTimecodeCommand, false), PPoolView::enabled);
    EXPECT_EQ(interaction.offeredTimes.back(), 12.0) << "the dialog starts at the position";
    EXPECT_EQ(interaction.titles.back(), PMediaInsertion::positionDialogTitle);
    EXPECT_EQ(command(PMediaInsertion::atTimecodeCommand, false), -1) << "the dialog was cancelled";
    ASSERT_EQ(editor->received.size(), 3u);

    struct Expected {
        const char* mode;
        std::vector<double> positions;
        bool hasTime;
    };
    const Expected expected[] = { { "origin", { 0.0, 82810.0 }, true },
                                  { "cursor", { 0.0, 0.0 }, false },
                                  { "timecode", { 42.0, 42.0 }, true } };
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].mode);
        const InsertReceiver::Received& got = editor->received[i];
        EXPECT_EQ(got.positions, expected[i].positions);
        EXPECT_EQ(got.objects, (std::vector<CmObject*> { first, second }));
        EXPECT_EQ(got.hasTime, expected[i].hasTime);
        EXPECT_EQ(got.selectedTrack, 1);
        EXPECT_EQ(got.oneTrack, 0) << "media go on their own tracks";
    }
    editor->destroy();
}

TEST_F(PoolMediaOperationsTest, SelectInProjectNamesTheUsedMediaToTheProjectWindow) {
    PAudioClip* used = addClip("used.wav");
    playOnTrack(used);
    PAudioClip* unused = addClip("unused.wav");
    select({ unused, used });
    EXPECT_EQ(command("Find In Project", true), PPoolView::notMine) << "no project window is open";
    auto* editor = new InsertReceiver(root.get());
    select({ unused });
    EXPECT_EQ(command("Find In Project", true), PPoolView::notMine) << "only unused media";
    select({ unused, used });
    EXPECT_EQ(command("Find In Project", true), PPoolView::enabled);
    EXPECT_TRUE(editor->selected.empty()) << "a query sends nothing";
    EXPECT_EQ(command("Find In Project", false), PPoolView::enabled);
    ASSERT_EQ(editor->selected.size(), 1u);
    EXPECT_EQ(editor->selected[0], (std::vector<CmObject*> { used }));
    editor->destroy();
}

TEST_F(PoolMediaOperationsTest, TheFinderWindowInsertsItsSelectedResults) {
    PAudioClip* first = addClip("first.wav");
    addClip("second.wav");
    auto* window = dynamic_cast<UFinderWindow*>(PMediaFinder::openFor(pool, nullptr));
    ASSERT_NE(window, nullptr);
    UFinder* finder = window->getFinderView()->getFinder();
    auto* filter = static_cast<PAudioClipFilter*>(finder->getCriterion(0));
    filter->getNameValue()->setText("first");
    filter->setSearching(nullptr, false);
    finder->search(filter, nullptr);
    filter->setSearching(nullptr, true);
    ASSERT_EQ(finder->getResultCount(), 1);
    auto send = [&](const char* category, const char* name, bool query) {
        FSharedHolder<GAction> action(new GAction(category, name));
        FMessage message(query ? GAction::canPerformMessage : GAction::submitMessage);
        if (name) message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
        return window->handleMessage(&message);
    };
    auto* editor = new InsertReceiver(root.get());
    UMatrixView* grid = window->getFinderView()->getResultGrid();
    grid->deselectRow(0);
    EXPECT_EQ(send("Media", PMediaInsertion::atCursorCommand, true), 0) << "no result row selected";
    grid->selectRow(0);
    struct Case {
        const char* category;
        const char* name;
        bool query;
        int answer;
    };
    const Case cases[] = { { "Media", PMediaInsertion::atCursorCommand, true, 1 },
                           { "Media", PMediaInsertion::atOriginCommand, false, 1 },
                           { "Media", PMediaInsertion::atCursorCommand, false, 1 },
                           { "Media", "Find", true, 0 },
                           { "Edit", PMediaInsertion::atCursorCommand, true, 0 },
                           { "Media", nullptr, true, -1 } };
    for (const Case& each : cases)
        EXPECT_EQ(send(each.category, each.name, each.query), each.answer) << (each.name ? each.name : "no action");
    ASSERT_EQ(editor->received.size(), 2u) << "queries send nothing";
    for (const InsertReceiver::Received& got : editor->received)
        EXPECT_EQ(got.objects, (std::vector<CmObject*> { first }));
    editor->destroy();
    window->close();
}

TEST_F(PoolMediaOperationsTest, RegionsAloneGoOnOneTrackAndTrashedMediaStayOut) {
    auto* editor = new InsertReceiver(root.get());
    PAudioClip* clip = addClip("drums.wav");
    FSharedHolder<PRegionClip> region(new PRegionClip);
    FSharedHolder<PRegionClip> other(new PRegionClip);
    using PMediaInsertion::insertMediaIntoProject;
    const char* atOrigin = PMediaInsertion::atOriginCommand;
    EXPECT_EQ(insertMediaIntoProject(pool, atOrigin, { region.get(), other.get() }, false), 1);
    EXPECT_EQ(insertMediaIntoProject(pool, atOrigin, { clip, region.get() }, false), 1);
    EXPECT_EQ(insertMediaIntoProject(pool, atOrigin, {}, true), 0) << "nothing to insert";
    ASSERT_EQ(editor->received.size(), 2u);
    EXPECT_EQ(editor->received[0].oneTrack, 1);
    EXPECT_EQ(editor->received[1].oneTrack, 0);

    pool->moveToTrash(clip);
    select({ clip });
    EXPECT_EQ(command(PMediaInsertion::atCursorCommand, true), PPoolView::disabled);
    editor->destroy();
}

TEST_F(PoolMediaOperationsTest, ALibraryInsertsIntoTheActiveProject) {
    FSharedHolder<PPool> library(new PPool(projectFolder.get()));
    PAudioClip* clip = addClip("loop.wav", nullptr, library.get());
    auto* editor = new InsertReceiver(root.get());
    ASSERT_TRUE(project.setActiveRoot(root.get()));
    EXPECT_EQ(PMediaInsertion::insertMediaIntoProject(library.get(), PMediaInsertion::atCursorCommand, { clip }, false),
              1);
    ASSERT_EQ(editor->received.size(), 1u);
    EXPECT_EQ(editor->received[0].objects.front(), clip);
    editor->destroy();
}

// ---- Trash and removal ------------------------------------------------------------------------

TEST_F(PoolMediaOperationsTest, TrashUnusedMediaIsOneStepThatUndoRestoresToEveryFolder) {
    GTreeEntry* drums = pool->getTree()->addFolder(pool->getAudioFolder(), "Drums");
    PAudioClip* loose = addClip("loose.wav");
    PAudioClip* kick = addClip("kick.wav", drums);
    PAudioClip* used = addClip("used.wav");
    playOnTrack(used);
    GActionProcessor* processor = history();
    const int stepsBefore = processor->getUndoCount();
    EXPECT_TRUE(pool->removeUnusedMedia(processor, true));
    EXPECT_TRUE(pool->isInTrash(loose));
    EXPECT_TRUE(pool->isInTrash(kick));
    EXPECT_FALSE(pool->isInTrash(used));
    ASSERT_EQ(processor->getUndoCount(), stepsBefore + 1);
    EXPECT_STREQ(processor->peekUndo()->getTitle().getChars(), PPool::trashUnusedTitle);

    EXPECT_TRUE(pool->removeUnusedMedia(processor, false));
    EXPECT_EQ(processor->getUndoCount(), stepsBefore + 1) << "media in the trash are not offered again";

    processor->undo();
    EXPECT_EQ(pool->getFolderOf(loose), pool->getAudioFolder());
    EXPECT_EQ(pool->getFolderOf(kick), drums);
    EXPECT_TRUE(std::filesystem::exists(folder.file("loose.wav")));
}

TEST_F(PoolMediaOperationsTest, DeletingAUsedMediumIsOneStepThatEitherWindowUndoes) {
    for (const bool inPoolWindow : { false, true }) {
        SCOPED_TRACE(inPoolWindow ? "undone in the pool window" : "undone in the project");
        PAudioClip* used = addClip(inPoolWindow ? "pool.wav" : "project.wav");
        MEvent* playing = playOnTrack(used);
        if (!inPoolWindow) {
            // The track plays in the project: a part of the root's node holds it.
            auto* part = new MPartEvent();
            part->setNode(track.get());
            static_cast<MListNode*>(root->getNode())->insertEvent(part);
        }
        const int eventsBefore = track->getEventCount();
        select({ used });
        const int stepsBefore = history()->getUndoCount();
        // "Remove" all occurrences, then "Trash".
        interaction.buttons = { 1, 2 };
        openView()->getTreeViewer()->deleteSelection();
        EXPECT_TRUE(pool->isInTrash(used));
        EXPECT_EQ(track->getEventCount(), eventsBefore - 1);
        ASSERT_EQ(history()->getUndoCount(), stepsBefore + 1) << "one step, in the project's history";
        EXPECT_STREQ(history()->peekUndo()->getTitle().getChars(), "Trash Media");
        GActionProcessorBase* poolHistory = window->getActionProcessor();
        EXPECT_EQ(poolHistory->peekUndo(), history()->peekUndo()) << "the pool window offers the same step";

        (inPoolWindow ? poolHistory : static_cast<GActionProcessorBase*>(history()))->undo();
        EXPECT_EQ(pool->getFolderOf(used), pool->getAudioFolder());
        EXPECT_FALSE(pool->isInTrash(used));
        EXPECT_EQ(track->getEventCount(), eventsBefore);
        EXPECT_EQ(playing->getParent(), track.get());
        EXPECT_EQ(used->getUseCount(), 1);
        EXPECT_EQ(history()->getUndoCount(), stepsBefore) << "nothing else is left to undo";
        EXPECT_EQ(poolHistory->peekRedo(), history()->peekRedo());

        poolHistory->redo();
        EXPECT_TRUE(pool->isInTrash(used));
        EXPECT_EQ(track->getEventCount(), eventsBefore - 1);
        history()->undo();
        EXPECT_EQ(track->getEventCount(), eventsBefore);
    }
}

TEST_F(PoolMediaOperationsTest, CancelAtTheTrashQuestionKeepsTheRecordFolder) {
    GTreeEntry* takes = pool->getTree()->addFolder(pool->getAudioFolder(), "Takes");
    addClip("take.wav", takes);
    pool->setRecordFolder(takes);
    openView();
    select({});
    openView()->getTreeViewer()->getTreeSelection()->add(takes);
    interaction.buttons = { 3 };
    openView()->getTreeViewer()->deleteSelection();
    ASSERT_EQ(interaction.texts.size(), 1U);
    EXPECT_EQ(interaction.texts[0], PPoolInformer::trashQuestion);
    EXPECT_EQ(pool->getRecordFolder(), takes);
    EXPECT_EQ(takes->getParent(), pool->getAudioFolder());

    interaction.buttons = { 2 };
    openView()->getTreeViewer()->deleteSelection();
    EXPECT_EQ(takes->getParent(), pool->getTrashFolder());
    EXPECT_EQ(pool->getRecordFolder(), pool->getAudioFolder()) << "takes no longer land in the trash";
    window->getActionProcessor()->undo();
    EXPECT_EQ(takes->getParent(), pool->getAudioFolder()) << "the pool window's Undo takes the trash step back";
}

TEST_F(PoolMediaOperationsTest, EmptyingWithoutEraseKeepsFilesAndDropsEventsAndSteps) {
    PAudioClip* gone = addClip("gone.wav");
    PAudioClip* kept = addClip("kept.wav");
    MEvent* playing = playOnTrack(gone);
    FSharedHolder<MMacroCommand> both(new MMacroCommand);
    both->append(new MOriginTimeCommand(gone, 1.0));
    both->append(new MOriginTimeCommand(kept, 2.0));
    both->perform("Origins", root.get());
    FSharedHolder<MOriginTimeCommand> alone(new MOriginTimeCommand(gone, 3.0));
    alone->perform("Origin", root.get());
    ASSERT_EQ(history()->getUndoCount(), 2);
    pool->moveToTrash(gone);

    openView();
    select({});
    EXPECT_EQ(command("Empty Trash", true), PPoolView::enabled);
    interaction.buttons = { 2 };
    EXPECT_EQ(command("Empty Trash", false), PPoolView::enabled);
    ASSERT_FALSE(interaction.texts.empty());
    EXPECT_EQ(interaction.texts.back(), PPoolView::eraseQuestionFor(1));
    EXPECT_EQ(interaction.texts.back().rfind("1 event that plays these media will leave the project.", 0), 0u);

    EXPECT_TRUE(std::filesystem::exists(folder.file("gone.wav")));
    EXPECT_EQ(pool->getTree()->findEntryForObject(gone), nullptr);
    EXPECT_EQ(playing->getParent(), nullptr) << "the event left the project";
    EXPECT_EQ(track->getEventCount(), 0);
    ASSERT_EQ(history()->getUndoCount(), 1) << "the step on the purged clip alone is gone";
    EXPECT_EQ(kept->getOriginTime(), 2.0);
    history()->undo();
    EXPECT_EQ(kept->getOriginTime(), 0.0) << "the macro stays undoable for the other clip";
    EXPECT_EQ(command("Empty Trash", true), PPoolView::disabled) << "the trash is empty";
}

TEST_F(PoolMediaOperationsTest, EraseDeletesOnlyFilesOfThisProjectThatNothingElseUses) {
    const std::string outside = (std::filesystem::path(folder.getPath()).parent_path() /
                                 ("outside-" + std::filesystem::path(folder.getPath()).filename().string() + ".wav"))
                                    .string();
    testsupport::writeFile(outside, "foreign");
    FSharedHolder<FNPath> outsidePath(new FNPath(outside.c_str(), FNPath::fileKind));
    auto* foreign = new PAudioClip(outsidePath.get(), 10);
    pool->addMediaDescriptor(foreign, nullptr);
    PAudioClip* own = addClip("own.wav");
    PAudioClip* version = addClip("shared.wav");
    addClip("shared.wav");
    for (PMediaDescriptor* medium : std::vector<PMediaDescriptor*> { foreign, own, version }) pool->moveToTrash(medium);

    EXPECT_TRUE(pool->emptyTrash(history(), true));
    EXPECT_FALSE(std::filesystem::exists(folder.file("own.wav")));
    EXPECT_TRUE(std::filesystem::exists(outside)) << "a file from outside the project is kept";
    EXPECT_TRUE(std::filesystem::exists(folder.file("shared.wav"))) << "another version still uses it";
    ASSERT_FALSE(interaction.texts.empty());
    EXPECT_EQ(interaction.texts.back().rfind(PPool::notDeletedText, 0), 0u);
    EXPECT_TRUE(pool->isInTrash(foreign));
    EXPECT_TRUE(pool->isInTrash(version));
    EXPECT_EQ(pool->getTree()->findEntryForObject(own), nullptr);
    EXPECT_EQ(device->released, 1);
    EXPECT_EQ(device->reacquired, 1);
    std::filesystem::remove(outside);
}

TEST_F(PoolMediaOperationsTest, NothingIsErasedWhileAChannelIsArmed) {
    PAudioClip* own = addClip("own.wav");
    pool->moveToTrash(own);
    device->armed = true;
    pool->emptyTrash(history(), true);
    EXPECT_TRUE(std::filesystem::exists(folder.file("own.wav")));
    EXPECT_TRUE(pool->isInTrash(own));
    EXPECT_EQ(interaction.texts.back().rfind(PPool::notDeletedText, 0), 0u);
    EXPECT_EQ(device->released, 0) << "the engine keeps its files while recording is armed";
}

TEST_F(PoolMediaOperationsTest, RemovingMissingMedia) {
    addClip("here.wav");
    EXPECT_FALSE(pool->removeMissingFiles(history())) << "nothing missing";
    PAudioClip* lost = addClip("lost.wav");
    MEvent* playing = playOnTrack(lost);
    std::filesystem::remove(folder.file("lost.wav"));
    select({});
    EXPECT_EQ(command("Remove Missing Files", true), PPoolView::enabled);
    EXPECT_EQ(command("Remove Missing Files", false), PPoolView::enabled);
    EXPECT_EQ(pool->countMedia(), 1);
    EXPECT_EQ(playing->getParent(), nullptr);
    EXPECT_EQ(command("Remove Missing Files", true), PPoolView::disabled);
}

TEST_F(PoolMediaOperationsTest, RemoveUnusedMediaAsksTrashOrRemove) {
    PAudioClip* loose = addClip("loose.wav");
    select({});
    interaction.buttons = { 3 };
    EXPECT_EQ(command("Remove Unused Media", false), PPoolView::disabled);
    EXPECT_EQ(interaction.texts.back(), PPoolView::unusedQuestion);
    EXPECT_EQ(pool->getFolderOf(loose), pool->getAudioFolder()) << "Cancel";
    interaction.buttons = { 2 };
    EXPECT_EQ(command("Remove Unused Media", false), PPoolView::enabled);
    EXPECT_EQ(pool->getTree()->findEntryForObject(loose), nullptr);
    EXPECT_TRUE(std::filesystem::exists(folder.file("loose.wav")));
}

// The open window's viewer reaches down past every row of the tree, the trash's among them.
::testing::AssertionResult showsEveryRow(PPoolView* view, PPool* pool) {
    GTreeViewer* viewer = view->getTreeViewer();
    const int rows = viewer->getRowCount();
    const int shown = viewer->getFrame().getHeight() / GTreeViewerBase::rowHeight;
    if (shown < rows) return ::testing::AssertionFailure() << shown << " rows shown of " << rows;
    const GTreeRow trash = viewer->rowOf(pool->getTrashFolder());
    if (trash.number < 0 || trash.number >= shown)
        return ::testing::AssertionFailure() << "the trash is row " << trash.number << " of " << shown;
    return ::testing::AssertionSuccess();
}

// Each import into the open window: its media are shown at once, and the trash stays in view.
TEST_F(PoolMediaOperationsTest, EveryImportShowsInTheOpenWindowAtOnceWithTheTrashStillInView) {
    PPoolView* view = openView();
    window->show();
    pump();
    ASSERT_TRUE(showsEveryRow(view, pool));
    for (const char* round : { "first", "second" }) {
        SCOPED_TRACE(round);
        // What an import adds: media without a folder of their own, into the audio folder.
        for (int index = 0; index < 12; ++index) addClip(std::string(round) + std::to_string(index) + ".wav");
        pump();
        EXPECT_TRUE(showsEveryRow(view, pool));
    }
}

// Trash Unused Media from the window: the unused clip lies in the trash, shown there,
// and Empty Trash, enabled now, takes it out of the pool.
TEST_F(PoolMediaOperationsTest, TrashUnusedMediaFillsTheTrashThatEmptyTrashEmpties) {
    PAudioClip* loose = addClip("loose.wav");
    PAudioClip* used = addClip("used.wav");
    playOnTrack(used);
    PPoolView* view = openView();
    window->show();
    pump();
    select({});
    EXPECT_EQ(command("Empty Trash", true), PPoolView::disabled);
    interaction.buttons = { 1 };
    EXPECT_EQ(command("Remove Unused Media", false), PPoolView::enabled);
    EXPECT_TRUE(pool->isInTrash(loose));
    EXPECT_FALSE(pool->isInTrash(used));
    pool->getTree()->setExpanded(pool->getTrashFolder(), true);
    pump();
    const GTreeRow row = view->getTreeViewer()->rowOf(pool->getTree()->findEntryForObject(loose));
    EXPECT_EQ(row.number, view->getTreeViewer()->rowOf(pool->getTrashFolder()).number + 1);

    EXPECT_EQ(command("Empty Trash", true), PPoolView::enabled);
    interaction.buttons = { 2 };
    EXPECT_EQ(command("Empty Trash", false), PPoolView::enabled);
    EXPECT_EQ(pool->getTree()->findEntryForObject(loose), nullptr);
    EXPECT_NE(pool->getTree()->findEntryForObject(used), nullptr);
    EXPECT_TRUE(std::filesystem::exists(folder.file("loose.wav")));
    EXPECT_EQ(command("Empty Trash", true), PPoolView::disabled);
}

// ---- Versions and renaming --------------------------------------------------------------------

TEST_F(PoolMediaOperationsTest, ANewVersionTakesTheNextNumber) {
    PAudioClip* v0 = addClip("Vox.wav");
    PAudioClip* v1 = addClip("Vox.wav");
    PAudioClip* v2 = addClip("Vox.wav");
    pool->assignVersion(v1);
    pool->assignVersion(v2);
    ASSERT_EQ(v0->getVersion(), 0);
    ASSERT_EQ(v1->getVersion(), 1);
    ASSERT_EQ(v2->getVersion(), 2);
    GTreeEntry* takes = pool->getTree()->addFolder(pool->getAudioFolder(), "Takes");
    pool->getTree()->moveEntry(pool->getTree()->findEntryForObject(v1), takes);
    select({ v1 });
    EXPECT_EQ(command("New Version", true), PPoolView::enabled);
    EXPECT_EQ(command("New Version", false), PPoolView::enabled);
    ASSERT_EQ(pool->countMedia(), 4);
    PMediaDescriptor* made = nullptr;
    for (PMediaDescriptor* medium : pool->collectMedia())
        if (medium != v0 && medium != v1 && medium != v2) made = medium;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getVersion(), 3);
    EXPECT_EQ(made->getNameText(), "Vox (4)");
    EXPECT_EQ(pool->getTree()->findEntryForObject(made)->getParent(), takes) << "beside the version it was made from";
    EXPECT_EQ(made->getRoot(), root.get());

    std::filesystem::remove(folder.file("Vox.wav"));
    v1->updateMediaStatus();
    EXPECT_EQ(command("New Version", true), PPoolView::disabled) << "the file is missing";
}

TEST_F(PoolMediaOperationsTest, RenumberingClosesTheGaps) {
    PAudioClip* a = addClip("Gtr.wav");
    PAudioClip* b = addClip("Gtr.wav");
    PAudioClip* c = addClip("Gtr.wav");
    b->setVersion(2);
    c->setVersion(5);
    pool->renumberVersions();
    EXPECT_EQ(a->getVersion(), 0);
    EXPECT_EQ(b->getVersion(), 1);
    EXPECT_EQ(c->getVersion(), 2);
    EXPECT_EQ(c->getNameText(), "Gtr (3)");
}

TEST_F(PoolMediaOperationsTest, RenamingAFileMovesEveryOpenPoolAlong) {
    PAudioClip* take = addClip("Take 1.wav");
    FSharedHolder<PPool> library(new PPool(projectFolder.get()));
    PAudioClip* inLibrary = addClip("Take 1.wav", nullptr, library.get());
    project.addLibrary(library.get());
    EXPECT_TRUE(pool->renameMediaFile(take, "Vocal", true));
    EXPECT_TRUE(std::filesystem::exists(folder.file("Vocal.wav")));
    EXPECT_FALSE(std::filesystem::exists(folder.file("Take 1.wav")));
    EXPECT_EQ(take->getNameText(), "Vocal");
    EXPECT_EQ(inLibrary->getFile(0)->getNameText(), "Vocal.wav");
    EXPECT_TRUE(inLibrary->getFile(0)->isEqual(take->getFile(0)));
    EXPECT_NE(inLibrary->getFile(0), take->getFile(0)) << "each descriptor keeps a path of its own";
    EXPECT_TRUE(pool->isModified());
    EXPECT_EQ(device->released, 1);
    EXPECT_EQ(device->reacquired, 1);
    project.removeLibrary(library.get());
}

TEST_F(PoolMediaOperationsTest, RenamingRefusals) {
    PAudioClip* take = addClip("Take 1.wav");
    addClip("Vocal.wav");
    PAudioClip* bare = addClip("Noext");
    struct Case {
        const char* name;
        bool interactive;
        const char* message;
    };
    const Case cases[] = {
        { "Vocal", true, "Vocal.wav already exists!" },
        { "../x", true, nullptr },
        { "sub/x", true, nullptr },
        { "back\\slash", true, nullptr },
        { "..", true, nullptr },
        { ".", true, nullptr },
        { "", true, nullptr },
        { "Vocal", false, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        interaction.texts.clear();
        EXPECT_FALSE(pool->renameMediaFile(take, c.name, c.interactive));
        EXPECT_TRUE(std::filesystem::exists(folder.file("Take 1.wav")));
        const std::vector<std::string> shown =
            c.message ? std::vector<std::string> { c.message } : std::vector<std::string> {};
        EXPECT_EQ(interaction.texts, shown);
    }
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder.getPath()).parent_path() / "x.wav"));
    EXPECT_EQ(device->released, device->reacquired);

    EXPECT_TRUE(pool->renameMediaFile(bare, "Plain", false));
    EXPECT_TRUE(std::filesystem::exists(folder.file("Plain"))) << "no extension is added";

    pool->moveToTrash(take);
    EXPECT_FALSE(pool->renameMediaFile(take, "Other", true)) << "in the trash";
    pool->restoreFromTrash(take);
    std::filesystem::remove(folder.file("Take 1.wav"));
    interaction.buttons = { 2 };
    EXPECT_FALSE(pool->renameMediaFile(take, "Other", true));
    EXPECT_EQ(interaction.texts.back(), PPool::fileMissingText);
}

}  // namespace

// ---- Processes -------------------------------------------------------------------------------

namespace {

// The audio functions as the pool reaches them: each range it is asked to
// process gets a reversible target, and every call is noted.
class RecordingProcesses : public PPoolClipProcessing {
public:
    static constexpr int done { 1 };
    static constexpr int refused { -1 };
    struct Call {
        PMediaDescriptor* clip;
        std::int64_t start;
        std::int64_t length;
        bool query;
        bool withoutDialog;
    };
    int processClip(PMediaDescriptor* clip, GAction* action, std::int64_t start, std::int64_t length, bool query,
                    bool withoutDialog) override {
        calls.push_back({ clip, start, length, query, withoutDialog });
        if (query) return answer;
        if (calls.size() == failAtCall) return refused;
        action->setTitle("Normalize");
        action->setTarget(&target);
        return done;
    }
    std::vector<Call> calls;
    int answer { done };
    std::size_t failAtCall { 0 };
    ActionJournal journal;
    RecordingTarget target { "normalize", &journal };
};

// Regions of clips as the audio library would answer for them: ranges kept per region object.
class RangeRegions : public PPoolRegions {
public:
    struct Range {
        PMediaDescriptor* clip;
        std::int64_t start;
        std::int64_t length;
    };
    bool holdsRegions(PMediaDescriptor*) override { return false; }
    bool listRegions(PMediaDescriptor*, std::vector<MEvent*>&) override { return false; }
    CmObject* makeRegion(PMediaDescriptor*, MEvent*) override { return nullptr; }
    PMediaDescriptor* getClipOf(CmObject* object) override {
        return ranges.count(object) ? ranges[object].clip : nullptr;
    }
    MEvent* getRegionOf(CmObject*) override { return nullptr; }
    bool getRange(CmObject* object, std::int64_t& start, std::int64_t& length) override {
        if (!ranges.count(object)) return false;
        start = ranges[object].start;
        length = ranges[object].length;
        return true;
    }
    double getOriginTime(CmObject*) override { return -1.0; }
    std::map<CmObject*, Range> ranges;
};

class PoolProcessCommandsTest : public PoolMediaOperationsTest {
protected:
    void SetUp() override {
        PoolMediaOperationsTest::SetUp();
        formerRegions = PPoolRegions::install(&regions);
        formerFunctions = PPoolClipProcessing::install(&processes);
    }
    void TearDown() override {
        PPoolClipProcessing::install(formerFunctions);
        PPoolRegions::install(formerRegions);
        PoolMediaOperationsTest::TearDown();
    }
    // A region object of the clip, shown as an entry of its own in the pool's tree.
    CmObject* addRegion(PAudioClip* clip, std::int64_t start, std::int64_t length) {
        regionObjects.emplace_back(new PRegionClip);
        CmObject* region = regionObjects.back().get();
        regions.ranges[region] = { clip, start, length };
        region->retain();  // the entry takes over a reference
        pool->getTree()->addEntry(pool->getTree()->findEntryForObject(clip), region, "Region");
        return region;
    }
    int process(bool query) {
        FSharedHolder<GAction> action(new GAction("Process", "Normalize"));
        FMessage message(query ? GAction::canPerformMessage : GAction::submitMessage);
        message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
        return openView()->handleMessage(&message);
    }

    RecordingProcesses processes;
    RangeRegions regions;
    std::vector<FSharedHolder<CmObject>> regionObjects;
    PPoolRegions* formerRegions { nullptr };
    PPoolClipProcessing* formerFunctions { nullptr };
};

}  // namespace

TEST_F(PoolProcessCommandsTest, TheFirstSelectedClipAnswersForTheWholeClip) {
    PAudioClip* clip = addClip("one.wav");
    clip->frames = 1000;
    openView();
    EXPECT_EQ(process(true), PPoolView::notMine) << "nothing selected";
    select({ clip });
    processes.answer = -1;
    EXPECT_EQ(process(true), -1);
    ASSERT_EQ(processes.calls.size(), 1u);
    EXPECT_EQ(processes.calls[0].start, 0);
    EXPECT_EQ(processes.calls[0].length, 1000);
    EXPECT_TRUE(processes.calls[0].query);
}

TEST_F(PoolProcessCommandsTest, OverlappingRangesAreSkippedAfterTheQuestion) {
    PAudioClip* first = addClip("first.wav");
    PAudioClip* second = addClip("second.wav");
    first->frames = 1000;
    second->frames = 500;
    CmObject* inside = addRegion(first, 100, 50);
    CmObject* touching = addRegion(second, 500, 10);  // starts where the whole clip ends
    select({ first, inside, second, touching });
    interaction.buttons = { 1 };  // Cancel
    EXPECT_EQ(process(false), PPoolView::disabled);
    EXPECT_TRUE(processes.calls.empty());
    EXPECT_EQ(interaction.texts, std::vector<std::string> { PPoolView::overlappingRegionsQuestion });

    interaction.buttons = { 2 };  // Skip Doubles
    EXPECT_EQ(process(false), PPoolView::enabled);
    ASSERT_EQ(processes.calls.size(), 2u);
    EXPECT_EQ(processes.calls[0].clip, first);
    EXPECT_FALSE(processes.calls[0].withoutDialog);
    EXPECT_EQ(processes.calls[1].clip, second);
    EXPECT_TRUE(processes.calls[1].withoutDialog) << "later ranges ask no dialog again";
    EXPECT_EQ(processes.journal, (ActionJournal { "do normalize", "do normalize" }));
    ASSERT_NE(history()->peekUndo(), nullptr);
    EXPECT_EQ(history()->peekUndo()->getTitle(), "Normalize");
    history()->undo();
    EXPECT_EQ(processes.journal.size(), 4u) << "one undo takes back both ranges";
}

TEST_F(PoolProcessCommandsTest, ARefusedRangeStopsButKeepsWhatWasDone) {
    PAudioClip* first = addClip("first.wav");
    PAudioClip* second = addClip("second.wav");
    PAudioClip* third = addClip("third.wav");
    for (PAudioClip* clip : { first, second, third }) clip->frames = 100;
    select({ first, second, third });
    processes.failAtCall = 2;
    EXPECT_EQ(process(false), PPoolView::enabled);
    EXPECT_EQ(processes.calls.size(), 2u);
    EXPECT_EQ(processes.journal, ActionJournal { "do normalize" });
}

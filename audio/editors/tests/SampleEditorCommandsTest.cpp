// The sample editor's commands: edits of the audio checked against sox's own
// trim, concatenation and pad of the same file, undo, the shared-material
// question, regions from hitpoints, bounces and zooms, the menu bar with its
// keys, the arrow keys, insertion into the project and the process history.

#include "audio/MAudioEvent.h"
#include "audio/MHitPointEvent.h"
#include "audio/MRegionMarker.h"
#include "audio/PAudioClip.h"
#include "audio/editors/PAudioProcessPreferences.h"
#include "audio/editors/PBounceFunctions.h"
#include "audio/editors/PEditHistoryPanel.h"
#include "audio/editors/sample/PFrameValue.h"
#include "audio/editors/sample/PRegionListDef.h"
#include "audio/editors/sample/PSelectionEdit.h"
#include "audio/editors/tests/SampleEditorFixture.h"
#include "audiofile/AudioCluster.h"
#include "collect/FMessage.h"
#include "engine/MAccessor.h"
#include "engine/MRoot.h"
#include "engine/MTransferMatrix.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GCommand.h"
#include "graphed/GCommandManager.h"
#include "graphed/GContextMenu.h"
#include "gui/application/UController.h"
#include "gui/application/UKeyCode.h"
#include "gui/dragdrop/UClipboard.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuBar.h"
#include "gui/menus/UMenuItem.h"
#include "gui/windows/UDesktop.h"
#include "media/PMediaInsertion.h"
#include "media/PPool.h"
#include "testsupport/RunCommand.h"
#include "timeedit/PTimeEditor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

namespace {

class SampleEditorCommandsTest : public SampleEditorTest {
protected:
    void SetUp() override {
        SampleEditorTest::SetUp();
        PAudioProcessPreferences::setNewVersionMode(PAudioProcessPreferences::askMode);
        if (UClipboard* clipboard = UClipboard::getInstance()) clipboard->removeAll();
    }
    void TearDown() override {
        PSampleViewer::setFreeSpaceProbe(nullptr);
        if (UClipboard* clipboard = UClipboard::getInstance()) clipboard->removeAll();
        SampleEditorTest::TearDown();
    }
    std::string source() const { return file("project/Audio/noise.wav"); }
    PAudioClip* noiseClip() { return poolClip("noise.wav", "-r 44100 -b 16 -c 1", "synth 0.25 whitenoise"); }
    // The frames sox writes for the effects on the source, or the files joined.
    std::vector<std::int16_t> sox(const std::string& arguments) {
        testsupport::runCommand("sox " + arguments + " 2>/dev/null");
        return soxSamples(file("reference.wav"));
    }
    std::vector<std::int16_t> framesOf(PAudioClip* clip) { return clusterFrames(clip->getAudioCluster()); }
    void undo() {
        root->getHistory()->undo();
        settle();
    }
    // An edit keeps the clip busy until its waveform caught up; the next edit waits for that.
    int run(PSampleEditor* window, const char* category, const char* name) {
        const int answer = window->sendAction(category, name);
        settle();
        for (int tries = 0; tries < 500 && window->getClip()->hasMediaFlag(PMediaDescriptor::beingEditedFlag);
             ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            settle();
        }
        return answer;
    }
};

TEST_F(SampleEditorCommandsTest, WithoutSelectionCopyTakesTheWholeClipAndPasteGoesBeforeTheLastFrame) {
    PAudioClip* clip = noiseClip();
    PSampleEditor* window = clip ? openClip(clip) : nullptr;
    ASSERT_NE(window, nullptr);
    window->getViewer()->setRange(-1, 0, true);
    const std::int64_t frames = clip->getFrameCount();
    EXPECT_EQ(window->queryAction("Edit", "Copy"), 1);
    for (const char* name : { "Cut", "Delete", "Insert Silence" })
        EXPECT_EQ(window->queryAction("Edit", name), -1) << name;
    EXPECT_EQ(window->queryAction("Edit", "Paste"), -1) << "nothing to paste yet";
    EXPECT_EQ(run(window, "Edit", "Copy"), 1);
    EXPECT_EQ(window->queryAction("Edit", "Paste"), 1);
    EXPECT_EQ(run(window, "Edit", "Paste"), 1);
    EXPECT_EQ(clip->getFrameCount(), 2 * frames);
    const std::string last = std::to_string(frames - 1);
    EXPECT_EQ(framesOf(clip), sox("'" + source() + "' " + file("a.wav") + " trim 0s " + last + "s && sox '" + source() +
                                  "' " + file("b.wav") + " trim " + last + "s && sox " + file("a.wav") + " '" +
                                  source() + "' " + file("b.wav") + " " + file("reference.wav")));
    undo();
    EXPECT_EQ(clip->getFrameCount(), frames);
    EXPECT_EQ(framesOf(clip), soxSamples(source()));
    close(window);
}

TEST_F(SampleEditorCommandsTest, CutPasteAndSilenceEqualSoxAndUndoRestores) {
    PAudioClip* clip = noiseClip();
    PSampleEditor* window = clip ? openClip(clip) : nullptr;
    ASSERT_NE(window, nullptr);
    PSampleViewer* viewer = window->getViewer();
    const std::vector<std::int16_t> original = framesOf(clip);
    const int steps = undoSteps();

    viewer->setRange(1000, 500, true);
    EXPECT_EQ(run(window, "Edit", "Cut"), 1);
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(window->getSelectionEdit()->getEndValue()->getMaxFrame(), clip->getFrameCount())
        << "a shorter clip lowers the selection fields' maximum";
    EXPECT_EQ(framesOf(clip),
              sox("'" + source() + "' " + file("a.wav") + " trim 0s 1000s && sox '" + source() + "' " + file("b.wav") +
                  " trim 1500s && sox " + file("a.wav") + " " + file("b.wav") + " " + file("reference.wav")));
    viewer->setRange(3000, 1, true);
    EXPECT_EQ(run(window, "Edit", "Paste"), 1) << "one frame selected: inserted there";
    const std::vector<std::int16_t> afterPaste = framesOf(clip);
    ASSERT_EQ(afterPaste.size(), original.size());
    EXPECT_EQ(std::vector<std::int16_t>(afterPaste.begin() + 3000, afterPaste.begin() + 3500),
              std::vector<std::int16_t>(original.begin() + 1000, original.begin() + 1500));
    undo();
    undo();
    EXPECT_EQ(framesOf(clip), original);

    viewer->setRange(1000, 300, true);
    EXPECT_EQ(run(window, "Edit", "Insert Silence"), 1);
    EXPECT_EQ(framesOf(clip), sox("'" + source() + "' " + file("reference.wav") + " pad 300s@1000s"));
    undo();
    EXPECT_EQ(framesOf(clip), original);
    close(window);
}

TEST_F(SampleEditorCommandsTest, PasteRefusesAudioOfAnotherRate) {
    PAudioClip* other = poolClip("other.wav", "-r 48000 -b 16 -c 1", "synth 0.1 sine 300");
    PAudioClip* clip = noiseClip();
    ASSERT_TRUE(other && clip);
    ASSERT_TRUE(other->copyRangeToClipboard(0, 1000));
    PSampleEditor* window = openClip(clip);
    ASSERT_NE(window, nullptr);
    window->getViewer()->setRange(100, 0, true);
    EXPECT_EQ(window->queryAction("Edit", "Paste"), -1);
    EXPECT_EQ(run(window, "Edit", "Paste"), -1);
    close(window);
}

TEST_F(SampleEditorCommandsTest, SharedClipAsksAndNewVersionSparesTheOtherEvent) {
    PAudioClip* clip = noiseClip();
    ASSERT_NE(clip, nullptr);
    MAudioTrackFolder* track = addAudioTrack("Audio 1");
    MAudioEvent* edited = addAudioEvent(track, clip, 1.0);
    MAudioEvent* other = addAudioEvent(track, clip, 3.0);
    PSampleEditor* window = openEvent(edited);
    ASSERT_NE(window, nullptr);
    const std::vector<std::int16_t> original = framesOf(clip);
    window->getViewer()->setRange(100, 400, true);
    const int steps = undoSteps();

    user.buttons.push_back(3);
    EXPECT_EQ(run(window, "Edit", "Delete"), -1);
    ASSERT_FALSE(user.texts.empty());
    EXPECT_EQ(user.texts.back().rfind("The project contains events that use\nthe same audio material", 0), 0u);
    EXPECT_EQ(undoSteps(), steps) << "\"Cancel\" records nothing";
    EXPECT_EQ(framesOf(clip), original);

    user.buttons.push_back(2);
    EXPECT_EQ(run(window, "Edit", "Delete"), 1);
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_NE(edited->getClip(), clip) << "the editor's event plays a version of its own";
    EXPECT_EQ(other->getClip(), clip);
    EXPECT_EQ(framesOf(other->getClip()), original);
    EXPECT_EQ(edited->getClip()->getFrameCount(), clip->getFrameCount() - 400);
    undo();
    EXPECT_EQ(edited->getClip(), clip);
    close(window);
}

TEST_F(SampleEditorCommandsTest, HitpointsMakeRegionsAndTheOldHandMadeOnesGo) {
    PAudioClip* clip = poolClip("long.wav", "-r 44100 -b 16 -c 1", "synth 1 sine 200");
    PSampleEditor* window = clip ? openClip(clip) : nullptr;
    ASSERT_NE(window, nullptr);
    {
        FSharedHolder<MAccessor> accessor(clip->createAccessor(MAccessor::writeMode));
        for (double at : { 10000.0, 10100.0 }) {
            auto* hit = new MHitPointEvent(at, 100);
            hit->setLength(1);
            accessor->insert(hit);
        }
        auto* handMade = new MRegionMarker("Mine");
        handMade->setStart(20000);
        handMade->setLength(10);
        accessor->insert(handMade);
    }
    settle();
    window->getViewer()->setRange(-1, 0, true);
    EXPECT_EQ(window->queryAction("Audio", "Create Regions"), 1);
    EXPECT_EQ(run(window, "Audio", "Create Regions"), 1);
    std::vector<MRegionMarker*> regions = PRegionListDef::regionsOf(clip);
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_STREQ(regions[0]->getName()->getChars(), "Region 1");
    EXPECT_DOUBLE_EQ(regions[0]->getStart(), 0.0);
    EXPECT_DOUBLE_EQ(regions[0]->getLength(), 10000.0);
    EXPECT_EQ(run(window, "Audio", "Create Regions"), 1);
    EXPECT_EQ(PRegionListDef::regionsOf(clip).size(), 2u) << "made regions stay when they are made again";
    close(window);
}

TEST_F(SampleEditorCommandsTest, BounceToAFileEqualsSoxTrimAndAFullDiskMakesNoClip) {
    PAudioClip* clip = noiseClip();
    PSampleEditor* window = clip ? openClip(clip) : nullptr;
    ASSERT_NE(window, nullptr);
    const int media = static_cast<int>(pool->collectMedia().size());
    window->getViewer()->setRange(2000, 3000, true);

    PSampleViewer::setFreeSpaceProbe([](FPath*, std::int64_t& bytes) {
        bytes = 4096;
        return true;
    });
    user.buttons.push_back(2);
    EXPECT_EQ(run(window, "Audio", "Bounce"), -1);
    EXPECT_EQ(user.texts.back(), PBounceFunctions::noSpaceText);
    EXPECT_EQ(static_cast<int>(pool->collectMedia().size()), media);

    PSampleViewer::setFreeSpaceProbe(nullptr);
    user.buttons.push_back(2);
    EXPECT_EQ(run(window, "Audio", "Bounce"), 1);
    const std::vector<PMediaDescriptor*> after = pool->collectMedia();
    ASSERT_EQ(static_cast<int>(after.size()), media + 1);
    auto* bounced = dynamic_cast<PAudioClip*>(after.back());
    ASSERT_NE(bounced, nullptr);
    EXPECT_EQ(framesOf(bounced), sox("'" + source() + "' " + file("reference.wav") + " trim 2000s 3000s"));
    for (PSampleEditor* opened : { window })
        if (opened) close(opened);
}

// A bounce of more than a million frames to a file shows "Copying " and the clip's name; Abort
// stops it inside the file and leaves neither a clip nor a file. A shorter one shows nothing.
TEST_F(SampleEditorCommandsTest, ALongBounceShowsItsCopyingAndAbortLeavesNoFile) {
    PAudioClip* clip = poolClip("long.wav", "-r 44100 -b 16 -c 1", "synth 25 sine 300");
    PSampleEditor* window = clip ? openClip(clip) : nullptr;
    ASSERT_NE(window, nullptr);
    ASSERT_GT(clip->getFrameCount(), PSampleViewer::progressFrames);
    const int media = static_cast<int>(pool->collectMedia().size());
    const auto audioFiles = [&] {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(file("project/Audio")))
            count += entry.is_regular_file();
        return count;
    };
    const int files = audioFiles();

    window->getViewer()->setRange(0, PSampleViewer::progressFrames, true);
    user.buttons.push_back(2);
    EXPECT_EQ(run(window, "Audio", "Bounce"), 1);
    EXPECT_TRUE(user.progressTitles.empty()) << "a million frames show no progress";

    window->getViewer()->setRange(0, clip->getFrameCount(), true);
    user.buttons.push_back(2);
    user.abortAtStep = 50;
    EXPECT_EQ(run(window, "Audio", "Bounce"), -1);
    ASSERT_EQ(user.progressTitles.size(), 1U);
    EXPECT_EQ(user.progressTitles.back(), std::string(PSampleViewer::copyingTitle) + clip->getNameText().getChars());
    EXPECT_TRUE(user.progressAbortable);
    EXPECT_GE(user.progressSteps, 50) << "aborted inside the file";
    EXPECT_LT(user.progressSteps, 100);
    EXPECT_FALSE(user.progressOpen);
    EXPECT_EQ(static_cast<int>(pool->collectMedia().size()), media + 1) << "only the first bounce's clip";
    EXPECT_EQ(audioFiles(), files + 1) << "no part of the aborted file";
    close(window);
}

TEST_F(SampleEditorCommandsTest, ZoomToSelectionNeedsTenFrames) {
    PAudioClip* clip = noiseClip();
    PSampleEditor* window = clip ? openClip(clip) : nullptr;
    ASSERT_NE(window, nullptr);
    window->getViewer()->setRange(100, 9, true);
    EXPECT_EQ(window->queryAction("Edit", "Zoom to Selection"), -1);
    window->getViewer()->setRange(100, 10, true);
    EXPECT_EQ(window->queryAction("Edit", "Zoom to Selection"), 1);
    EXPECT_EQ(window->queryAction("Edit", "Zoom Full"), 1);
    EXPECT_EQ(window->queryAction("Process Plugin", "Anything"), 1) << "offline plug-ins are offered";
    EXPECT_EQ(window->queryAction("Process Plugin", "Direct X/Reverb"), -1) << "a foreign platform's plug-in";
    close(window);
}

TEST_F(SampleEditorCommandsTest, ElementsMenuShowsTheSwitchesAndItsItemsToggleThem) {
    PAudioClip* clip = noiseClip();
    PSampleEditor* window = clip ? openClip(clip) : nullptr;
    ASSERT_NE(window, nullptr);
    FSharedHolder<GContextMenu> menu(new GContextMenu("Context", window));
    window->addElementsMenu(menu.get());
    UMenu* elements = nullptr;
    for (int index = 0; index < menu->getMenu()->getItemCount(); ++index)
        if (UMenu* sub = menu->getMenu()->getItemAt(index)->getSubMenu()) elements = sub;
    ASSERT_NE(elements, nullptr);
    EXPECT_EQ(elements->findItemByText("Audio Event"), nullptr) << "a clip's editor has no event";
    for (const char* text : { "Regions", "Info Line", "Level Scale", "Zero Axis", "Half Level Axis" })
        EXPECT_NE(elements->findItemByText(text), nullptr) << text;
    const bool zeroAxis = window->getViewer()->getViewFlags() & PSampleViewer::zeroAxisFlag;
    FMessage item(1002);
    item.addIntAttribute("Tag", PSampleEditor::zeroAxisItem);
    EXPECT_EQ(window->handleMessage(&item), 1);
    EXPECT_NE(static_cast<bool>(window->getViewer()->getViewFlags() & PSampleViewer::zeroAxisFlag), zeroAxis);
    close(window);
}

// A project window as far as insertion goes: it answers for the project's
// root and keeps what the "Edit"/"Insert" actions bring.
class SampleInsertReceiver : public PTimeEditor {
public:
    explicit SampleInsertReceiver(MRoot* root) : PTimeEditor(URect(0, 0, 400, 300), 0), root(root) { }
    int handleMessage(FMessage* message) override {
        if (message->isNamed(UDesktop::modelCompareMessage))
            return message->getObjectAttribute(UDesktop::modelAttribute) == root ? 1 : 0;
        auto* action = dynamic_cast<GAction*>(message->getObjectAttribute(GAction::actionAttribute));
        if (!message->isId(GAction::submitMessage) || !action || !(action->getName() == "Insert"))
            return PTimeEditor::handleMessage(message);
        if (auto* list = dynamic_cast<MTransferMatrix*>(action->getObjectAttribute("Transfer")))
            for (const MTransferMatrix::Entry& entry : list->getEntries()) inserted.push_back(entry.object);
        return 1;
    }
    MRoot* root { nullptr };
    std::vector<CmObject*> inserted;
};

UMenuItem* findItem(UMenu* menu, const char* text) {
    for (int index = 0; menu && index < menu->getItemCount(); ++index) {
        UMenuItem* item = menu->getItemAt(index);
        if (std::strcmp(item->getText().getChars(), text) == 0) return item;
        if (UMenuItem* inner = findItem(item->getSubMenu(), text)) return inner;
    }
    return nullptr;
}

UMenuItem* findItem(UMenuBar* bar, const char* text) {
    for (int index = 0; bar && index < bar->getMenuCount(); ++index)
        if (UMenuItem* item = findItem(bar->getMenuAt(index), text)) return item;
    return nullptr;
}

TEST_F(SampleEditorCommandsTest, TheWindowCarriesItsMenuBarWithTheCommandsKeys) {
    GCommandManager* table = GCommandManager::getGlobal();
    ASSERT_NE(table, nullptr);
    table->addCommand("Edit", "Cut", UKeyCode('x', 0, UKeyCode::controlModifier));
    PAudioClip* clip = noiseClip();
    ASSERT_NE(clip, nullptr);
    MAudioTrackFolder* track = addAudioTrack("Audio 1");
    MAudioEvent* event = addAudioEvent(track, clip, 1.0, 4000, 2000);
    struct Case {
        bool ofEvent;
        bool hasEventItems;
    };
    for (const Case& each : { Case { false, false }, Case { true, true } }) {
        SCOPED_TRACE(each.ofEvent ? "event" : "clip");
        PSampleEditor* window = each.ofEvent ? openEvent(event) : openClip(clip);
        ASSERT_NE(window, nullptr);
        UMenuBar* bar = window->getMenuBar();
        ASSERT_NE(bar, nullptr) << "a top-level editor has a menu bar of its own";
        ASSERT_GE(bar->getMenuCount(), 3);
        EXPECT_STREQ(bar->getMenuAt(1)->getTitle().getChars(), "Process");
        EXPECT_STREQ(bar->getMenuAt(2)->getTitle().getChars(), "Analyze");
        UMenuItem* cut = findItem(bar, "Cut");
        ASSERT_NE(cut, nullptr);
        EXPECT_EQ(cut->getTarget(), static_cast<CmObject*>(table->findCommand("Edit", "Cut")));
        EXPECT_EQ(cut->getKey().getPackedValue(), UKeyCode('X', 0, UKeyCode::controlModifier).getPackedValue())
            << "the item shows the command's key";
        for (const char* title : { "Offline Process History", "Create Region(s)", "Bounce Selection", "Zoom Full" })
            EXPECT_NE(findItem(bar, title), nullptr) << title;
        EXPECT_EQ(findItem(bar, "Select Event") != nullptr, each.hasEventItems);
        EXPECT_EQ(findItem(bar, "Zoom to Event") != nullptr, each.hasEventItems);
        if (!each.ofEvent) {
            window->select();
            settle();
            window->getViewer()->setRange(100, 400, true);
            const std::int64_t frames = clip->getFrameCount();
            EXPECT_TRUE(UController::get()->routeKeyDown(UKeyCode('x', 0, UKeyCode::controlModifier)));
            settle();
            EXPECT_EQ(clip->getFrameCount(), frames - 400) << "the key of the menu's item cuts";
        }
        close(window);
    }
}

TEST_F(SampleEditorCommandsTest, ArrowKeysBringTheSelectionsEndsToTheMiddle) {
    PAudioClip* clip = noiseClip();
    PSampleEditor* window = clip ? openClip(clip) : nullptr;
    ASSERT_NE(window, nullptr);
    PSampleViewer* viewer = window->getViewer();
    auto visible = [&] {
        TTime from;
        TTime to;
        window->getVisibleRange(from, to);
        return std::make_pair(from.getValueIn(viewer->getSampleDomain()), to.getValueIn(viewer->getSampleDomain()));
    };
    struct Case {
        std::int64_t start;
        std::int64_t count;  // -1: no selection
        std::uint8_t code;
        std::uint8_t modifiers;
        double first;  // the view's first frame after the key; -1: as before
    };
    const Case cases[] = {
        { 5000, 500, UKeyCode::codeRight, 0, 5000 }, { 5000, 500, UKeyCode::codeLeft, 0, 4500 },
        { 100, 10, UKeyCode::codeLeft, 0, 0 },       { 5000, -1, UKeyCode::codeRight, 0, -1 },
        { 5000, 500, UKeyCode::codeUp, 0, -1 },      { 5000, 500, UKeyCode::codeRight, UKeyCode::controlModifier, -1 },
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(testing::Message() << each.start << "+" << each.count << " key " << int(each.code));
        showFrames(window, 1000, 2000);
        if (each.count < 0)
            viewer->setRange(-1, 0, true);
        else
            viewer->setRange(each.start, each.count, true);
        settle();
        const auto before = visible();
        window->keyDown(UKeyCode(0, each.code, each.modifiers));
        settle();
        const auto after = visible();
        EXPECT_NEAR(after.second - after.first, before.second - before.first, 1.0) << "the visible duration stays";
        EXPECT_NEAR(after.first, each.first < 0 ? before.first : each.first, 1.0);
    }
    // As the keyboard delivers it: the waveform view holds the focus.
    window->select();
    UController::get()->focusView(viewer);
    showFrames(window, 1000, 2000);
    viewer->setRange(5000, 500, true);
    settle();
    UController::get()->routeKeyDown(UKeyCode(0, UKeyCode::codeRight, 0));
    settle();
    EXPECT_NEAR(visible().first, 5000, 1.0) << "the focused view passes the arrow on";
    close(window);
}

TEST_F(SampleEditorCommandsTest, AClipsEditorInsertsItsClipIntoTheProject) {
    PAudioClip* clip = noiseClip();
    ASSERT_NE(clip, nullptr);
    MAudioTrackFolder* track = addAudioTrack("Audio 1");
    MAudioEvent* event = addAudioEvent(track, clip, 1.0);
    auto* project = new SampleInsertReceiver(root.get());
    PSampleEditor* window = openClip(clip);
    ASSERT_NE(window, nullptr);
    for (const char* name : { PMediaInsertion::atCursorCommand, PMediaInsertion::atOriginCommand })
        EXPECT_EQ(window->queryAction("Media", name), 1) << name;
    EXPECT_EQ(window->queryAction("Media", "Find"), 0) << "other media commands are left to others";
    EXPECT_EQ(window->sendAction("Media", PMediaInsertion::atOriginCommand), 1);
    EXPECT_EQ(project->inserted, (std::vector<CmObject*> { clip }));
    close(window);
    PSampleEditor* ofEvent = openEvent(event);
    ASSERT_NE(ofEvent, nullptr);
    EXPECT_EQ(ofEvent->queryAction("Media", PMediaInsertion::atCursorCommand), 0) << "an event's clip is there already";
    close(ofEvent);
    project->destroy();
    settle();
}

TEST_F(SampleEditorCommandsTest, ZoomToEventShowsTheEventsStretch) {
    PAudioClip* clip = noiseClip();
    ASSERT_NE(clip, nullptr);
    PSampleEditor* ofClip = openClip(clip);
    ASSERT_NE(ofClip, nullptr);
    EXPECT_EQ(ofClip->queryAction("Edit", "Zoom to Event"), -1);
    close(ofClip);
    MAudioTrackFolder* track = addAudioTrack("Audio 1");
    // 4000 frames of the clip from frame 2000, at one second.
    MAudioEvent* event = addAudioEvent(track, clip, 1.0, 4000, 2000);
    PSampleEditor* window = openEvent(event);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->queryAction("Edit", "Zoom to Event"), 1);
    EXPECT_EQ(window->sendAction("Edit", "Zoom to Event"), 1);
    TTime from;
    TTime to;
    ASSERT_TRUE(window->getVisibleRange(from, to));
    EXPECT_NEAR(from.getValueIn(TTimeDomain()), 1.0, 1e-4);
    EXPECT_NEAR(to.getValueIn(TTimeDomain()), 1.0 + 4000.0 / 44100.0, 1e-4);
    close(window);
}

TEST_F(SampleEditorCommandsTest, ProcessHistoryOpensOwnedAndFreezingWritesWhatSoxCuts) {
    PAudioClip* clip = noiseClip();
    PSampleEditor* window = clip ? openClip(clip) : nullptr;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->queryAction("Audio", "Open Process History"), 1);
    const int owned = window->getOwnedWindows().getCount();
    EXPECT_EQ(window->sendAction("Audio", "Open Process History"), 1);
    settle();
    PEditHistoryPanel* history = PEditHistoryPanel::findFor(clip);
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(window->getOwnedWindows().getCount(), owned + 1);
    EXPECT_TRUE(window->getOwnedWindows().includes(history));

    EXPECT_EQ(window->queryAction("Audio", "Freeze Edits"), -1) << "nothing to freeze yet";
    // Freezing may write over the clip's file: the reference comes first.
    const std::vector<std::int16_t> cut =
        sox("'" + source() + "' " + file("a.wav") + " trim 0s 1000s && sox '" + source() + "' " + file("b.wav") +
            " trim 3000s && sox " + file("a.wav") + " " + file("b.wav") + " " + file("reference.wav"));
    window->getViewer()->setRange(1000, 2000, true);
    ASSERT_EQ(run(window, "Edit", "Delete"), 1);
    EXPECT_EQ(window->queryAction("Audio", "Freeze Edits"), 1);
    user.buttons = { 1 };
    EXPECT_EQ(run(window, "Audio", "Freeze Edits"), 1);
    EXPECT_EQ(clip->getEditCount(), 0);
    EXPECT_EQ(window->queryAction("Audio", "Freeze Edits"), -1);
    EXPECT_EQ(framesOf(clip), cut);
    EXPECT_EQ(soxSamples(source()), cut) << "the clip's file now holds the edited audio";
    close(window);
}

}  // namespace

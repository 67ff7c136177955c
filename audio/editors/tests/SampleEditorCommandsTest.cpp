// The sample editor's commands: edits of the audio checked against sox's own
// trim, concatenation and pad of the same file, undo, the shared-material
// question, regions from hitpoints, bounces and zooms.

#include "audio/MAudioEvent.h"
#include "audio/MHitPointEvent.h"
#include "audio/MRegionMarker.h"
#include "audio/PAudioClip.h"
#include "audio/editors/PAudioProcessPreferences.h"
#include "audio/editors/PBounceFunctions.h"
#include "audio/editors/sample/PFrameValue.h"
#include "audio/editors/sample/PRegionListDef.h"
#include "audio/editors/sample/PSelectionEdit.h"
#include "audio/editors/tests/SampleEditorFixture.h"
#include "audiofile/AudioCluster.h"
#include "collect/FMessage.h"
#include "engine/MAccessor.h"
#include "engine/MRoot.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GContextMenu.h"
#include "gui/dragdrop/UClipboard.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "media/PPool.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <chrono>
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

}  // namespace

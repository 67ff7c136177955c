// The audio track header: its layouts by height, the switches' tooltips,
// the meters of a stereo track, the lock switch, renaming with and without a
// modifier, the selected track's key actions and disabling the track.

#include "audio/MAudioTrack.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/editors/PAudioTrackControls.h"
#include "audio/editors/tests/AudioLaneFixture.h"
#include "automation/MAutomationTrackEvent.h"
#include "collect/FMessage.h"
#include "engine/MDataNode.h"
#include "graphed/GAction.h"
#include "gui/application/UController.h"
#include "gui/controls/UBarScale.h"
#include "gui/controls/UBlinkSwitch.h"
#include "gui/controls/USwitch.h"
#include "gui/resources/UBitmapResource.h"
#include "gui/resources/UResLoader.h"
#include "gui/values/UStringValue.h"
#include "gui/views/UToolTipCollection.h"
#include "platform/draw/DrawSurface.h"
#include "platform/win/Keys.h"
#include "testsupport/ColourContrast.h"
#include "timeedit/PTrackList.h"
#include "timeedit/PTrackListEntry.h"
#include "transport/TTimeDomain.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

extern const UResModule tarvexProgramResourcesForAudioEditors;

namespace {

class AudioTrackControlsTest : public AudioLaneTest {
protected:
    void SetUp() override {
        AudioLaneTest::SetUp();
        track = addAudioTrack("Vox");
        panel.reset(new PAudioTrackControls(track));
        // Shown in the editor's window, as the track list shows its headers.
        panel->retain();
        editor->addSubview(panel.get());
    }
    void TearDown() override {
        if (editor->removeSubview(panel.get())) panel->release();
        panel.reset();
        AudioLaneTest::TearDown();
    }

    void setHeight(int height) { panel->setFrame(URect(0, 0, PAudioTrackControls::defaultWidth, height), false); }

    std::string tipAt(int x, int y) const {
        UView* view = UToolTipCollection::findTooltipView(panel.get(), UPoint(x, y));
        return view ? view->getTooltip().getChars() : "";
    }

    int sendAction(const char* name) {
        FSharedHolder<GAction> action(new GAction("Edit", name));
        FMessage message(GAction::submitMessage);
        message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
        return panel->handleMessage(&message);
    }

    std::string topUndoTitle() const {
        GAction* top = root->getHistory()->getUndoAt(0);
        return top ? top->getTitle().getChars() : "";
    }

    MAudioTrackFolder* track { nullptr };
    FSharedHolder<PAudioTrackControls> panel;
};

TEST_F(AudioTrackControlsTest, TheSecondRowOfSwitchesComesAt32PixelsAndTheLayoutRebuildsByMode) {
    struct Case {
        int height;
        int mode;
        int controls;
        bool secondRow;
    };
    for (const Case& c : { Case { 31, 0, 7, false }, Case { 32, 1, 13, true }, Case { 40, 1, 13, true },
                           Case { 90, 2, 13, true }, Case { 20, 0, 7, false } }) {
        USwitch* monitorBefore = panel->getMonitorSwitch();
        const int modeBefore = panel->getLayoutMode();
        setHeight(c.height);
        EXPECT_EQ(panel->getLayoutMode(), c.mode) << c.height;
        EXPECT_EQ(panel->getSubviewCount(), c.controls) << c.height;
        EXPECT_EQ(panel->getMonitorSwitch() != nullptr, c.secondRow) << c.height;
        EXPECT_EQ(panel->getLockSwitch() != nullptr, c.secondRow) << c.height;
        if (c.secondRow && monitorBefore && modeBefore != c.mode) {
            EXPECT_NE(panel->getMonitorSwitch(), monitorBefore) << "a new mode rebuilds the panel";
        }
        if (c.secondRow && modeBefore == c.mode) {
            EXPECT_EQ(panel->getMonitorSwitch(), monitorBefore) << "the same mode keeps the controls";
        }
        EXPECT_EQ(panel->getFirstMeter()->getFrame().bottom, c.height - 1) << c.height;
    }
}

TEST_F(AudioTrackControlsTest, EverySwitchTellsWhatItDoesThroughTheTooltips) {
    setHeight(40);
    struct Case {
        int x;
        int y;
        const char* tip;
    };
    for (const Case& c :
         { Case { 106, 9, "Record Enable" }, Case { 122, 9, "Mute" }, Case { 138, 9, "Solo" },
           Case { 93, 8, "Toggle Timebase" }, Case { 106, 25, "Monitor" }, Case { 17, 25, "Show/Enable Aux Sends" },
           Case { 34, 25, "Show/Enable Equalizer" }, Case { 55, 25, "Show/Enable Inserts" },
           Case { 122, 25, "Stereo/Mono" }, Case { 138, 25, "Lock" }, Case { 4, 35, "Show/Hide Automation" } })
        EXPECT_EQ(tipAt(c.x, c.y), c.tip) << c.x << "," << c.y;
}

TEST_F(AudioTrackControlsTest, AStereoTrackShowsTwoNarrowMetersAt148And153) {
    setHeight(40);
    EXPECT_EQ(panel->getSecondMeter(), nullptr);
    EXPECT_EQ(panel->getFirstMeter()->getFrame(), URect(148, 2, 157, 39));
    track->setStereo(true);
    settle();
    ASSERT_NE(panel->getSecondMeter(), nullptr);
    EXPECT_EQ(panel->getFirstMeter()->getFrame(), URect(148, 2, 152, 39));
    EXPECT_EQ(panel->getSecondMeter()->getFrame(), URect(153, 2, 157, 39));
    track->setStereo(false);
    settle();
    EXPECT_EQ(panel->getSecondMeter(), nullptr);
    EXPECT_EQ(panel->getFirstMeter()->getFrame(), URect(148, 2, 157, 39));
}

TEST_F(AudioTrackControlsTest, TheLockSwitchSetsAndClearsAllThreeLockFlags) {
    setHeight(40);
    MAudioTrackEvent* audio = track->getAudioTrackEvent();
    panel->getLockSwitch()->getValueObject()->userSetValue(1);
    EXPECT_EQ(audio->getFlags() & MEvent::lockFlagsMask, MEvent::lockFlagsMask);
    panel->getLockSwitch()->getValueObject()->userSetValue(0);
    EXPECT_EQ(audio->getFlags() & MEvent::lockFlagsMask, 0);
}

// Neither renames nor the events' descriptions are recorded for undo.
TEST_F(AudioTrackControlsTest, ARenameWithAModifierNamesEveryEventOfTheTrack) {
    PAudioClip* clip = soxClip("take.wav", "-r 44100 -b 16 -c 1", "synth 1 sine 300");
    MAudioEvent* events[] = { addAudioEvent(track, clip, 0.0), addAudioEvent(track, clip, 5.0) };
    auto* name = static_cast<UStringValue*>(panel->getNameValue());
    int steps = undoCount();
    name->setTextByUser("Lead");
    EXPECT_EQ(undoCount(), steps);
    EXPECT_STREQ(track->getName()->getChars(), "Lead");
    EXPECT_EQ(events[0]->getDescription(), nullptr) << "a plain rename leaves the events";
    steps = undoCount();
    holding(win::VK_LSHIFT, [&] { name->setTextByUser("Choir"); });
    EXPECT_EQ(undoCount(), steps) << "descriptions change outside the history";
    EXPECT_STREQ(track->getName()->getChars(), "Choir");
    for (MAudioEvent* event : events) {
        ASSERT_NE(event->getDescription(), nullptr);
        EXPECT_STREQ(event->getDescription()->getChars(), "Choir");
        EXPECT_EQ(std::string(event->getName()->getChars()).find("Choir"), 0u) << "the description leads the name";
    }
}

TEST_F(AudioTrackControlsTest, TheTimeBaseSwitchConvertsTheTrackInOneStep) {
    // An activated project delivers its nodes' changes (a new root holds them back).
    root->setFlag(MEvent::lockedForOthersFlag, false);
    PAudioClip* clip = soxClip("take.wav", "-r 44100 -b 16 -c 1", "synth 1 sine 300");
    addAudioEvent(track, clip, 2.0);
    USwitch* timeBase = panel->getTimeBaseSwitch();
    EXPECT_EQ(timeBase->getValueObject()->getValue(), 0) << "a new track counts in seconds";
    const int steps = undoCount();
    timeBase->getValueObject()->userSetValue(1);
    settle();
    EXPECT_EQ(undoCount(), steps + 1);
    EXPECT_EQ(topUndoTitle(), PAudioTrackControls::timeBaseDescription);
    EXPECT_TRUE(track->getNode()->getTimeDomain().isMusical());
    EXPECT_EQ(timeBase->getValueObject()->getValue(), 1);
    root->getHistory()->undo();
    settle();
    EXPECT_FALSE(track->getNode()->getTimeDomain().isMusical());
    EXPECT_EQ(timeBase->getValueObject()->getValue(), 0) << "the switch follows the folder";
}

TEST_F(AudioTrackControlsTest, TheSelectedTracksKeyActionsToggleTheirSwitches) {
    setHeight(40);
    struct Case {
        const char* action;
        UControl* control;
    };
    for (const Case& c : { Case { "Solo", panel->getSoloSwitch() }, Case { "Mute", panel->getMuteSwitch() },
                           Case { "Record Enable", panel->getRecordSwitch() } }) {
        EXPECT_EQ(c.control->getValueObject()->getValue(), 0) << c.action;
        EXPECT_EQ(sendAction(c.action), 1);
        EXPECT_EQ(c.control->getValueObject()->getValue(), 1) << c.action;
        EXPECT_EQ(sendAction(c.action), 1);
        EXPECT_EQ(c.control->getValueObject()->getValue(), 0) << c.action;
    }
    EXPECT_EQ(sendAction("Cut"), 1) << "every action is answered";
}

TEST_F(AudioTrackControlsTest, DisablingTheTrackGreysThePanelAndMutesTheFolderWithoutAStep) {
    const int steps = undoCount();
    FMessage disable(UController::menuChosenMessage);
    disable.addIntAttribute("Tag", PAudioTrackControls::disableTrackItem);
    EXPECT_EQ(panel->handleMessage(&disable), 1);
    EXPECT_TRUE(track->isMuted());
    EXPECT_EQ(panel->getBackground().getColor().getRgb(), PAudioTrackControls::disabledRgb);
    FMessage enable(UController::menuChosenMessage);
    enable.addIntAttribute("Tag", PAudioTrackControls::enableTrackItem);
    EXPECT_EQ(panel->handleMessage(&enable), 1);
    EXPECT_FALSE(track->isMuted());
    EXPECT_EQ(panel->getBackground().getColor().getRgb(), PAudioTrackControls::enabledRgb);
    EXPECT_EQ(undoCount(), steps);
}

// "Show Automation" gives the folder's automation track a row after the folder's, and hiding
// takes it away; "for All Tracks" does so for every audio track, whose switches follow.
TEST_F(AudioTrackControlsTest, ShowAutomationGivesTheAutomationTrackARow) {
    MAudioTrackFolder* other = addAudioTrack("Bass");
    FSharedHolder<PAudioTrackControls> otherPanel(new PAudioTrackControls(other));
    panel->setTrackListEntry(trackList->findEntry(track));
    trackList->findEntry(other)->addView(otherPanel.get());
    otherPanel->setTrackListEntry(trackList->findEntry(other));
    auto choose = [this](std::int32_t item) {
        FMessage message(UController::menuChosenMessage);
        message.addIntAttribute("Tag", item);
        EXPECT_EQ(panel->handleMessage(&message), 1);
        settle();
    };
    MAutomationTrackEvent* automation = track->getAutomationTrackEvent();
    MAutomationTrackEvent* otherAutomation = other->getAutomationTrackEvent();
    ASSERT_NE(automation, nullptr);
    ASSERT_NE(otherAutomation, nullptr);
    choose(PAudioTrackControls::showAutomationItem);
    EXPECT_EQ(trackList->indexOfTrack(automation), trackList->indexOfTrack(track) + 1);
    EXPECT_FALSE(trackList->containsTrack(otherAutomation));
    EXPECT_EQ(panel->getAutomationValue()->getValue(), 1);
    choose(PAudioTrackControls::showAutomationItem);
    EXPECT_FALSE(trackList->containsTrack(automation));
    choose(PAudioTrackControls::showAllAutomationItem);
    EXPECT_EQ(trackList->indexOfTrack(automation), trackList->indexOfTrack(track) + 1);
    EXPECT_EQ(trackList->indexOfTrack(otherAutomation), trackList->indexOfTrack(other) + 1);
    EXPECT_EQ(otherPanel->getAutomationValue()->getValue(), 1);
    choose(PAudioTrackControls::showAllAutomationItem);
    EXPECT_FALSE(trackList->containsTrack(automation));
    EXPECT_FALSE(trackList->containsTrack(otherAutomation));
    EXPECT_EQ(otherPanel->getAutomationValue()->getValue(), 0);
    trackList->findEntry(other)->removeView(otherPanel.get());
}

// The program's own pictures, served while it lives.
class ProgramPicturesScope {
public:
    ProgramPicturesScope() : saved(UResLoader::getDefault()->getModule()) {
        UResLoader::getDefault()->setModule(&tarvexProgramResourcesForAudioEditors);
    }
    ~ProgramPicturesScope() { UResLoader::getDefault()->setModule(saved); }
    ProgramPicturesScope(const ProgramPicturesScope&) = delete;
    ProgramPicturesScope& operator=(const ProgramPicturesScope&) = delete;

private:
    const UResModule* saved { nullptr };
};

// Pixels inside a state's border that read on the state's ground (its most common colour).
int symbolPixels(DrawSurface& pixels, int width, int top, int height) {
    std::map<std::uint32_t, int> counts;
    for (int y = top + 1; y < top + height - 1; ++y)
        for (int x = 1; x < width - 1; ++x) ++counts[pixels.getColor(x, y) & 0xFFFFFFu];
    return testsupport::readableInk(counts);
}

TEST(AudioTrackPicturesTest, EverySwitchOfTheHeaderShowsASymbolInEachOfItsFourStates) {
    ProgramPicturesScope resources;
    constexpr int states { 4 };
    constexpr int leastSymbol { 5 };
    for (const int id :
         { PAudioTrackControls::auxPicture, PAudioTrackControls::equalizerPicture, PAudioTrackControls::soloPicture,
           PAudioTrackControls::mutePicture, PAudioTrackControls::monitorPicture, PAudioTrackControls::recordPicture,
           PAudioTrackControls::stereoPicture, PAudioTrackControls::automationPicture,
           PAudioTrackControls::insertPicture, PAudioTrackControls::timeBasePicture,
           PAudioTrackControls::lockPicture }) {
        FSharedHolder<UBitmapResource> picture(new UBitmapResource(id, nullptr));
        DrawSurface* pixels = picture->getHandle();
        ASSERT_NE(pixels, nullptr) << "no picture " << id;
        const int stateHeight = picture->getHeight() / states;
        for (int state = 0; state < states; ++state)
            EXPECT_GE(symbolPixels(*pixels, picture->getWidth(), state * stateHeight, stateHeight), leastSymbol)
                << "picture " << id << " state " << state;
    }
}

}  // namespace

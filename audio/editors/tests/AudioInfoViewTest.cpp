// The info line of one audio event: the fields show the event, and each edit is
// clamped to what the event and its clip allow before it becomes its command.

#include "audio/MAudioTrackEvent.h"
#include "audio/MFade.h"
#include "audio/MFadeIn.h"
#include "audio/MFadeModifier.h"
#include "audio/MFadeOut.h"
#include "audio/PDbValue.h"
#include "audio/editors/PAudioInfoView.h"
#include "audio/editors/tests/AudioLaneFixture.h"
#include "audiofile/AudioFile.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "collect/FJobThread.h"
#include "collect/FMessage.h"
#include "engine/MEditContext.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessor.h"
#include "gui/application/UController.h"
#include "gui/values/UStringListValue.h"
#include "gui/values/UStringValue.h"
#include "testsupport/WaitUntil.h"
#include "timeedit/MLockValue.h"
#include "timeedit/MRelativeTimeValue.h"
#include "timeedit/PArrangeInfoView.h"
#include "transport/TTime.h"
#include "transport/TTimeValue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

float gainOf(float db) {
    return std::pow(10.0f, db / 20.0f);
}

class AudioInfoViewTest : public AudioLaneTest {
protected:
    void SetUp() override {
        AudioLaneTest::SetUp();
        PAudioInfoView::registerView();
        track = addAudioTrack("Vox");
        clip = soxClip("take.wav", "-r 44100 -b 16 -c 1", "synth 2 sine 440");
        event = addAudioEvent(track, clip, 10.0, sampleRate, 0.0);
        ASSERT_NE(audioLane(0), nullptr);
    }
    void TearDown() override {
        info.reset();
        AudioLaneTest::TearDown();
    }
    PAudioInfoView* makeInfo() {
        info.reset(new PAudioInfoView(event, audioLane(0)));
        return info.get();
    }
    std::string lastUndoTitle() const {
        GAction* action = root->getHistory()->peekUndo();
        return action ? action->getTitle().getChars() : "";
    }

    MAudioTrackFolder* track { nullptr };
    PAudioClip* clip { nullptr };
    MAudioEvent* event { nullptr };
    FSharedHolder<PAudioInfoView> info;
};

}  // namespace

TEST_F(AudioInfoViewTest, TheStripShowsTheEventsOwnLine) {
    FSharedHolder<PArrangeInfoView> strip(new PArrangeInfoView(URect(0, 0, 1000, 28)));
    strip->setInfo(event, audioLane(0));
    auto* shown = dynamic_cast<PAudioInfoView*>(strip->getChild());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getAudioEvent(), event);
    EXPECT_EQ(strip->getEndValue(), shown->getEndValue());
    EXPECT_DOUBLE_EQ(shown->getStartValue()->getTime().getValueIn(TTimeDomain()), 10.0);
    EXPECT_DOUBLE_EQ(shown->getEndValue()->getTime().getValueIn(TTimeDomain()), 11.0);
    EXPECT_STREQ(shown->getFileValue()->getText().getChars(), event->getClipName()->getChars());
    EXPECT_STREQ(shown->getDescriptionValue()->getText().getChars(), event->getClipName()->getChars())
        << "without a description the clip's name";
}

TEST_F(AudioInfoViewTest, TheClipsNameAsDescriptionClearsIt) {
    event->setDescription("Lead");
    makeInfo();
    EXPECT_STREQ(info->getDescriptionValue()->getText().getChars(), "Lead");
    info->getDescriptionValue()->setTextByUser(event->getClipName()->getChars());
    settle();
    EXPECT_EQ(event->getDescription(), nullptr);
    info->getDescriptionValue()->setTextByUser("Double");
    settle();
    ASSERT_NE(event->getDescription(), nullptr);
    EXPECT_STREQ(event->getDescription()->getChars(), "Double");
}

// The offset stays within 0 and the clip's length less the event's.
TEST_F(AudioInfoViewTest, TheOffsetIsClampedToTheClip) {
    makeInfo();
    const double largest = static_cast<double>(clip->getFrameCount()) - event->getLength();
    struct Case {
        double typed;
        double offset;
    };
    for (const Case& c : { Case { 1.0e9, largest }, Case { 1000.0, 1000.0 }, Case { -500.0, 0.0 } }) {
        info->getOffsetValue()->userSetOffset(c.typed);
        settle();
        EXPECT_DOUBLE_EQ(event->getOffset(), c.offset) << c.typed;
    }
    EXPECT_EQ(lastUndoTitle(), PAudioInfoView::offsetTitle);
    EXPECT_EQ(root->getHistory()->getUndoCount(), 3);
}

// A drag of the box changes the event at once and ends as one step from where it began.
TEST_F(AudioInfoViewTest, AVolumeDragIsOneSetVolumeStep) {
    event->setVolume(gainOf(-6.0f));
    makeInfo();
    PDbValue* volume = info->getVolumeValue();
    volume->lockUserEdit();
    for (float db : { -4.0f, -2.0f, 0.0f }) {
        volume->userSetGain(gainOf(db));
        settle();
        EXPECT_NEAR(event->getVolume(), gainOf(db), 1e-3f) << db;
    }
    EXPECT_EQ(root->getHistory()->getUndoCount(), 0) << "nothing recorded while dragging";
    ASSERT_TRUE(info->getSavedVolume().has_value());
    volume->unlockUserEdit();
    volume->userSetGain(gainOf(0.0f));
    settle();
    EXPECT_FALSE(info->getSavedVolume().has_value());
    EXPECT_NEAR(event->getVolume(), 1.0f, 1e-3f);
    EXPECT_EQ(root->getHistory()->getUndoCount(), 1);
    EXPECT_EQ(lastUndoTitle(), PAudioInfoView::volumeTitle);
    root->getHistory()->undo();
    settle();
    EXPECT_NEAR(event->getVolume(), gainOf(-6.0f), 1e-3f);
}

// A drag left unfinished on one line never reaches another event's line.
TEST_F(AudioInfoViewTest, TheSavedVolumeBelongsToItsLine) {
    MAudioEvent* other = addAudioEvent(track, clip, 20.0, sampleRate, 0.0);
    other->setVolume(gainOf(-12.0f));
    makeInfo();
    info->getVolumeValue()->lockUserEdit();
    info->getVolumeValue()->userSetGain(gainOf(-3.0f));
    FSharedHolder<PAudioInfoView> second(new PAudioInfoView(other, audioLane(0)));
    second->getVolumeValue()->userSetGain(gainOf(-9.0f));
    settle();
    EXPECT_NEAR(other->getVolume(), gainOf(-9.0f), 1e-3f);
    root->getHistory()->undo();
    settle();
    EXPECT_NEAR(other->getVolume(), gainOf(-12.0f), 1e-3f) << "not the first line's saved volume";
}

TEST_F(AudioInfoViewTest, FadesAreLimitedToTheEvent) {
    makeInfo();
    info->getFadeInValue()->userSetOffset(1.0e9);
    settle();
    EXPECT_DOUBLE_EQ(event->getFadeInLength(), event->getLength());
    EXPECT_EQ(lastUndoTitle(), PAudioInfoView::fadeInTitle);
    info->getFadeOutValue()->userSetOffset(4410.0);
    settle();
    EXPECT_DOUBLE_EQ(event->getFadeOutLength(), 4410.0);
    EXPECT_EQ(lastUndoTitle(), PAudioInfoView::fadeOutTitle);
}

// Each typed fade length is rendered when its edit is announced, not at the next edit:
// the fade's file then holds exactly the new length (a fade-out two frames more).
TEST_F(AudioInfoViewTest, EachFadeEditRendersThatFadeAtItsNewLength) {
    root->setProjectFolder(nativePath(file("project") + "/").get());
    if (FJobThread::getGlobal() == nullptr) new FJobThread();
    struct RenderQueue {
        ~RenderQueue() {
            MFadeModifier::get().clear();
            if (FJobThread* thread = FJobThread::getGlobal()) thread->stop();
        }
    } queue;
    // An open project delivers its changes; one that is not yet activated holds them back.
    // It is closed again before the fixture goes, as the program closes a project.
    root->activate();
    struct Activation {
        MRoot* root;
        ~Activation() { root->deactivate(); }
    } activation { root.get() };
    makeInfo();
    const auto fileFrames = [](const MFade* fade) {
        AudioFile* made = fade ? fade->getFadeFile() : nullptr;
        return made ? made->getLength() : std::int64_t { -1 };
    };
    struct Edit {
        bool fadeIn;
        double frames;
    };
    // A fade-out on an event without a fade-in first, then three edits of the same fade in a row.
    for (const Edit edit : { Edit { false, 11025.0 }, Edit { false, 15435.0 }, Edit { false, 11025.0 },
                             Edit { true, 22050.0 }, Edit { false, 4410.0 } }) {
        SCOPED_TRACE(testing::Message() << (edit.fadeIn ? "fade in " : "fade out ") << edit.frames);
        MRelativeTimeValue* value = edit.fadeIn ? info->getFadeInValue() : info->getFadeOutValue();
        value->userSetOffset(edit.frames);
        settle();
        const MFade* fade = edit.fadeIn ? static_cast<MFade*>(event->getFadeIn()) : event->getFadeOut();
        ASSERT_NE(fade, nullptr);
        EXPECT_FALSE(fade->isMarkedForRender()) << "the edit's announcement renders the fade";
        const std::int64_t wanted = static_cast<std::int64_t>(edit.frames) + (edit.fadeIn ? 0 : MFadeOut::extraFrames);
        EXPECT_TRUE(testsupport::waitUntil(
            [&] {
                FMessage idle(UController::idleTickMessage);
                MFadeModifier::get().handleMessage(&idle);
                return !fade->isRenderPending() && fileFrames(fade) == wanted;
            },
            std::chrono::seconds(30), std::chrono::milliseconds(1)))
            << "the file holds " << fileFrames(fade) << " frames";
    }
}

TEST_F(AudioInfoViewTest, TheSnapPositionMovesTheWholeEvent) {
    event->setSnapOffset(sampleRate / 2);
    makeInfo();
    EXPECT_DOUBLE_EQ(info->getSnapValue()->getTime().getValueIn(TTimeDomain()), 10.5);
    info->getSnapValue()->setTimeAndNotify(TTime(TTimeDomain(), 30.5));
    settle();
    EXPECT_DOUBLE_EQ(audioLane(0)->getContext()->getStart(event), 30.0);
    EXPECT_EQ(lastUndoTitle(), PAudioInfoView::moveTitle);
}

// Muting disables the fades; a locked track disables every field but Lock.
TEST_F(AudioInfoViewTest, MutedEventsAndLockedTracksDisableFields) {
    event->setMuted(true);
    makeInfo();
    EXPECT_FALSE(info->getFadeInValue()->isEnabled());
    EXPECT_FALSE(info->getFadeOutValue()->isEnabled());
    EXPECT_TRUE(info->getVolumeValue()->isEnabled());
    EXPECT_EQ(info->getMuteValue()->getValue(), 1);
    event->setMuted(false);
    track->getAudioTrackEvent()->setFlag(MEvent::sizeLockedFlag, true);
    audioLane(0)->getContext()->getEvent()->setFlag(MEvent::sizeLockedFlag, true);
    makeInfo();
    for (UValue* value :
         { static_cast<UValue*>(info->getStartValue()), static_cast<UValue*>(info->getEndValue()),
           static_cast<UValue*>(info->getVolumeValue()), static_cast<UValue*>(info->getFadeInValue()),
           static_cast<UValue*>(info->getDescriptionValue()), static_cast<UValue*>(info->getMuteValue()) })
        EXPECT_FALSE(value->isEnabled()) << value->getClassName();
    EXPECT_TRUE(info->getLockValue()->isEnabled());
}

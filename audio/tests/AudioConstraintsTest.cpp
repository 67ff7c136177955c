// The upkeep a track's list gets after each done command: fades that no
// longer fit yield, crossfades whose events part are removed or handed to a
// split piece, and the track follows its clips' channel majority. Repairs
// join the done command's undo step.

#include "audio/MAudioConstraints.h"
#include "audio/MAudioEvent.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "audio/MCrossFadeCommand.h"
#include "audio/MFadeIn.h"
#include "audio/MFadeLengthCommand.h"
#include "audio/MFadeOut.h"
#include "audio/tests/ClipFixtures.h"
#include "collect/FMessage.h"
#include "devices/PDeviceLink.h"
#include "engine/MContext.h"
#include "engine/MListNode.h"
#include "engine/MMoveCommand.h"
#include "engine/MRoot.h"
#include "engine/MSizeCommand.h"
#include "engine/MSplitCommand.h"
#include "graphed/GAction.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double constraintsRate { 44100.0 };

class AudioConstraintsTest : public ClipFixture {
protected:
    void SetUp() override {
        ClipFixture::SetUp();
        root->setSampleRate(static_cast<float>(constraintsRate));
        folder = new MAudioTrackFolder(root.get(), PDeviceLink(), "Track");
        static_cast<MListNode*>(root->getNode())->insertEvent(folder);
        mono = clipOf(sox("mono.wav", "-r 44100 -b 16 -c 1", "synth 4 sine 441"));
    }
    FSharedHolder<PAudioClip> stereoClip(const std::string& name) {
        return clipOf(sox(name, "-r 44100 -b 16 -c 2", "synth 1 sine 441"));
    }
    MAudioTrackEvent* track() const { return folder->getAudioTrackEvent(); }
    MListNode* list() const { return static_cast<MListNode*>(track()->getNode()); }
    // Start in seconds; offset and length in frames of the clip.
    MAudioEvent* place(PAudioClip* clip, double start, double offset, double length) {
        auto* event = new MAudioEvent(clip);
        event->setStart(start);
        event->setOffset(offset);
        event->setLength(length);
        list()->insertEvent(event);
        return event;
    }
    // Does the command, then lets the track test its list as after a done
    // action; the action's command (the command or a macro holding it and
    // the repairs) is what one undo takes back.
    MCommand* doAndTest(MCommand* command) {
        command->execute();
        action.reset(new GAction("Edit", "Test"));
        action->addObjectAttribute(MCommand::commandAttribute, command, false);
        FSharedHolder<FMessage> message(new FMessage(MAudioTrackEvent::constraintsMessage));
        message->addObjectAttribute(MAudioTrackEvent::actionAttribute, action.get(), false);
        EXPECT_EQ(track()->handleMessage(message.get()), 1);
        return static_cast<MCommand*>(action->getObjectAttribute(MCommand::commandAttribute));
    }

    FSharedHolder<MRoot> root { new MRoot("Song") };
    MAudioTrackFolder* folder { nullptr };
    FSharedHolder<PAudioClip> mono;
    FSharedHolder<GAction> action;
};

}  // namespace

TEST_F(AudioConstraintsTest, TheChangedFadeKeepsItsLengthAndTheOtherYields) {
    struct Case {
        const char* name;
        double fadeIn;
        double fadeOut;
        std::function<MCommand*(MAudioEvent*, MListNode*)> make;
        double expectedIn;
        double expectedOut;
    };
    const std::vector<Case> cases {
        { "longer fade-out", 60000.0, 0.0,
          [](MAudioEvent* e, MListNode* n) { return new MFadeOutLengthCommand(e, n, 50000.0); }, 50000.0, 50000.0 },
        { "longer fade-in", 0.0, 30000.0,
          [](MAudioEvent* e, MListNode* n) { return new MFadeInLengthCommand(e, n, 80000.0); }, 80000.0, 20000.0 },
        // A plain resize changed neither fade: the fade-out yields first.
        { "shorter event", 60000.0, 30000.0,
          [](MAudioEvent* e, MListNode* n) { return new MSizeCommand(e, n, e->getStart(), 70000.0, 0.0); }, 60000.0,
          10000.0 },
        { "fades that fit", 20000.0, 20000.0,
          [](MAudioEvent* e, MListNode* n) { return new MFadeInLengthCommand(e, n, 30000.0); }, 30000.0, 20000.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MAudioEvent* event = place(mono.get(), 0.0, 0.0, 100000.0);
        event->setFadeInLength(c.fadeIn);
        event->setFadeOutLength(c.fadeOut);
        FSharedHolder<MCommand> command(c.make(event, list()));
        MCommand* step = doAndTest(command.get());
        EXPECT_DOUBLE_EQ(event->getFadeInLength(), c.expectedIn);
        EXPECT_DOUBLE_EQ(event->getFadeOutLength(), c.expectedOut);
        ASSERT_TRUE(step->undoIfDone());
        EXPECT_DOUBLE_EQ(event->getFadeInLength(), c.fadeIn) << "one undo takes the repair back too";
        EXPECT_DOUBLE_EQ(event->getFadeOutLength(), c.fadeOut);
        action.reset();
        list()->removeEvent(event);
        event->release();
    }
}

TEST_F(AudioConstraintsTest, ACrossfadeGoesWithItsOverlapAndFollowsASplitPiece) {
    struct Case {
        const char* name;
        std::function<MCommand*(MAudioEvent* right, MListNode*, MContext*)> make;
        bool kept;
    };
    const std::vector<Case> cases {
        { "right event moved away",
          [](MAudioEvent* b, MListNode* n, MContext*) { return new MMoveCommand(b, n, n, 3.0, b->getPriority()); },
          false },
        { "split outside the zone",
          [](MAudioEvent* b, MListNode*, MContext* context) { return new MSplitCommand(b, context, 1.5); }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // a covers 0..1 s, b starts at 0.8 s: the crossfade zone is 0.8..1 s.
        MAudioEvent* a = place(mono.get(), 0.0, 0.0, constraintsRate);
        MAudioEvent* b = place(mono.get(), 0.8, 0.0, constraintsRate);
        FSharedHolder<MCrossFadeCommand> crossFade(new MCrossFadeCommand(a, b, list(), nullptr, nullptr));
        crossFade->execute();
        ASSERT_EQ(a->getCrossFadePartner(), b);
        FSharedHolder<MContext> context(list()->createContext());
        ASSERT_TRUE(context);
        FSharedHolder<MCommand> command(c.make(b, list(), context.get()));
        MCommand* step = doAndTest(command.get());
        MAudioEvent* partner = a->getCrossFadePartner();
        if (c.kept) {
            ASSERT_NE(partner, nullptr) << "the crossfade was dropped";
            EXPECT_NE(partner, b);
            EXPECT_DOUBLE_EQ(context->getStart(partner), 0.8) << "it ends on the first piece";
            EXPECT_EQ(partner->getLeftEvent(), a);
        } else {
            EXPECT_EQ(partner, nullptr);
            EXPECT_FALSE(a->hasCrossFade());
            EXPECT_EQ(b->getLeftEvent(), nullptr);
        }
        ASSERT_TRUE(step->undoIfDone());
        EXPECT_EQ(a->getCrossFadePartner(), b) << "one undo gives the crossfade back";
        EXPECT_EQ(b->getLeftEvent(), a);
        action.reset();
        command.reset();
        ASSERT_TRUE(crossFade->undoIfDone());
        crossFade.reset();
        while (MEvent* left = list()->getEvents().firstEvent()) {
            list()->removeEvent(left);
            left->release();
        }
    }
}

TEST_F(AudioConstraintsTest, TheTrackFollowsTheChannelMajorityOfItsClips) {
    FSharedHolder<PAudioClip> stereo = stereoClip("stereo.wav");
    struct Case {
        const char* name;
        int monoClips;
        int stereoClips;
        bool startStereo;
        bool expectStereo;
    };
    const std::vector<Case> cases {
        { "two stereo, one mono", 1, 2, false, true },
        { "two mono, one stereo", 2, 1, true, false },
        { "a tie changes nothing", 1, 1, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        track()->setStereo(c.startStereo);
        double start = 0.0;
        for (int n = 0; n < c.monoClips; ++n) place(mono.get(), start += 2.0, 0.0, 1000.0);
        for (int n = 0; n < c.stereoClips; ++n) place(stereo.get(), start += 2.0, 0.0, 1000.0);
        MEvent* first = list()->getEvents().firstEvent();
        FSharedHolder<MCommand> command(new MSizeCommand(first, list(), first->getStart(), 500.0, 0.0));
        doAndTest(command.get());
        EXPECT_EQ(track()->isStereo(), c.expectStereo);
        action.reset();
        command.reset();
        while (MEvent* left = list()->getEvents().firstEvent()) {
            list()->removeEvent(left);
            left->release();
        }
    }
}

TEST_F(AudioConstraintsTest, AnEditInsideAClipMarksOnlyTheFadesOverItsFrames) {
    struct Case {
        const char* name;
        double from;
        double to;
        bool fadeIn;
        bool fadeOut;
    };
    // The event plays frames 0..100 000 with 10 000-frame fades at both ends.
    const std::vector<Case> cases {
        { "middle", 40000.0, 50000.0, false, false },
        { "head", 5000.0, 6000.0, true, false },
        { "tail", 95000.0, 96000.0, false, true },
        { "across", 5000.0, 95000.0, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string(c.name) + ".wav";
        FSharedHolder<PAudioClip> clip = clipOf(sox(name, "-r 44100 -b 16 -c 1", "synth 4 sine 441"));
        MAudioEvent* event = place(clip.get(), 0.0, 0.0, 100000.0);
        event->setFadeInLength(10000.0);
        event->setFadeOutLength(10000.0);
        event->renderFades(nullptr);
        for (int wait = 0; wait < 500 && (event->isFadeInPending() || event->isFadeOutPending()); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_FALSE(event->getFadeIn()->isMarkedForRender());
        ASSERT_FALSE(event->getFadeOut()->isMarkedForRender());
        // Without its file the clip renders nothing, so the marks stay to be seen.
        std::filesystem::remove(file(name));
        clip->updateMediaStatus();
        clip->extendRange(c.from, c.to, true);
        clip->setChangeFlag(PAudioClip::samplesChanged, true);
        list()->extendRange(0.0, 10.0, true);
        MAudioConstraints::updateNodeFades(list(), nullptr);
        EXPECT_EQ(event->getFadeIn()->isMarkedForRender(), c.fadeIn);
        EXPECT_EQ(event->getFadeOut()->isMarkedForRender(), c.fadeOut);
        list()->removeEvent(event);
        event->release();
    }
}

// The previewer base: the state its start and stop steps leave, the loop
// switch, the announcements to dependents, and waiting for a preview to stop
// while messages are processed.

#include "devices/PPreviewer.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "collect/FSharedHolder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct ChangeRecorder : CmObject {
    void update(CmObject* /*sender*/, FChangeMessage message) override { messages.push_back(message); }
    std::vector<FChangeMessage> messages;
};

// A previewer whose stop ends playback only when the message it posts is
// handled, as the engine reports the end of a preview later.
struct DeferredStopPreviewer : PPreviewer {
    void stop() override {
        ++stopRequests;
        if (stopEnds) FMessenger::getGlobal()->post(this, new FMessage("Stopped"));
    }
    int handleMessage(FMessage* message) override {
        if (message->isNamed("Drop")) {
            release();
            return 1;
        }
        if (!message->isNamed("Stopped")) return 0;
        if (onStopped) onStopped();
        PPreviewer::stop();
        return 1;
    }
    ~DeferredStopPreviewer() override {
        FMessenger::getGlobal()->removePending(this, nullptr);
        if (gone) *gone = true;
    }
    bool stopEnds { true };
    int stopRequests { 0 };
    std::function<void()> onStopped;
    bool* gone { nullptr };
};

TEST(PPreviewer, StartsAndStopsSetTheStateAndAnnounceIt) {
    FSharedHolder<PPreviewer> previewer(new PPreviewer);
    ChangeRecorder counter;
    previewer->addDependent(&counter);
    CmObject owner;
    struct Step {
        const char* name;
        std::function<void(PPreviewer&)> act;
        std::uint16_t state;
        CmObject* owner;
    };
    const std::vector<Step> steps {
        { "play", [&](PPreviewer& p) { p.play(nullptr, 0, 0, &owner, 1.0f); }, PPreviewer::playing, &owner },
        { "scrub keeps the owner", [](PPreviewer& p) { p.scrub(nullptr, 0, 0, 10); },
          PPreviewer::playing | PPreviewer::scrubbing, &owner },
        { "play segments clears scrubbing", [](PPreviewer& p) { p.playSegments(nullptr, nullptr); },
          PPreviewer::playing, nullptr },
        { "scrub segments", [](PPreviewer& p) { p.scrubSegments(nullptr, nullptr); },
          PPreviewer::playing | PPreviewer::scrubbing, nullptr },
        { "stop", [](PPreviewer& p) { p.stop(); }, 0, nullptr },
    };
    for (const auto& step : steps) {
        step.act(*previewer);
        EXPECT_EQ(previewer->getState(), step.state) << step.name;
        EXPECT_EQ(previewer->getOwner(), step.owner) << step.name;
    }
    EXPECT_EQ(counter.messages, std::vector<FChangeMessage>(steps.size(), PPreviewer::changeState));
    previewer->removeDependent(&counter);
}

TEST(PPreviewer, SwitchingTheLoopOffWhilePlayingStops) {
    FSharedHolder<PPreviewer> previewer(new PPreviewer);
    ChangeRecorder counter;
    previewer->addDependent(&counter);
    previewer->setLoop(true);
    EXPECT_TRUE(previewer->isLooping());
    EXPECT_FALSE(previewer->isPlaying()) << "switching it on starts nothing";
    EXPECT_TRUE(counter.messages.empty()) << "the loop switch announces nothing itself";
    previewer->play(nullptr, 0, 0, nullptr, 1.0f);
    previewer->setLoop(true);
    EXPECT_TRUE(previewer->isPlaying()) << "unchanged";
    previewer->setLoop(false);
    EXPECT_FALSE(previewer->isPlaying());
    EXPECT_FALSE(previewer->isLooping());
    EXPECT_EQ(counter.messages.size(), 2U) << "the start and the stop";
    EXPECT_TRUE(previewer->canPreview());
    EXPECT_EQ(previewer->getPosition(), 0.0);
    previewer->removeDependent(&counter);
}

TEST(PPreviewer, WaitingForAStopProcessesMessagesUntilPlayingHasEnded) {
    FSharedHolder<DeferredStopPreviewer> previewer(new DeferredStopPreviewer);
    EXPECT_TRUE(previewer->waitForStop(0)) << "not playing: at once";
    EXPECT_EQ(previewer->stopRequests, 0);

    previewer->play(nullptr, 0, 0, nullptr, 1.0f);
    bool stoppingSeen = false;
    previewer->onStopped = [&] { stoppingSeen = previewer->isStopping(); };
    EXPECT_TRUE(previewer->waitForStop(5000));
    EXPECT_TRUE(stoppingSeen) << "flagged while waiting";
    EXPECT_FALSE(previewer->isStopping());
    EXPECT_FALSE(previewer->isPlaying());
    EXPECT_EQ(previewer->getRefCount(), 1);

    previewer->stopEnds = false;
    previewer->play(nullptr, 0, 0, nullptr, 1.0f);
    EXPECT_FALSE(previewer->waitForStop(30)) << "the engine never reported the end";
    EXPECT_TRUE(previewer->isStopping()) << "left set on time-out";
}

TEST(PPreviewer, APreviewerReleasedWhileItIsWaitedForStaysAliveForTheWait) {
    for (const bool stopEnds : { true, false }) {
        bool gone = false;
        auto* previewer = new DeferredStopPreviewer;
        previewer->gone = &gone;
        previewer->stopEnds = stopEnds;
        previewer->play(nullptr, 0, 0, nullptr, 1.0f);
        // A message handled during the wait drops the only other reference (its window closed).
        FMessenger::getGlobal()->post(previewer, new FMessage("Drop"));
        EXPECT_EQ(previewer->waitForStop(60000), stopEnds)
            << "ended, or abandoned while still playing: nobody is left to wait";
        EXPECT_TRUE(gone) << "deleted once the wait let go of it, stop ends " << stopEnds;
    }
}

}  // namespace

// The settings views move their controls on this thread while a pass runs the
// processors on another, as a preview does: every value a pass reads is an
// atomic of the process or a copy of its own (run once more under ThreadSanitizer).

#include "audio/PDbValue.h"
#include "audioprocess/PAudioRunState.h"
#include "audioprocess/processes/PEcho.h"
#include "audioprocess/processes/PEchoView.h"
#include "audioprocess/processes/PEnvelope.h"
#include "audioprocess/processes/PGain.h"
#include "audioprocess/processes/PGainView.h"
#include "audioprocess/processes/PModeView.h"
#include "audioprocess/processes/PNoiseGate.h"
#include "audioprocess/processes/PNoiseGateView.h"
#include "audioprocess/processes/PStereoProcess.h"
#include "audioprocess/tests/ProcessPeer.h"
#include "engine/MInterpolator.h"
#include "engine/MPoint.h"
#include "gui/controls/USlider.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UStringListValue.h"
#include "program/PRelationSliderView.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace {

class ProcessThreadsTest : public ProcessPeerTest {
protected:
    // Runs blocks through the process's processor on a thread while move() runs here.
    int passWhileMoving(PAudioProcess* process, const std::function<void(int)>& move) {
        process->setSource(clip.get());
        process->setStart(0);
        process->setLength(clip->getFrameCount());
        std::atomic<bool> running { true };
        std::atomic<int> blocks { 0 };
        std::thread pass([&] {
            std::unique_ptr<PAudioBlockProcessor> processor(process->createProcessor());
            if (!processor || !processor->begin()) return;
            std::vector<float> block(2 * 512);
            while (running.load() || blocks.load() < 50) {
                std::fill(block.begin(), block.end(), 0.3f);
                if (processor->process(block.data(), 512) == PAudioBlockProcessor::failed) return;
                ++blocks;
            }
        });
        for (int step = 0; step < 400; ++step) move(step);
        running = false;
        pass.join();
        return blocks.load();
    }
};

}  // namespace

TEST_F(ProcessThreadsTest, ControlsMoveWhileAPassRuns) {
    openClip(floatWave("pair.wav", std::vector<float>(2 * 4096, 0.3f), 2));

    FSharedHolder<PGain> gain(new PGain);
    gain->setFactor(0.5);  // a unity gain makes no processor outside a preview
    FSharedHolder<PGainView> gainView(static_cast<PGainView*>(gain->createView(0)));
    EXPECT_GE(
        passWhileMoving(gain.get(), [&](int step) { gainView->getSlider()->getValueObject()->userSetValue(-step); }),
        50);
    EXPECT_NEAR(gain->getFactor(), std::pow(10.0, -3.99 / 20), 1e-6);

    FSharedHolder<PNoiseGate> gate(new PNoiseGate);
    FSharedHolder<PNoiseGateView> gateView(new PNoiseGateView(gate.get(), 2));
    EXPECT_GE(passWhileMoving(gate.get(),
                              [&](int step) {
                                  gateView->getThreshold()->userSetFloat(-static_cast<float>(step % 40));
                                  gateView->getRelease()->userSetValue(step % 100);
                                  gateView->getLinked()->userSetValue(step % 2);
                              }),
              50);
    EXPECT_EQ(gate->releaseTime.load(), 99);

    FSharedHolder<PEcho> echo(new PEcho);
    echo->setEchoTime(5);
    EXPECT_GE(passWhileMoving(echo.get(), [&](int step) { echo->setRelation(step / 400.0); }), 50);

    FSharedHolder<PStereoProcess> stereo(new PStereoProcess);
    FSharedHolder<PModeView> stereoView(static_cast<PModeView*>(stereo->createView(0)));
    EXPECT_GE(passWhileMoving(stereo.get(), [&](int step) { stereoView->getChoice()->userSetValue(step % 5); }), 50);
    EXPECT_EQ(stereo->getMode(), 399 % 5);

    // A pass of a preview reads its own copy of the curve while the curve view edits the shared one.
    ASSERT_TRUE(PEnvelope::startUp());
    FSharedHolder<PEnvelope> envelope(new PEnvelope);
    MInterpolator* shape = envelope->getCurve();
    ASSERT_NE(shape, nullptr);
    PAudioRunState::previewRunning = true;
    EXPECT_GE(passWhileMoving(envelope.get(),
                              [&](int step) {
                                  shape->setPointY(MPoint(50.0, step % 100));
                                  shape->update();
                              }),
              50);
    PAudioRunState::previewRunning = false;
    PAudioRunState::passRestart = false;
}

// Fade in, fade out and envelope: the curve mapped onto the range and onto
// gain 0..1 (against sox's linear fades and vol), the settings section and
// the stored record, the curve view, and a curve edit restarting a preview.

#include "audio/editors/fades/PFadeEditView.h"
#include "audiofile/tests/FakePreviewHost.h"
#include "audioprocess/PAudioRunState.h"
#include "audioprocess/processes/PEnvelope.h"
#include "audioprocess/processes/PFadeIn.h"
#include "audioprocess/processes/PFadeOut.h"
#include "audioprocess/tests/ProcessPeer.h"
#include "collect/FClass.h"
#include "collect/FMemoryStream.h"
#include "collect/FStreamArchive.h"
#include "engine/MInterpolator.h"
#include "engine/MLinearInterpolator.h"
#include "engine/MPoint.h"
#include "program/PComponentRegistry.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace {

FDefaults* fadeSection(const char* name) {
    return FDefaultPool::getGlobal()->getSection(name, 0);
}

class FadeTest : public ProcessPeerTest {
protected:
    void SetUp() override {
        ProcessPeerTest::SetUp();
        // Every test starts from the seeded defaults.
        for (const char* name : { PFadeIn::componentName, PFadeOut::componentName, PEnvelope::componentName })
            fadeSection(name)->setObject(PFadeProcess::curveKey, nullptr);
        for (auto hook : { &PFadeIn::startUp, &PFadeOut::startUp, &PEnvelope::startUp }) EXPECT_TRUE(hook());
    }

    // The gain of every frame of a range of a constant 1.0 (mono), run through the process's processor.
    static std::vector<float> gainsOf(PFadeProcess* fade, std::int64_t frames) {
        fade->setLength(frames);
        std::unique_ptr<PAudioBlockProcessor> processor(fade->createProcessor());
        if (!processor || !processor->begin()) return {};
        std::vector<float> block(static_cast<std::size_t>(frames), 1.0f);
        processor->process(block.data(), static_cast<int>(frames));
        return block;
    }
};

}  // namespace

TEST_F(FadeTest, TheDefaultCurvesSpanTheRange) {
    openClip(floatWave("ones.wav", std::vector<float>(1000, 1.0f), 1));
    FSharedHolder<PFadeIn> in(new PFadeIn);
    in->setSource(clip.get());
    const std::vector<float> rising = gainsOf(in.get(), 1000);
    ASSERT_EQ(rising.size(), 1000u);
    EXPECT_EQ(rising[0], 0.0f);
    EXPECT_NEAR(rising[500], 0.5f, 1e-6f);
    EXPECT_NEAR(rising[999], 0.999f, 1e-6f) << "x runs to length - 1: just under unity";

    FSharedHolder<PFadeOut> out(new PFadeOut);
    out->setSource(clip.get());
    const std::vector<float> falling = gainsOf(out.get(), 1000);
    EXPECT_EQ(falling[0], 1.0f);
    EXPECT_NEAR(falling[999], 0.001f, 1e-6f);

    FSharedHolder<PEnvelope> envelope(new PEnvelope);
    envelope->setSource(clip.get());
    for (float g : gainsOf(envelope.get(), 1000)) ASSERT_NEAR(g, 0.5f, 1e-6f) << "a flat middle halves the level";

    EXPECT_EQ(gainsOf(in.get(), 1), std::vector<float> { 0.0f }) << "one frame samples the curve at 0 only";
    EXPECT_EQ(in->getFlags(), 0) << "no option panel";
}

TEST_F(FadeTest, FadesEqualSoxLinearFadesAndTheEnvelopeVolPeer) {
    const std::string source = sox("tone.wav", "-r 44100 -b 16 -c 2", "synth 1 sine 440 sine 1000 vol 0.9");
    struct Case {
        const char* name;
        std::function<PFadeProcess*()> make;
        std::string effects;
    };
    for (const Case& c : { Case { "fade in", [] { return new PFadeIn; }, "fade t 44100s" },
                           Case { "fade out", [] { return new PFadeOut; }, "fade t 0 44100s 44100s" },
                           Case { "envelope", [] { return new PEnvelope; }, "vol 0.5" } }) {
        SCOPED_TRACE(c.name);
        openClip(source);
        FSharedHolder<PFadeProcess> fade(c.make());
        ASSERT_TRUE(runOver(fade.get()));
        const std::string ours = exportClip(clip.get(), "ours.wav");
        EXPECT_LE(difference(ours, soxOf(source, "expected.wav", c.effects)), lsb16);
    }
}

TEST_F(FadeTest, APartOfTheClipIsFadedAndTheRestStays) {
    openClip(floatWave("ones.wav", std::vector<float>(2 * 300, 1.0f), 2));
    FSharedHolder<PFadeIn> in(new PFadeIn);
    ASSERT_TRUE(runOver(in.get(), 100, 100));
    const std::vector<float> out = framesOf(clip.get());
    EXPECT_EQ(out[2 * 99], 1.0f);
    EXPECT_EQ(out[2 * 100], 0.0f);
    EXPECT_EQ(out[2 * 100 + 1], 0.0f) << "every channel of a frame";
    EXPECT_NEAR(out[2 * 150 + 1], 0.5f, 1e-6f);
    EXPECT_NEAR(out[2 * 199], 0.99f, 1e-6f);
    EXPECT_EQ(out[2 * 200], 1.0f);
    EXPECT_EQ(in->getLastResultLength(), 100);
}

TEST_F(FadeTest, WithoutACurveNothingIsApplied) {
    openClip(floatWave("ones.wav", { 0.5f, 0.5f, 0.5f }, 1));
    FSharedHolder<PFadeIn> in(new PFadeIn);
    in->setCurve(nullptr);
    EXPECT_EQ(in->createProcessor(), nullptr);
    EXPECT_FALSE(runOver(in.get()));
    EXPECT_EQ(framesOf(clip.get()), (std::vector<float> { 0.5f, 0.5f, 0.5f }));
    EXPECT_TRUE(editFiles().empty());
}

TEST_F(FadeTest, TheSectionSeedsTheCurveAndKeepsTheLastOne) {
    FDefaults* section = fadeSection(PFadeOut::componentName);
    auto* seeded = dynamic_cast<MInterpolator*>(section->getObject(PFadeProcess::curveKey, "MInterpolator"));
    ASSERT_NE(seeded, nullptr);
    EXPECT_STREQ(seeded->getClass()->getName(), "MFramedSpline");
    ASSERT_EQ(seeded->getPointCount(), 3);
    EXPECT_EQ(seeded->getPoint(0)->y, 100.0);
    EXPECT_EQ(seeded->getMaxX(), 100.0);

    FSharedHolder<PFadeOut> first(new PFadeOut);
    ASSERT_NE(first->getCurve(), nullptr);
    EXPECT_NE(first->getCurve(), seeded) << "the process draws a copy";
    EXPECT_TRUE(first->getCurve()->isEqual(seeded));
    first->getCurve()->setPointY(MPoint(50.0, 20.0));
    first->storeSettings();

    FSharedHolder<PFadeOut> second(new PFadeOut);
    EXPECT_EQ(second->getCurve()->getPoint(1)->y, 20.0) << "the next one starts from the stored curve";
    EXPECT_NE(second->getCurve(), first->getCurve());
    // A second start-up leaves a stored curve alone.
    EXPECT_TRUE(PFadeOut::startUp());
    FSharedHolder<PFadeOut> third(new PFadeOut);
    EXPECT_EQ(third->getCurve()->getPoint(1)->y, 20.0);
}

TEST_F(FadeTest, TheRecordKeepsTheCurveAndAHistoryCopyKeepsItsShape) {
    FSharedHolder<PFadeIn> in(new PFadeIn);
    FSharedHolder<MLinearInterpolator> line(new MLinearInterpolator);
    line->setRanges(0.0, 10.0, 0.0, 4.0);
    line->addPoint(MPoint(0.0, 1.0));
    line->addPoint(MPoint(10.0, 3.0));
    in->setCurve(line.get());
    in->setStart(7);
    in->setLength(1234);
    FMemoryStream stream;
    {
        FStreamArchive writer(&stream, true);
        ASSERT_TRUE(writer.writeObject(in.get(), false));
    }
    stream.rewind();
    FStreamArchive reader(&stream, false);
    FSharedHolder<PFadeIn> read(dynamic_cast<PFadeIn*>(reader.readObject("PFadeIn", false)));
    PFadeIn* back = read.get();
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->getCurve(), nullptr);
    EXPECT_STREQ(back->getCurve()->getClass()->getName(), "MLinearInterpolator");
    EXPECT_TRUE(back->getCurve()->isEqual(line.get()));
    EXPECT_EQ(back->getLength(), 1234);
    float wet = 0.0f;
    float dry = 1.0f;
    back->getMix(wet, dry);
    EXPECT_EQ(wet, 1.0f);
    EXPECT_EQ(dry, 0.0f) << "the result replaces the range as the curve made it";

    FSharedHolder<PFadeIn> copy(static_cast<PFadeIn*>(in->clone()));
    line->setPointY(MPoint(10.0, 0.0));
    EXPECT_EQ(copy->getCurve()->getPoint(1)->y, 3.0) << "the copy does not follow later edits";
}

TEST_F(FadeTest, TheViewShowsTheCurveOverTheRangeInTheKindsMode) {
    openClip(floatWave("ones.wav", std::vector<float>(500, 0.5f), 1));
    struct Case {
        std::function<PFadeProcess*()> make;
        int kind;
        const char* title;
    };
    for (const Case& c : { Case { [] { return new PFadeIn; }, PFadeEditView::fadeInKind, "Fade In" },
                           Case { [] { return new PFadeOut; }, PFadeEditView::fadeOutKind, "Fade Out" },
                           Case { [] { return new PEnvelope; }, PFadeEditView::envelopeKind, "Envelope" } }) {
        SCOPED_TRACE(c.title);
        FSharedHolder<PFadeProcess> fade(c.make());
        fade->setSource(clip.get());
        fade->setStart(100);
        fade->setLength(300);
        FSharedHolder<UView> made(fade->createView(1));
        auto* view = dynamic_cast<PFadeEditView*>(made.get());
        ASSERT_NE(view, nullptr) << "the flag is not tested";
        EXPECT_EQ(view->getKind(), c.kind);
        EXPECT_EQ(view->getCurve(), fade->getCurve()) << "the view edits the process's curve";
        EXPECT_NE(view->getPresetView(), nullptr);
        EXPECT_STREQ(view->getTitle().getChars(), c.title);
    }
}

TEST_F(FadeTest, OnlyAChangeOfTheCurveRestartsThePassAndReachesTheNextOne) {
    openClip(floatWave("ones.wav", std::vector<float>(100, 1.0f), 1));
    FSharedHolder<PEnvelope> envelope(new PEnvelope);
    envelope->setSource(clip.get());
    PAudioRunState::passRestart = false;
    envelope->update(clip.get(), 1);
    EXPECT_FALSE(PAudioRunState::passRestart);

    // While a preview runs a pass reads the copy taken when the curve last reported a change.
    PAudioRunState::previewRunning = true;
    MInterpolator* shape = envelope->getCurve();
    for (double x : { 0.0, 50.0, 100.0 }) shape->setPointY(MPoint(x, 100.0));
    EXPECT_NEAR(gainsOf(envelope.get(), 100)[10], 0.5f, 1e-6f) << "an edit in progress";
    shape->update();
    EXPECT_TRUE(PAudioRunState::passRestart);
    EXPECT_NEAR(gainsOf(envelope.get(), 100)[10], 1.0f, 1e-6f);
    PAudioRunState::previewRunning = false;
    PAudioRunState::passRestart = false;
}

TEST_F(FadeTest, ACurveEditWhilePreviewingStartsThePassAgainWithTheNewCurve) {
    audiofile::test::FakePreviewHost previewHost;
    previewHost.engineThread = true;
    // The fake engine takes 256 frames a millisecond: one pass lasts seconds.
    openClip(floatWave("long.wav", std::vector<float>(20 * 44100, 1.0f), 1));
    FSharedHolder<PEnvelope> envelope(new PEnvelope);
    envelope->setSource(clip.get());
    envelope->setStart(0);
    envelope->setLength(clip->getFrameCount());
    std::atomic<int> passes { 0 };
    envelope->setValueTest([&] {
        ++passes;
        return true;
    });
    const auto serveFor = [&](std::chrono::milliseconds span, int until) {
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end && passes.load() < until) {
            envelope->serveValueTest();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    ASSERT_TRUE(envelope->startPreview());
    serveFor(std::chrono::milliseconds(300), 99);
    EXPECT_EQ(passes.load(), 1) << "the first pass is still playing";
    MInterpolator* shape = envelope->getCurve();
    for (double x : { 0.0, 50.0, 100.0 }) shape->setPointY(MPoint(x, 100.0));
    shape->update();
    serveFor(std::chrono::milliseconds(2000), 2);
    EXPECT_EQ(passes.load(), 2) << "the edit began a second pass long before the first would have ended";
    // The second pass is heard once its first block played; a loaded machine takes its time.
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (previewHost.lastHeard.load() != 1.0f && std::chrono::steady_clock::now() < bound)
        serveFor(std::chrono::milliseconds(20), 99);
    PAudioRunState::cancelRequested = true;
    EXPECT_TRUE(envelope->waitForPreview(5000));
    envelope->setValueTest(nullptr);
    const std::vector<float>& heard = previewHost.heard[0];
    ASSERT_FALSE(heard.empty());
    EXPECT_NEAR(heard.front(), 0.5f, 1e-6f);
    EXPECT_NEAR(heard.back(), 1.0f, 1e-6f) << "the new pass plays the edited curve";
}

TEST(FadeRegistry, TheKindsAreListedUnderTheirNames) {
    PComponentRegistry registry;
    for (auto hook : { &PFadeIn::startUp, &PFadeOut::startUp, &PEnvelope::startUp }) EXPECT_TRUE(hook());
    for (const char* name : { "Fade In", "Fade Out", "Envelope" }) {
        SCOPED_TRACE(name);
        FSharedHolder<CmObject> made(registry.createByName(nullptr, PComponentRegistry::audioProcesses, name));
        auto* fade = dynamic_cast<PFadeProcess*>(made.get());
        ASSERT_NE(fade, nullptr);
        EXPECT_STREQ(fade->getNameText().getChars(), name);
    }
}

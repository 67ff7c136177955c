// Fade and crossfade files against sox: linear fades of a 24-bit sine equal
// sox's trim and fade within one step of 24 bits, a crossfade equals sox's mix
// of the faded pieces, and soxi reads the files a queued render writes.

#include "audio/MCrossFade.h"
#include "audio/MFade.h"
#include "audio/MFadeIn.h"
#include "audio/MFadeOut.h"
#include "audio/PAudioClip.h"
#include "audio/tests/FadeFixtures.h"
#include "audiofile/AudioCluster.h"
#include "audiofile/AudioFile.h"
#include "engine/MContext.h"
#include "engine/MInterpolator.h"

#include <filesystem>

namespace {

// One step of a 24-bit sample, at full scale 1.0.
constexpr double step24 = 1.0 / 8388608.0;

class FadePeerTest : public FadeFixture {
protected:
    std::string source() { return sox("sine.wav", "-r 44100 -b 24 -c 2", "synth 2 sine 441"); }
};

TEST_F(FadePeerTest, LinearFadesEqualSoxFades) {
    auto clip = clipOf(source());
    struct Case {
        const char* name;
        bool in;
        std::int64_t start;
        std::int64_t length;
        std::string fade;
    };
    const Case cases[] = {
        { "fade-in", true, 1000, 22050, "fade t 22050s" },
        { "fade-out", false, 30000, 4410, "fade t 0 4410s 4410s" },
        { "short fade-in", true, 0, 7, "fade t 7s" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string reference = file(std::string(c.name) + ".wav");
        run("sox -D '" + file("sine.wav") + "' '" + reference + "' trim " + std::to_string(c.start) + "s " +
            std::to_string(c.length) + "s " + c.fade);
        AudioStream* rendered =
            c.in ? MFade::renderFadeInNow(nullptr, clip->getAudioCluster(), c.start, c.length, false)
                 : MFade::renderFadeOutNow(nullptr, clip->getAudioCluster(), c.start, c.length, false);
        ASSERT_NE(rendered, nullptr);
        const std::string ours = rendered->getPath()->fullPath().getChars();
        EXPECT_EQ(soxi(ours, "-b"), "24\n");
        EXPECT_EQ(soxi(ours, "-s"), std::to_string(c.length) + "\n");
        EXPECT_LE(largestDifference(ours, reference), step24 * 1.01);
        rendered->release();
        EXPECT_FALSE(std::filesystem::exists(ours)) << "a render at once deletes its file with its object";
    }
}

TEST_F(FadePeerTest, CrossFadeEqualsTheMixOfTheFadedPieces) {
    const std::string left = source();
    const std::string right = sox("low.wav", "-r 44100 -b 24 -c 2", "synth 2 sine 220");
    auto leftClip = clipOf(left);
    auto rightClip = clipOf(right);
    const std::int64_t length = 4410;
    run("sox -D '" + left + "' '" + file("out.wav") + "' trim 1000s 4410s fade t 0 4410s 4410s");
    run("sox -D '" + right + "' '" + file("in.wav") + "' trim 5000s 4410s fade t 4410s");
    run("sox -D -m -v 1 '" + file("out.wav") + "' -v 0.5 '" + file("in.wav") + "' -e floating-point -b 32 '" +
        file("mix.wav") + "'");
    AudioStream* rendered =
        MCrossFade::renderCrossFadeNow(nullptr, leftClip->getAudioCluster(), 1000, nullptr,
                                       rightClip->getAudioCluster(), 5000, length, false, 1.0f, 0.5f);
    ASSERT_NE(rendered, nullptr);
    const std::string ours = rendered->getPath()->fullPath().getChars();
    EXPECT_EQ(soxi(ours, "-e"), "Floating Point PCM\n");
    EXPECT_LE(largestDifference(ours, file("mix.wav")), 2 * step24);
    rendered->release();
    FSharedHolder<MInterpolator> only(MFade::getDefaultFadeInCurve());
    EXPECT_EQ(MCrossFade::renderCrossFadeNow(only.get(), leftClip->getAudioCluster(), 0, nullptr,
                                             rightClip->getAudioCluster(), 0, length, true, 1.0f, 1.0f),
              nullptr)
        << "one curve alone";
}

TEST_F(FadePeerTest, QueuedRendersWriteFilesSoxiReads) {
    FadeProject project(folder.getPath());
    auto clip = clipOf(source());
    TestFadeEvent* left = project.addEvent(clip.get(), 0.0, 40000.0, 2000.0);
    TestFadeEvent* right = project.addEvent(clip.get(), 39000.0, 20000.0, 100.0);
    right->leftEvent = left;
    right->volume = 0.5f;

    FSharedHolder<MFadeIn> in(new MFadeIn());
    in->setLength(4410.0);
    FSharedHolder<MFadeOut> out(new MFadeOut());
    out->setLength(2205.0);
    in->render(left);
    out->render(left);
    MContext context(project.root.get(), project.part.get());
    left->crossFade.reset(new MCrossFade(right));
    left->crossFade->render(left, &context);
    ASSERT_TRUE(serveUntil([&] { return in->getFadeFile() && out->getFadeFile() && left->crossFade->getFadeFile(); }));
    const std::string fadeIn = in->getFadeFile()->getPath()->fullPath().getChars();
    const std::string fadeOut = out->getFadeFile()->getPath()->fullPath().getChars();
    const std::string cross = left->crossFade->getFadeFile()->getPath()->fullPath().getChars();
    EXPECT_NE(fadeIn.find("/Fades/FadeIn"), std::string::npos) << fadeIn;
    EXPECT_NE(fadeOut.find("/Fades/FadeOut"), std::string::npos) << fadeOut;
    EXPECT_NE(cross.find("/Fades/CFade"), std::string::npos) << cross;
    EXPECT_EQ(soxi(fadeIn, "-b"), "24\n");
    EXPECT_EQ(soxi(fadeIn, "-s"), "4410\n");
    EXPECT_EQ(soxi(fadeOut, "-b"), "24\n");
    EXPECT_EQ(soxi(fadeOut, "-s"), "2207\n") << "a fade-out file is two frames longer";
    EXPECT_EQ(soxi(cross, "-e"), "Floating Point PCM\n");
    EXPECT_EQ(soxi(cross, "-s"), "1001\n") << "the 1000-frame overlap and one frame";
    // The fade-in file is the event's first frames under the curve.
    run("sox -D '" + file("sine.wav") + "' '" + file("ref-in.wav") + "' trim 2000s 4410s fade t 4410s");
    EXPECT_LE(largestDifference(fadeIn, file("ref-in.wav")), step24 * 1.01);
    // The crossfade: the left event from frame 2000 + 40000 − 1000, the right from 100, at half volume.
    run("sox -D '" + file("sine.wav") + "' '" + file("l.wav") + "' trim 41000s 1001s fade t 0 1001s 1001s");
    run("sox -D '" + file("sine.wav") + "' '" + file("r.wav") + "' trim 100s 1001s fade t 1001s");
    run("sox -D -m -v 1 '" + file("l.wav") + "' -v 0.5 '" + file("r.wav") + "' -e floating-point -b 32 '" +
        file("lr.wav") + "'");
    EXPECT_LE(largestDifference(cross, file("lr.wav")), 2 * step24);
    left->crossFade.reset();
}

}  // namespace

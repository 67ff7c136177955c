// Fade renders on the job thread while the GUI side keeps changing the fade,
// stopping jobs and taking finished files over: run under ThreadSanitizer too.

#include "audio/MCrossFade.h"
#include "audio/MFadeIn.h"
#include "audio/PAudioClip.h"
#include "audio/tests/FadeFixtures.h"
#include "audiofile/AudioFile.h"
#include "engine/MContext.h"
#include "engine/MInterpolator.h"

namespace {

class FadeThreads : public FadeFixture { };

TEST_F(FadeThreads, QuickChangesEndWithTheLastRendersFiles) {
    FadeProject project(folder.getPath());
    auto clip = clipOf(waveWithRoom("threads.wav", 60000, 2));
    TestFadeEvent* left = project.addEvent(clip.get(), 0.0, 30000.0, 0.0);
    TestFadeEvent* right = project.addEvent(clip.get(), 29000.0, 30000.0, 0.0);
    right->leftEvent = left;
    left->crossFade.reset(new MCrossFade(right));
    FSharedHolder<MFadeIn> fade(new MFadeIn());
    MContext context(project.root.get(), project.part.get());
    double length = 0.0;
    for (int round = 0; round < 40; ++round) {
        length = 2000.0 + 250.0 * (round % 7);
        fade->setLength(length);
        fade->render(left);
        right->setStart(29000.0 - (round % 5) * 10.0);
        left->crossFade->render(left, &context);
        FMessage idle(UController::idleTickMessage);
        MFadeModifier::get().handleMessage(&idle);
    }
    ASSERT_TRUE(serveUntil([&] {
        return !fade->isRenderPending() && !left->crossFade->isRenderPending() && fade->getFadeFile() &&
               left->crossFade->getFadeFile();
    }));
    EXPECT_EQ(fade->getFadeFile()->getLength(), static_cast<std::int64_t>(length));
    const std::int64_t overlap = 30000 - static_cast<std::int64_t>(right->getStart());
    EXPECT_EQ(left->crossFade->getFadeFile()->getLength(), overlap + 1);
    left->crossFade.reset();
}

}  // namespace

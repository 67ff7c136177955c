// A fade-in curve applied from the fade editor, rendered by the fades'
// queue, against sox: a straight line from the dialog gives the file sox's
// "fade t" gives, within one step of the 16-bit source.

#include "audio/MFadeIn.h"
#include "audio/MFadeModifier.h"
#include "audio/editors/PAudioFunctions.h"
#include "audio/editors/fades/PFadeEditor.h"
#include "audio/editors/fades/PFadeShapes.h"
#include "audio/editors/fades/tests/FadeEditorFixture.h"
#include "audiofile/AudioFile.h"
#include "collect/CmArray.h"
#include "collect/FJobThread.h"
#include "collect/FMessage.h"
#include "engine/MInterpolator.h"
#include "gui/application/UController.h"
#include "gui/values/UValue.h"
#include "storage/FNPath.h"
#include "testsupport/RunCommand.h"
#include "testsupport/WaitUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>

namespace {

class FadeEditorPeerTest : public FadeEditorFixture {
protected:
    void SetUp() override {
        FadeEditorFixture::SetUp();
        root->setProjectFolder(nativePath(folder.file("project") + "/").get());
        root->getProjectFolder()->setKind(FNPath::folderKind);
        if (FJobThread::getGlobal() == nullptr) new FJobThread();
    }
    void TearDown() override {
        MFadeModifier::get().clear();
        if (FJobThread* thread = FJobThread::getGlobal()) thread->stop();
        FadeEditorFixture::TearDown();
    }
    // Serves the fades' hand-over queue as idle ticks do until the condition holds.
    static bool serveUntil(const std::function<bool()>& done) {
        return testsupport::waitUntil(
            [&] {
                if (done()) return true;
                FMessage idle(UController::idleTickMessage);
                MFadeModifier::get().handleMessage(&idle);
                return done();
            },
            std::chrono::seconds(60), std::chrono::milliseconds(1));
    }
    static double largestDifference(const std::string& one, const std::string& other) {
        const std::string stat =
            testsupport::runCommand("(timeout 60 sox -D -m -v 1 '" + one + "' -v -1 '" + other + "' -n stat 2>&1)");
        const std::size_t high = stat.find("Maximum amplitude:");
        const std::size_t low = stat.find("Minimum amplitude:");
        if (high == std::string::npos || low == std::string::npos) return 1.0;
        return std::max(std::abs(std::atof(stat.c_str() + high + 18)), std::abs(std::atof(stat.c_str() + low + 18)));
    }
};

TEST_F(FadeEditorPeerTest, ALinearFadeInAppliedFromTheDialogEqualsSoxFade) {
    const std::string source = sox("sine.wav", "-r 44100 -b 16 -c 1", "synth 2 sine 441 vol 0.8");
    auto clip = clipWithPeaks(source);
    clip->setRoot(root.get());
    const std::int64_t offset = 1000;
    const std::int64_t length = 22050;
    MAudioEvent* event = place(clip.get(), 0.0, 1.0, static_cast<double>(offset), "Sine");
    event->setFadeInLength(static_cast<double>(length));
    // Something other than a line first, so the dialog's line is a change.
    PFadeShapes::applyTableShape(event->getFadeIn()->getCurve(), PFadeShapes::rising, 0);
    event->getFadeIn()->getCurve()->setRanges(0, static_cast<double>(length), 0, 1);

    PAudioFunctions(nullptr, nullptr).openFadeEditorFor(event, context.get(), PFadeEditor::fadeInKind, nullptr, {});
    CmArray found;
    desktop->collectWindows(PAudioFunctions::fadeEditorClass, &found);
    auto* editor = found.getCount() == 1 ? dynamic_cast<PFadeEditor*>(found.at(0)) : nullptr;
    ASSERT_NE(editor, nullptr);
    PFadeShapes::applyTableShape(editor->getCurve(), PFadeShapes::rising, PFadeShapes::lineShape);
    FSharedHolder<UValue> apply(new UValue());
    apply->setClient(nullptr, PFadeEditor::applyTag);
    editor->update(apply.get(), UValue::valueChanged);
    ASSERT_EQ(event->getFadeIn()->getCurve()->getPointCount(), 3) << "the dialog's line reached the fade";

    event->renderFades(context.get());
    ASSERT_TRUE(serveUntil([&] { return event->getFadeInFile() != nullptr; }));
    const std::string ours = event->getFadeInFile()->getPath()->fullPath().getChars();
    const std::string reference = folder.file("reference.wav");
    testsupport::runCommand("timeout 60 sox -D '" + source + "' '" + reference + "' trim " + std::to_string(offset) +
                            "s " + std::to_string(length) + "s fade t " + std::to_string(length) + "s 2>&1");
    // Both files hold 16-bit steps and stat prints six places: one step shows as 0.000031, two as 0.000061.
    EXPECT_LE(largestDifference(ours, reference), 1.5 / 32768) << "within one step of 16 bits";
}

}  // namespace

// The pitch shift's pages in a real window: the SDL backend on an Xvfb server
// of the suite's own, driven with xdotool as a user would. On the transpose page
// three keys clicked in multi shift and the chord the page names; on the envelope
// page the spline button of the curve kind, with its icon. Screenshots by
// ImageMagick's import.

#include "audioprocess/processes/PSkelvorithPitchProcess.h"
#include "audioprocess/processes/PSkelvorithPitchView.h"
#include "audioprocess/processes/PSkelvorithPitchView1.h"
#include "audioprocess/processes/PSkelvorithPitchView2.h"
#include "engine/MFramedSpline.h"
#include "gui/controls/UControl.h"
#include "gui/controls/URadioGroup.h"
#include "gui/resources/UResLoader.h"
#include "gui/resources/UResModule.h"
#include "midi/editors/PKeyboardView.h"
#include "program/ProgramBitmaps.h"
#include "program/texts/PStdString.h"
#include "testsupport/RunCommand.h"
#include "testsupport/gui/SdlScreenFixture.h"

#include <sys/stat.h>

#include <string>

extern const UResModule tarvexProgramResourcesForProcesses;

namespace {

class PitchScreenPeerTest : public SdlScreenFixture { };

std::string pitchAt(const UPoint& point) {
    return std::to_string(point.x) + " " + std::to_string(point.y);
}

}  // namespace

TEST_F(PitchScreenPeerTest, ThreeKeysClickedMakeAChordPeer) {
    PStdString::startUp();
    FSharedHolder<PSkelvorithPitchProcess> process(new PSkelvorithPitchProcess);
    process->setRoot(60);
    process->setVoiceCount(1);
    process->setTranspose(0, 2);
    process->setMultiShift(true);
    process->setPage(0);
    auto* window =
        new TestWindow(URect(40, 40, 40 + PSkelvorithPitchView::width + 20, 40 + PSkelvorithPitchView::height + 40),
                       TestWindow::defaultStyle, "Pitch Shift Peer");
    auto* view = static_cast<PSkelvorithPitchView*>(process->createView(0));
    window->addSubview(view);
    window->show();
    ASSERT_TRUE(shownOnScreen(*window));
    pumpFor(300);
    PSkelvorithPitchView1* page = view->getTransposePage();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->getUsedVoiceCount(), 1);
    // The voice at D goes, E and G come: the major triad over C.
    for (const int key : { 62, 64, 67 }) {
        PKeyboardView* keyboard = page->getKeyboard();
        const URect rect = keyboard->getKeyRect(key - PSkelvorithPitchView1::lowestKey);
        UPoint press((rect.left + rect.right) / 2, rect.bottom - 4);
        keyboard->localToScreen(press);
        ASSERT_TRUE(runBeside("xdotool mousemove " + pitchAt(press) + " sleep 0.2 click 1 sleep 0.4")) << key;
        pumpFor(200);
    }
    ASSERT_TRUE(pumpUntil([&] { return page->getUsedVoiceCount() == 2; }));
    EXPECT_EQ(page->getChordText(), "Chord: C");
    EXPECT_EQ(page->getKeyboard()->getKeyColor(64 - PSkelvorithPitchView1::lowestKey),
              PSkelvorithPitchView1::voiceColor);
    mkdir("screenshots", 0755);
    testsupport::runCommand("import -window root screenshots/pitch-transpose-page.png");
    struct stat info { };
    EXPECT_EQ(stat("screenshots/pitch-transpose-page.png", &info), 0);
    EXPECT_GT(info.st_size, 0);
    window->close();
}

TEST_F(PitchScreenPeerTest, TheSplineButtonOfTheEnvelopePageSwitchesTheCurvePeer) {
    PStdString::startUp();
    const UResModule* saved = UResLoader::getDefault()->getModule();
    UResLoader::getDefault()->setModule(&tarvexProgramResourcesForProcesses);
    ProgramBitmaps::load();
    PSkelvorithPitchView2::loadIcons();
    FSharedHolder<PSkelvorithPitchProcess> process(new PSkelvorithPitchProcess);
    process->setPage(PSkelvorithPitchProcess::envelopePage);
    auto* window =
        new TestWindow(URect(40, 40, 40 + PSkelvorithPitchView::width + 20, 40 + PSkelvorithPitchView::height + 40),
                       TestWindow::defaultStyle, "Pitch Envelope Peer");
    auto* view = static_cast<PSkelvorithPitchView*>(process->createView(0));
    window->addSubview(view);
    window->show();
    ASSERT_TRUE(shownOnScreen(*window));
    pumpFor(300);
    PSkelvorithPitchView2* page = view->getEnvelopePage();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(dynamic_cast<MFramedSpline*>(process->getCurve()), nullptr) << "linear to start with";
    UControl* spline = page->getKindSwitch()->getControlAt(0);
    ASSERT_NE(spline, nullptr);
    UPoint press(spline->getWidth() / 2, spline->getHeight() / 2);
    spline->localToScreen(press);
    ASSERT_TRUE(runBeside("xdotool mousemove " + pitchAt(press) + " sleep 0.2 click 1 sleep 0.4"));
    EXPECT_TRUE(pumpUntil([&] { return dynamic_cast<MFramedSpline*>(process->getCurve()) != nullptr; }));
    EXPECT_EQ(page->getKindValue()->getValue(), PSkelvorithPitchView2::splineKind);
    pumpFor(300);
    mkdir("screenshots", 0755);
    testsupport::runCommand("import -window root screenshots/pitch-envelope-page.png");
    struct stat info { };
    EXPECT_EQ(stat("screenshots/pitch-envelope-page.png", &info), 0);
    EXPECT_GT(info.st_size, 0);
    window->close();
    pumpFor(100);
    PSkelvorithPitchView2::releaseIcons();
    ProgramBitmaps::release();
    UResLoader::getDefault()->setModule(saved);
}

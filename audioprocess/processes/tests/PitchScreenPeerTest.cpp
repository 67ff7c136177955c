// The pitch shift's transpose page in a real window: the SDL backend on an Xvfb
// server of the suite's own, three keys clicked with xdotool as a user would in
// multi shift, the chord the page names, and a screenshot (ImageMagick's import).

#include "audioprocess/processes/PSkelvorithPitchProcess.h"
#include "audioprocess/processes/PSkelvorithPitchView.h"
#include "audioprocess/processes/PSkelvorithPitchView1.h"
#include "gui/tests/SdlScreenFixture.h"
#include "midi/editors/PKeyboardView.h"
#include "program/texts/PStdString.h"
#include "testsupport/RunCommand.h"

#include <sys/stat.h>

#include <string>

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
    ASSERT_TRUE(pumpUntil([&] { return window->isVisible(); }));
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

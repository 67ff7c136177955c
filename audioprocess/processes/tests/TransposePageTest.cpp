// The pitch shift's transpose page: voices placed and removed on the keyboard,
// the window around the base key, the chord text, multi shift, the quality's
// effect on accuracy and preview, and the value test.

#include "audioprocess/PAudioProcessDialog.h"
#include "audioprocess/PAudioRunState.h"
#include "audioprocess/processes/PSkelvorithPitchProcess.h"
#include "audioprocess/processes/PSkelvorithPitchView.h"
#include "audioprocess/processes/PSkelvorithPitchView1.h"
#include "collect/FMessage.h"
#include "gui/application/UController.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UStringListValue.h"
#include "midi/editors/PKeyboardView.h"
#include "program/texts/PStdString.h"

#include <gtest/gtest.h>

namespace {

class TransposePageTest : public testing::Test {
protected:
    void SetUp() override {
        PStdString::startUp();
        process.reset(new PSkelvorithPitchProcess);
        process->setRoot(60);
        process->setVoiceCount(1);
        process->setTranspose(0, 2);
        process->setMultiShift(false);
        process->setQuality(0);
        process->setPage(0);
        process->setTimeCorrection(true);
        view.reset(static_cast<PSkelvorithPitchView*>(process->createView(0)));
        page = view->getTransposePage();
    }
    void TearDown() override { PAudioRunState::passRestart = false; }

    FSharedHolder<PSkelvorithPitchProcess> process;
    FSharedHolder<PSkelvorithPitchView> view;
    PSkelvorithPitchView1* page { nullptr };
};

}  // namespace

TEST_F(TransposePageTest, ASingleVoiceMovesAndKeysOutsideTheWindowDoNothing) {
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getBaseKey(), 60);
    EXPECT_EQ(page->getVoiceKey(0), 62);
    EXPECT_EQ(page->getKeyboard()->getKeyColor(60 - 12), PSkelvorithPitchView1::baseColor);
    EXPECT_EQ(page->getKeyboard()->getKeyColor(62 - 12), PSkelvorithPitchView1::voiceColor);
    page->keyPressed(67, 0);
    EXPECT_EQ(page->getVoiceKey(0), 67);
    EXPECT_EQ(page->getSemitoneValue()->getValue(), 7);
    EXPECT_NE(page->getKeyboard()->getKeyColor(62 - 12), PSkelvorithPitchView1::voiceColor) << "back to normal";
    EXPECT_TRUE(PAudioRunState::passRestart.exchange(false));
    page->keyPressed(77, 0);  // 17 above the base
    EXPECT_EQ(page->getVoiceKey(0), 67);
    EXPECT_FALSE(PAudioRunState::passRestart.load());
    // The marks bracket the window around the base mark.
    EXPECT_LT(page->markPosition(PSkelvorithPitchView1::lowerMark),
              page->markPosition(PSkelvorithPitchView1::baseMark));
    EXPECT_GT(page->markPosition(PSkelvorithPitchView1::upperMark),
              page->markPosition(PSkelvorithPitchView1::baseMark));
}

TEST_F(TransposePageTest, MultiShiftAddsAndRemovesVoicesAndNamesTheChord) {
    page->getMultiShiftValue()->userSetValue(1);
    EXPECT_TRUE(process->getMultiShift());
    EXPECT_FALSE(process->isPreviewEnabled());
    EXPECT_STREQ(page->getListenTitle(), "Listen Chord");
    // The single voice at +2 stays; clicking it removes it, then 4 and 7 make C major.
    page->keyPressed(62, 0);
    EXPECT_EQ(page->getUsedVoiceCount(), 0);
    page->keyPressed(64, 0);
    EXPECT_EQ(page->getChordText(), "Chord: undefined") << "one voice";
    page->keyPressed(67, 0);
    EXPECT_EQ(page->getUsedVoiceCount(), 2);
    EXPECT_EQ(page->getChordText(), "Chord: C");
    page->keyPressed(55, 0);
    EXPECT_EQ(page->getChordText(), "Chord: C/G");

    FMessage test(PAudioProcessDialog::valueTestMessage);
    EXPECT_EQ(view->handleMessage(&test), 1);
    EXPECT_EQ(process->getVoiceCount(), 3);
    EXPECT_EQ(process->getTranspose(0), 4);
    EXPECT_EQ(process->getTranspose(1), 7);
    EXPECT_EQ(process->getTranspose(2), -5);

    // Off again: only the current voice stays.
    page->getMultiShiftValue()->userSetValue(0);
    EXPECT_EQ(page->getUsedVoiceCount(), 1);
    EXPECT_STREQ(page->getListenTitle(), "Listen Key");
}

TEST_F(TransposePageTest, AltClickMovesTheBaseAndDropsVoicesOutsideTheNewWindow) {
    page->getMultiShiftValue()->userSetValue(1);
    page->keyPressed(70, 0);  // a second voice at +10
    ASSERT_EQ(page->getUsedVoiceCount(), 2);
    page->keyPressed(48, UController::altBit);
    EXPECT_EQ(page->getBaseKey(), 48);
    EXPECT_EQ(page->getVoiceKey(1), PSkelvorithPitchView1::freeSlot) << "70 is 22 above the new base";
    EXPECT_EQ(page->getVoiceKey(0), 62);
    EXPECT_EQ(page->getTranspose(0), 14) << "retuned from its key";
    EXPECT_EQ(page->getNoteValue()->getValue(), 0);
    EXPECT_EQ(page->getOctaveValue()->getValue(), 3);
    // Shift selects a voice without moving it.
    page->keyPressed(50, 0);
    page->keyPressed(62, UController::shiftBit);
    EXPECT_EQ(page->getCurrentVoice(), 0);
}

TEST_F(TransposePageTest, TheKitQualityDisablesAccuracyAndStopsThePreview) {
    PAudioRunState::cancelRequested = false;
    page->getQualityValue()->userSetValue(PSkelvorithPitchProcess::kitQuality);
    EXPECT_FALSE(page->getAccuracyValue()->isEnabled());
    EXPECT_FALSE(process->isPreviewEnabled());
    EXPECT_TRUE(PAudioRunState::cancelRequested.exchange(false));
    page->getQualityValue()->userSetValue(1);
    EXPECT_TRUE(page->getAccuracyValue()->isEnabled());
    EXPECT_TRUE(process->isPreviewEnabled());
    page->getTimeCorrectionValue()->userSetValue(0);
    EXPECT_FALSE(page->getAccuracyValue()->isEnabled());
    EXPECT_FALSE(page->getFormantValue()->isEnabled());
}

TEST_F(TransposePageTest, ThePaneTellsTheProcessItsPage) {
    EXPECT_EQ(view->getPane()->getCurrent(), 0);
    view->getPane()->selectPane(0);
    EXPECT_EQ(process->getPage(), 0);
    EXPECT_TRUE(PAudioRunState::passRestart.exchange(false));
}

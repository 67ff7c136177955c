#include "testsupport/gui/WindowFixture.h"

#include "collect/CmText.h"
#include "collect/FSharedHolder.h"
#include "gui/application/UProgressPump.h"
#include "gui/controls/UProgressBar.h"
#include "gui/drawing/UOffscreen.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UProgressIntValue.h"
#include "gui/windows/UMultiStepProgressDialog.h"
#include "gui/windows/UProgressDialog.h"
#include "gui/windows/UProgressDialogClient.h"
#include "gui/windows/UProgressEstimate.h"
#include "platform/win/Keys.h"
#include "storage/FFileSystem.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "testsupport/FileContents.h"
#include "testsupport/TemporaryFolder.h"

#include <sys/stat.h>

namespace {

constexpr std::uint32_t second { 1000 };

TEST(UProgressEstimateTest, RemainingTimesInTheDialogsWords) {
    struct Case {
        float fraction;
        std::uint32_t elapsedMs;
        const char* shown;
    };
    const Case cases[] {
        { 0.25f, 10 * second, "Estimated Time Remaining: 30sec" },
        { 0.005f, 12300, "Estimated Time Remaining: 40minutes 40sec" },
        { 0.02f, 100 * second, "Estimated Time Remaining: 1hour 21minutes" },
        { 0.5f, 61 * second, "Estimated Time Remaining: 1minutes 01sec" },
    };
    for (const Case& c : cases) {
        UProgressEstimate estimate;
        estimate.restart(5000);
        CmText text;
        ASSERT_TRUE(estimate.update(c.fraction, 5000 + c.elapsedMs, text)) << c.shown;
        EXPECT_EQ(text, c.shown);
    }
    UProgressEstimate early;
    CmText text;
    EXPECT_FALSE(early.update(0.5f, 400, text)) << "no estimate in the first half second";
    EXPECT_FALSE(early.update(0.0f, 9000, text)) << "a progress back at 0 restarts the clock";
    EXPECT_FALSE(early.update(0.5f, 9400, text));
}

TEST(UProgressEstimateTest, SmallRisesAreHeldBack) {
    // At half way the estimate is the time spent.
    UProgressEstimate estimate;
    CmText text;
    struct Step {
        std::uint32_t elapsed;
        std::uint32_t shown;
    };
    const Step steps[] { { 100, 100 }, { 104, 100 }, { 106, 106 }, { 105, 105 }, { 90, 90 } };
    for (const Step& s : steps) {
        estimate.update(0.5f, s.elapsed * second, text);
        EXPECT_EQ(estimate.getLastShown(), s.shown) << s.elapsed;
    }
}

class ProgressTest : public WindowTest { };

TEST_F(ProgressTest, TenThousandUpdatesInASecondPumpAFewMessagesAndAboutThirtyPaints) {
    FSharedHolder<UProgressIntValue> value(new UProgressIntValue(0, 10000));
    backend->advance(second * ms);
    const std::uint64_t messages = UProgressPump::getMessageTurns();
    const std::uint64_t paints = UProgressPump::getPaintTurns();
    for (int i = 1; i <= 10000; ++i) {
        backend->advance(100 * 1000);
        value->setValue(i);
    }
    const std::uint64_t messageTurns = UProgressPump::getMessageTurns() - messages;
    const std::uint64_t paintTurns = UProgressPump::getPaintTurns() - paints;
    EXPECT_GE(messageTurns, 3u);
    EXPECT_LE(messageTurns, 5u);
    EXPECT_GE(paintTurns, 25u);
    EXPECT_LE(paintTurns, 33u);
}

TEST_F(ProgressTest, BarsShowTheirTextAndPercentage) {
    FSharedHolder<UProgressBar> bar(new UProgressBar(URect(0, 0, 200, 20), UProgressBar::sunkenBorder));
    EXPECT_EQ(bar->getClientRect(), URect(2, 2, 198, 18));
    CmText shown;
    bar->getShownText(shown);
    EXPECT_EQ(shown, "0 %");
    bar->getValueObject()->setMax(100);
    bar->getValueObject()->setValue(50);
    bar->setText("Copying");
    bar->getShownText(shown);
    EXPECT_EQ(shown, "Copying (50 %)");
    bar->addFlags(UProgressBar::noPercentage);
    bar->getShownText(shown);
    EXPECT_EQ(shown, "Copying");
    bar->getValueObject()->setMax(0);
    EXPECT_EQ(bar->getShownFraction(), -1.0f) << "an empty range";
    bar->getShownText(shown);
    EXPECT_EQ(shown, "");
}

TEST_F(ProgressTest, EscapeAbortsOnlyWithAnAbortFlag) {
    auto* plain = new UProgressDialog(nullptr, nullptr, 0);
    EXPECT_EQ(plain->getAbortButton(), nullptr);
    EXPECT_TRUE(plain->keyDown(UKeyCode(0, UKeyCode::codeEscape, 0))) << "every key is taken";
    EXPECT_FALSE(plain->wasAborted());
    EXPECT_FALSE(plain->canClose());
    plain->destroy();
    bool abort = true;
    auto* dialog = new UProgressDialog("Export", &abort, UProgressDialog::estimateFlag);
    EXPECT_FALSE(abort) << "the flag starts cleared";
    ASSERT_NE(dialog->getAbortButton(), nullptr);
    EXPECT_EQ(dialog->getAbortButton()->getFrame().getWidth(), UProgressDialog::abortWidth);
    dialog->keyDown(UKeyCode(0, UKeyCode::codeEscape, 0));
    EXPECT_TRUE(abort);
    EXPECT_TRUE(dialog->wasAborted());
    dialog->destroy();
    bool later = false;
    auto* added = new UProgressDialog(nullptr, nullptr, 0);
    added->setAbortFlag(&later);
    ASSERT_NE(added->getAbortButton(), nullptr) << "the first flag adds the button";
    added->getAbortButton()->getValueObject()->userSetValue(1);
    EXPECT_TRUE(later) << "Abort raises the flag";
    added->destroy();
}

TEST_F(ProgressTest, ProgressFeedsTheBarAndTheEstimate) {
    auto* dialog = new UMultiStepProgressDialog("Convert", nullptr, UProgressDialog::estimateFlag);
    EXPECT_EQ(dialog->getHeight(), UMultiStepProgressDialog::multiStepHeight);
    dialog->show();
    dialog->setText("Step one");
    dialog->setMax(100);
    backend->advance(10 * second * ms);
    dialog->setProgress(25);
    CmText text;
    dialog->getMessageText(text);
    EXPECT_EQ(text, "Step one");
    dialog->getEstimateText(text);
    EXPECT_EQ(text, "Estimated Time Remaining: 30sec");
    dialog->setStepMax(4);
    dialog->setStepValue(2);
    EXPECT_EQ(dialog->getStepValue(), 2);
    dialog->destroy();
    pump();
}

TEST_F(ProgressTest, NestedUsesShowOneDialog) {
    auto client = std::make_unique<UProgressDialogClient>("Work");
    UProgressDialog* dialog = client->getDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(client->beginUse(), 1);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(UProgressPump::getDialog(), dialog);
    EXPECT_EQ(client->beginUse(), 2);
    client->setMax(10);
    client->setValue(5);
    EXPECT_EQ(client->getValue(), 5) << "the target's value is the dialog's bar";
    EXPECT_EQ(client->endUse(), 1);
    EXPECT_EQ(client->getDialog(), dialog);
    EXPECT_EQ(client->endUse(), 0);
    EXPECT_EQ(client->getDialog(), nullptr);
    EXPECT_EQ(UProgressPump::getDialog(), nullptr);
    client->setText("after the end");
    client->setValue(3);
    auto open = std::make_unique<UProgressDialogClient>();
    open->beginUse();
    open.reset();
    EXPECT_EQ(UProgressPump::getDialog(), nullptr) << "a client going with an open use takes its dialog along";
    pump();
}

// An operation that takes 300 ms between its reports.
class SlowClient : public UProgressDialogClient {
public:
    explicit SlowClient(win::HeadlessBackend* backend) : backend(backend) { }
    void setValue(int position) override {
        backend->advance(300 * win::HeadlessBackend::millisecond);
        UProgressDialogClient::setValue(position);
    }
    win::HeadlessBackend* backend { nullptr };
};

TEST_F(ProgressTest, AFileCopyShowsTheDialogAndAbortLeavesNoFile) {
    testsupport::TemporaryFolder folder;
    testsupport::writeFile(folder.file("take.wav"), std::string(16 * FFileSystem::copyPieceSize, 'x'));
    FNPath source(folder.file("take.wav").c_str(), FNPath::fileKind);
    FNPath destination(folder.file("copy.wav").c_str(), FNPath::fileKind);
    SlowClient client(backend);
    backend->pressKey(win::VK_ESCAPE, 0, false, 1000 * ms);
    FFileSystem* files = FFileSystem::getCurrent();
    EXPECT_EQ(files->copyFile(&source, &destination, &client), nullptr);
    EXPECT_TRUE(client.wasAborted());
    struct stat info { };
    EXPECT_NE(stat(folder.file("copy.wav").c_str(), &info), 0) << "no partial file";
    EXPECT_EQ(client.getDialog(), nullptr);
    pump();
}

TEST_F(ProgressTest, AMultiStepDialogShowsTheStepLineAndBarBelowTheProgress) {
    bool abort = false;
    auto* dialog = new UMultiStepProgressDialog("Import", &abort, UProgressBar::noPercentage);
    const int m = UScheme::getCurrent()->getMetric(UModalDialog::marginMetric);
    UProgressBar* step = dialog->getStepBar();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->getFrame(), URect(m, UMultiStepProgressDialog::stepBarTop, dialog->getWidth() - m,
                                      UMultiStepProgressDialog::stepBarBottom));
    EXPECT_EQ(step->getFlags(), UProgressBar::noPercentage | UProgressBar::sunkenBorder) << "the dialog's flags";
    ASSERT_NE(dialog->getAbortButton(), nullptr);
    EXPECT_EQ(dialog->getAbortButton()->getFrame().bottom, UMultiStepProgressDialog::multiStepHeight - m)
        << "Abort sits in the taller dialog's corner";
    dialog->show();
    backend->advance(40 * ms);
    const std::uint64_t paints = UProgressPump::getPaintTurns();
    dialog->setStepText("Step 2 of 4");
    EXPECT_EQ(UProgressPump::getPaintTurns(), paints + 1) << "a step text runs the pump";
    CmText text;
    dialog->getStepText(text);
    EXPECT_EQ(text, "Step 2 of 4");
    dialog->getMessageText(text);
    EXPECT_EQ(text, "") << "the message line is a line of its own";
    dialog->setStepMax(4);
    backend->advance(300 * ms);
    const std::uint64_t messages = UProgressPump::getMessageTurns();
    dialog->setStepValue(2);
    EXPECT_EQ(UProgressPump::getMessageTurns(), messages + 1) << "a step value runs the pump";
    EXPECT_EQ(dialog->getStepValue(), 2);
    EXPECT_EQ(step->getShownFraction(), 0.5f);
    EXPECT_EQ(dialog->getBar()->getShownFraction(), 0.0f) << "the step bar is not the progress bar";
    dialog->destroy();
    pump();
}

TEST_F(ProgressTest, ABarIsDrawnAtOnceAsAPaintWouldDrawIt) {
    // As the program's start-up makes it.
    UOffscreen::resetSharedBitmap();
    TestWindow* window = openWindow(URect(100, 100, 400, 200));
    auto* bar = new UProgressBar(URect(10, 10, 210, 30), UProgressBar::sunkenBorder);
    window->addSubview(bar);
    pump();
    bar->getValueObject()->setMax(100);
    bar->getValueObject()->setValue(50);
    pump();
    const std::vector<std::uint32_t> half = allPixelsOf(window);
    bar->getValueObject()->setNotifyEnabled(false);
    bar->getValueObject()->setValue(75);
    bar->getValueObject()->setNotifyEnabled(true);
    bar->setText("Copying");
    EXPECT_EQ(UOffscreen::getDevicesInUse(), 0);
    const std::vector<std::uint32_t> atOnce = allPixelsOf(window);
    EXPECT_NE(atOnce, half) << "drawn without a paint";
    window->invalidate();
    pump();
    EXPECT_EQ(allPixelsOf(window), atOnce) << "the same pixels a paint gives";
}

}  // namespace

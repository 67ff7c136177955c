// The cleanup's scan thread under ThreadSanitizer: the thread reads the tree
// while the user-interface thread runs the loop, delivers its messages, asks
// it to cancel and takes its results only after it has ended.

#include "audioprocess/PReadingDocuments.h"
#include "gui/controls/UTextButton.h"
#include "gui/values/UValue.h"
#include "project/cleanup/PCleanupDialog.h"
#include "project/cleanup/tests/CleanupFixture.h"
#include "testsupport/WaitUntil.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;

namespace {

class CleanupThreadTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        tree = std::make_unique<CleanupTree>();
        expected = tree->makeTree();
        dialog.reset(new PCleanupDialog(CleanupTree::projectTypes()));
        dialog->setSearchFolder(tree->folderPath("").get());
    }
    void TearDown() override {
        dialog.reset();
        tree.reset();
        WindowTest::TearDown();
    }
    void press(std::int32_t tag) {
        dialog->getButton(tag)->getValueObject()->userSetValue(1);
        pump();
    }

    std::unique_ptr<CleanupTree> tree;
    std::set<std::string> expected;
    FSharedHolder<PCleanupDialog> dialog;
};

}  // namespace

TEST_F(CleanupThreadTest, ScansOneAfterAnotherDeliverTheirResultsOnTheLoop) {
    for (int round = 0; round < 3; ++round) {
        press(PCleanupDialog::startTag);
        ASSERT_TRUE(testsupport::waitUntil(
            [&] {
                pump();
                return !dialog->isScanning();
            },
            60s, 2ms));
        EXPECT_EQ(dialog->getResults().size(), expected.size()) << round;
    }
    EXPECT_FALSE(isReadingDocuments());
}

TEST_F(CleanupThreadTest, CancelRightAfterStartEndsTheScanAndClearsTheSwitch) {
    for (int round = 0; round < 5; ++round) {
        press(PCleanupDialog::startTag);
        // A scan over before the press would make Close close the dialog.
        if (dialog->isScanning()) press(PCleanupDialog::closeTag);
        EXPECT_FALSE(dialog->isScanning()) << round;
        EXPECT_FALSE(isReadingDocuments()) << round;
    }
}

TEST_F(CleanupThreadTest, ClosingTheDialogDuringAScanWaitsForTheThread) {
    press(PCleanupDialog::startTag);
    dialog.reset();
    EXPECT_FALSE(isReadingDocuments());
}

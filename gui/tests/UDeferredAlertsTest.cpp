#include "testsupport/gui/WindowFixture.h"

#include "collect/FRwLock.h"
#include "gui/windows/UAlert.h"
#include "gui/windows/UDeferredAlerts.h"
#include "platform/win/Keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class UDeferredAlertsTest : public WindowTest {
protected:
    void pressReturnSoon() {
        backend->pressKey(win::VK_RETURN, '\r', false, 50 * ms);
        backend->releaseKey(win::VK_RETURN, false, 51 * ms);
    }
};

TEST_F(UDeferredAlertsTest, NoticesOfAScopeComeAsOneAlertWhenItEnds) {
    {
        UDeferredAlerts outer;
        {
            UDeferredAlerts inner;
            // A notice that ran its alert here would wait for a key nobody sends.
            EXPECT_EQ(UAlert::show("Plug-in A is missing."), 1);
        }
        EXPECT_TRUE(UDeferredAlerts::hasWaiting()) << "the outer scope still holds it back";
        EXPECT_EQ(UAlert::show("Plug-in B is missing."), 1);
        EXPECT_EQ(UAlert::show("Plug-in A is missing."), 1);
        pressReturnSoon();
    }
    EXPECT_FALSE(UDeferredAlerts::hasWaiting()) << "shown and answered once the scope ended";
    EXPECT_FALSE(controller->isAlertRunning());
}

TEST_F(UDeferredAlertsTest, ANoticeUnderALockWaitsUntilTheLockIsGivenBack) {
    FRwLock tree;
    tree.lockRead();
    EXPECT_EQ(UAlert::show("The take could not be written."), 1);
    UDeferredAlerts::showWaiting();
    EXPECT_TRUE(UDeferredAlerts::hasWaiting()) << "still under the lock";
    tree.unlockRead();
    EXPECT_FALSE(UDeferredAlerts::keep("Shown at once.")) << "without a lock or a scope nothing waits";
    pressReturnSoon();
    UDeferredAlerts::showWaiting();
    EXPECT_FALSE(UDeferredAlerts::hasWaiting());
}

TEST(UDeferredAlerts, TheOneTextNamesEachNoticeOnceAndCountsWhatItLeavesOut) {
    EXPECT_EQ(UDeferredAlerts::combined({ "A" }), "A");
    EXPECT_EQ(UDeferredAlerts::combined({ "A", "B" }), "A\n\nB");
    std::vector<std::string> many;
    std::string expected;
    for (std::size_t i = 0; i < UDeferredAlerts::shownMost + 2; ++i) {
        many.push_back("Notice " + std::to_string(i));
        if (i < UDeferredAlerts::shownMost) expected += (i > 0 ? "\n\n" : "") + many.back();
    }
    EXPECT_EQ(UDeferredAlerts::combined(many), expected + "\n\n... and 2 more.");
}

using UDeferredAlertsDeathTest = UDeferredAlertsTest;

// A question cannot wait for its answer: asked under a lock, the test build ends there.
TEST_F(UDeferredAlertsDeathTest, AQuestionAskedUnderALockEndsTheTestBuild) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            FRwLock tree;
            tree.lockRead();
            UAlert::show("Replace the file?", "Replace", "Cancel");
        },
        "a modal window started while this thread holds 1 project lock");
}

}  // namespace

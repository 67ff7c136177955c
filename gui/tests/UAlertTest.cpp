#include "testsupport/gui/WindowFixture.h"

#include "gui/controls/UCheckBox.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/UTextLayout.h"
#include "gui/values/UValue.h"
#include "gui/views/UFrame.h"
#include "gui/views/UImage.h"
#include "gui/views/UTextView.h"
#include "gui/windows/UAlert.h"
#include "gui/windows/UNoticeCollector.h"
#include "platform/win/Keys.h"

namespace {

class UAlertTest : public WindowTest {
protected:
    void typeKey(int virtualKey, char32_t character, std::int64_t delay) {
        backend->pressKey(virtualKey, character, false, delay);
        backend->releaseKey(virtualKey, false, delay + 1 * ms);
    }
};

TEST_F(UAlertTest, TheCheckBoxKeepsTheCallersFlag) {
    struct Case {
        const char* name;
        int toggles;
        int button;
        bool flag;
    };
    const Case cases[] { { "untouched", 0, 1, false },
                         { "checked and unchecked", 2, 2, false },
                         { "checked", 1, 3, true },
                         { "checked, then the second button", 3, 2, true } };
    for (const Case& c : cases) {
        bool flag = true;
        auto* alert = new UAlert("Replace the take?", "Replace", "Keep", "Cancel", UAlert::questionIcon, &flag);
        EXPECT_FALSE(flag) << c.name << ": cleared first";
        auto* box = static_cast<UCheckBox*>(alert->getCheckBox());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getTitle(), "Do not show this message again");
        for (int i = 0; i < c.toggles; ++i) box->toggle();
        alert->getButton(c.button)->getValueObject()->userSetValue(1);
        EXPECT_EQ(alert->getResult(), c.button) << c.name;
        EXPECT_EQ(flag, c.flag) << c.name;
        alert->release();
    }
    auto* plain = new UAlert("Saved.", nullptr, nullptr, nullptr);
    EXPECT_EQ(plain->getCheckBox(), nullptr) << "no flag, no check box";
    EXPECT_EQ(plain->getButton(2), nullptr);
    plain->release();
}

TEST_F(UAlertTest, AShortMessageStillGetsRoomBesideTheIcon) {
    auto* alert = new UAlert("Done", "First", "Second", "Third");
    const int m = alert->getScheme()->getMetric(UModalDialog::marginMetric);
    const URect area = alert->getTextArea();
    int buttons = 0;
    for (int i = 1; i <= UAlert::maxButtons; ++i) buttons += alert->getButton(i)->getFrame().getWidth();
    EXPECT_GE(area.getWidth(), buttons);
    EXPECT_GE(area.getHeight(), UAlert::iconSize);
    EXPECT_EQ(area.left, 2 * m + UAlert::iconSize);
    bool hasIcon = false;
    for (UView* view = alert->getFirstSubview(); view; view = alert->getNextSubview(view)) {
        hasIcon = hasIcon || view->isKindOf("UImage");
    }
    EXPECT_TRUE(hasIcon);
    alert->release();
}

TEST_F(UAlertTest, ALongMessageWrapsInATextViewThatHoldsEveryLine) {
    std::string message = "The take could not be written:";
    for (int i = 0; i < 40; ++i) message += " the disk is full";
    message += "\nFree some room and try again.";
    auto* alert = new UAlert(message.c_str(), "Retry", "Cancel", nullptr);
    UTextView* view = alert->getTextView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getTitle(), message.c_str());
    const UView* frame = view->getSuperview();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isKindOf("UFrame"));
    EXPECT_EQ(frame->getFrame(), alert->getTextArea()) << "the etched frame covers the text area";
    EXPECT_EQ(alert->getTextArea().getWidth(), UAlert::maxTextWidth) << "a long text is as wide as allowed";
    const UFont& font = alert->getScheme()->getFont(UAlert::textFontIndex);
    const int needed = measureTextHeight(message.c_str(), view->getWidth() - 2 * UTextView::defaultMargin, font, 0);
    EXPECT_GT(needed, 4 * font.getSize()) << "the text wraps over several lines";
    EXPECT_LE(needed, view->getHeight()) << "no wrapped line falls below the view";
    alert->release();
}

TEST_F(UAlertTest, DontShowAgainAnswersWithReturnAndEscape) {
    bool flag = true;
    typeKey(win::VK_RETURN, '\r', 50 * ms);
    EXPECT_EQ(UAlert::showWithDontShowAgain("Overwrite?", "Yes", "No", nullptr, &flag), 1);
    EXPECT_FALSE(flag);
    EXPECT_FALSE(controller->isAlertRunning()) << "the flag is back once the alert ends";
    typeKey(win::VK_ESCAPE, 27, 50 * ms);
    EXPECT_EQ(UAlert::showWithDontShowAgain("Overwrite?", "Yes", "No", nullptr, nullptr), 0);
}

TEST_F(UAlertTest, TheWriteProtectQuestionIsYesOrNo) {
    typeKey(win::VK_RETURN, '\r', 50 * ms);
    EXPECT_TRUE(UAlert::askMakeWritable("/tmp/take.wav")) << "Yes is the default button";
    typeKey(win::VK_ESCAPE, 27, 50 * ms);
    EXPECT_FALSE(UAlert::askMakeWritable("/tmp/take.wav"));
}

// Work done for someone outside the program keeps its notices to say them together;
// a question still asks, and a dialog the work opened still shows its own notices.
TEST_F(UAlertTest, ACollectorKeepsNoticesButNotQuestionsOrTheNoticesOfAModalLoop) {
    UNoticeCollector collector;
    EXPECT_EQ(UAlert::show("The take was saved."), 1) << "kept, and answered as its OK would be";
    int inner = -1;
    ModalScript script(controller, [&](UWindow*) {
        typeKey(win::VK_RETURN, '\r', 50 * ms);
        inner = UAlert::show("The disk is slow.");
    });
    EXPECT_EQ(UAlert::show("Replace the take?", "Replace", "Keep"), 0) << "the question shows; the script closes it";
    EXPECT_EQ(inner, 1) << "the notice inside the question's loop shows and is answered";
    EXPECT_EQ(collector.getNotices(), std::vector<std::string> { "The take was saved." });
}

}  // namespace

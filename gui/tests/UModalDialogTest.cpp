// Modal dialogs with their standard buttons and keys, alerts, panels and decor views.

#include "gui/windows/UModalDialog.h"
#include "collect/CmString.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FMessage.h"
#include "gui/application/UTimer.h"
#include "gui/controls/UControl.h"
#include "gui/controls/UTextButton.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UValue.h"
#include "gui/views/UDecor.h"
#include "gui/windows/UAlert.h"
#include "gui/windows/UPanel.h"
#include "gui/windows/UWindowPlane.h"
#include "platform/win/Commands.h"
#include "platform/win/Controls.h"
#include "platform/win/Keys.h"
#include "platform/win/Messages.h"
#include "platform/win/Styles.h"
#include "storage/UTranslator.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A dialog that records the tags of the buttons pressed and closes on one of them.
class TestDialog : public UModalDialog {
    TARVEX_CLASS(TestDialog)

    TestDialog() = default;
    TestDialog(const URect& frame, std::int32_t style) : UModalDialog(frame, style, "Settings") { }

    void update(CmObject* sender, FChangeMessage) override {
        if (!sender->isKindOf("UValue")) return;
        tags.push_back(static_cast<UValue*>(sender)->getTag());
        if (closeOnPress) close();
    }

    std::vector<std::int32_t> tags;
    bool closeOnPress { false };
};

}  // namespace

TARVEX_DEFINE_CLASS(TestDialog, UModalDialog, 0)

class UModalDialogTest : public WindowTest {
protected:
    // Button rectangles in the dialog's client coordinates.
    static URect frameOf(const UView* view) { return view->getFrame(); }

    const UScheme* dialogScheme(UModalDialog* dialog) const { return dialog->getScheme(); }

    std::vector<UControl*> buttonsOf(UWindow* window) const {
        std::vector<UControl*> buttons;
        for (UView* view = window->getFirstSubview(); view; view = window->getNextSubview(view)) {
            if (view->isKindOf("UControl")) buttons.push_back(static_cast<UControl*>(view));
        }
        return buttons;
    }

    void typeKey(int virtualKey, char32_t character, std::int64_t delay) {
        backend->pressKey(virtualKey, character, false, delay);
        backend->releaseKey(virtualKey, false, delay + 1 * ms);
    }
};

TEST_F(UModalDialogTest, StandardButtonsSitAtTheBottomRightAndOkIsTheDefault) {
    auto* dialog = new TestDialog(URect(100, 100, 500, 300), 0);
    const UScheme* scheme = dialog->getScheme();
    const int m = scheme->getMetric(UModalDialog::marginMetric);
    const int h = scheme->getMetric(UModalDialog::buttonHeightMetric);
    const int w = scheme->getMetric(UModalDialog::buttonWidthMetric);
    const int width = dialog->getWidth();
    const int height = dialog->getHeight();
    EXPECT_EQ(width, 400);
    UPoint topLeft;
    dialog->addOkCancelButtons(1, -1, &topLeft);
    std::vector<UControl*> buttons = buttonsOf(dialog);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->getTitle(), "OK") << "OK is added first";
    EXPECT_EQ(frameOf(buttons[1]), URect(width - m - w, height - m - h, width - m, height - m)) << "Cancel";
    EXPECT_EQ(frameOf(buttons[0]), URect(width - 2 * m - 2 * w, height - m - h, width - 2 * m - w, height - m));
    EXPECT_EQ(topLeft, frameOf(buttons[0]).getTopLeft());
    EXPECT_EQ(dialog->getDefaultButton(), buttons[0]);
    EXPECT_EQ(buttons[1]->getAutosizeFlags(), UView::AutosizeFollowRight | UView::AutosizeFollowBottom);
    dialog->release();

    auto* alone = new TestDialog(URect(100, 100, 500, 300), UWindow::WindowSizeGrip);
    alone->addOkCancelButtons(1, UModalDialog::noCancelButton, nullptr);
    buttons = buttonsOf(alone);
    ASSERT_EQ(buttons.size(), 1u);
    const int grip = scheme->getMetric(UModalDialog::sizeGripMetric);
    EXPECT_EQ(frameOf(buttons[0]), URect(width - m - w - grip, height - m - h, width - m - grip, height - m));
    EXPECT_EQ(alone->addHelpButton("topic"), nullptr) << "no online help";
    alone->release();
}

TEST_F(UModalDialogTest, ReturnPressesTheDefaultButtonWhateverTheModifiersAndEscapeCloses) {
    auto* dialog = new TestDialog(URect(100, 100, 500, 300), 0);
    EXPECT_FALSE(dialog->keyDown(UKeyCode('\r', UKeyCode::codeReturn, 0))) << "no default button yet";
    dialog->addOkCancelButtons(1, -1, nullptr);
    EXPECT_TRUE(dialog->keyDown(UKeyCode('\r', UKeyCode::codeReturn, UKeyCode::controlModifier)));
    EXPECT_EQ(dialog->tags, (std::vector<std::int32_t> { 1 }));
    EXPECT_EQ(dialog->getDefaultButton()->getValue(), dialog->getDefaultButton()->getMin()) << "back, unannounced";

    // In its loop: Return presses OK, which closes the dialog; the frame waits meanwhile.
    dialog->closeOnPress = true;
    bool frameEnabled = true;
    backend->pressKey(win::VK_RETURN, '\r', false, 50 * ms);
    struct Watch : CmObject {
        bool* enabled;
        win::WindowHandle frame;
        int handleMessage(FMessage*) override {
            *enabled = win::WindowSystem::get()->isWindowEnabled(frame);
            return 1;
        }
    } watch;
    watch.enabled = &frameEnabled;
    watch.frame = controller->getFrameWindow();
    UTimer* timer = controller->createTimer(&watch, 0, 20);
    dialog->run();
    controller->destroyTimer(timer);
    EXPECT_EQ(dialog->tags, (std::vector<std::int32_t> { 1, 1 }));
    EXPECT_FALSE(frameEnabled);
    EXPECT_TRUE(system->isWindowEnabled(controller->getFrameWindow()));
    dialog->release();

    auto* escaped = new TestDialog(URect(100, 100, 500, 300), 0);
    escaped->addOkCancelButtons(1, -1, nullptr);
    typeKey(win::VK_ESCAPE, 27, 50 * ms);
    escaped->run();
    EXPECT_TRUE(escaped->tags.empty());
    EXPECT_FALSE(controller->isInModalLoop());
    escaped->release();
}

TEST_F(UModalDialogTest, TheNativeButtonsPressTheirValues) {
    auto* dialog = new TestDialog(URect(100, 100, 500, 300), 0);
    dialog->addOkCancelButtons(1, -1, nullptr);
    dialog->closeOnPress = true;
    auto* cancel = static_cast<UTextButton*>(buttonsOf(dialog)[1]);
    UPoint center(cancel->getWidth() / 2, cancel->getHeight() / 2);
    cancel->localToScreen(center);
    backend->click({ center.x, center.y }, win::MouseButton::left, 50 * ms);
    dialog->run();
    EXPECT_EQ(dialog->tags, (std::vector<std::int32_t> { -1 }));
    EXPECT_EQ(system->getClassName(cancel->getNativeWindow()), win::buttonClassName);
    dialog->release();
}

TEST_F(UModalDialogTest, ADialogThatRemembersReopensWhereItWasClosed) {
    const std::int32_t style = UWindow::WindowRememberSize | UWindow::WindowRememberLocation | UWindow::WindowResizable;
    auto* first = new TestDialog(URect(100, 100, 400, 300), style);
    first->addOkCancelButtons(1, -1, nullptr);
    first->setLocation(UPoint(230, 170));
    first->setSize(UPoint(340, 260));
    typeKey(win::VK_ESCAPE, 27, 50 * ms);
    first->run();
    first->release();
    auto* second = new TestDialog(URect(100, 100, 400, 300), style);
    typeKey(win::VK_ESCAPE, 27, 50 * ms);
    second->run();
    UPoint size;
    second->getSize(size);
    EXPECT_EQ(size, UPoint(340, 260));
    UPoint location;
    second->getLocation(location);
    EXPECT_EQ(location, UPoint(230, 170));
    second->release();
}

TEST_F(UModalDialogTest, AnAlertAnswersTheButtonPressedOrNothing) {
    backend->pressKey(win::VK_RETURN, '\r', false, 50 * ms);
    EXPECT_EQ(UAlert::show("Saved."), 1);
    typeKey(win::VK_ESCAPE, 27, 50 * ms);
    EXPECT_EQ(UAlert::show("Discard the take?", "Keep", "Discard"), 0);

    auto* alert = new UAlert("One\nTwo", "First", "Second", "Third");
    const std::vector<UControl*> buttons = buttonsOf(alert);
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[0]->getTitle(), "First");
    EXPECT_LT(buttons[0]->getFrame().right, buttons[1]->getFrame().left);
    EXPECT_LT(buttons[1]->getFrame().right, buttons[2]->getFrame().left);
    EXPECT_EQ(alert->getWidth() - buttons[2]->getFrame().right,
              alert->getScheme()->getMetric(UModalDialog::marginMetric));
    EXPECT_EQ(alert->getDefaultButton(), buttons[0]);
    alert->release();
}

// The session ending while a dialog waits: the quit ends the dialog's loop, which
// otherwise went on with no window left to answer.
TEST_F(UModalDialogTest, AQuitMessageEndsTheModalLoop) {
    auto* dialog = new TestDialog(URect(100, 100, 500, 300), 0);
    dialog->addOkCancelButtons(1, -1, nullptr);
    dialog->closeOnPress = true;
    // Unheard, the quit would leave the dialog to this Escape a second later.
    typeKey(win::VK_ESCAPE, 0x1B, 1000 * ms);
    const std::int64_t start = backend->now();
    win::WindowSystem::get()->postQuitMessage(0);
    dialog->run();
    EXPECT_LT(backend->now() - start, 1000 * ms);
    EXPECT_TRUE(dialog->tags.empty());
    dialog->release();
}

TEST_F(UModalDialogTest, ALanguageSwitchTellsOfTheRestartInAnAlert) {
    FInitializer::runInitializers();
    UTranslator* translator = UTranslator::get();
    ASSERT_NE(translator, nullptr);
    translator->loadTranslations();
    ASSERT_GT(translator->getLanguageCount(), 1);
    const std::string before = translator->getLanguageCode();
    const int other = translator->isCurrentLanguage(translator->getLanguageCodeAt(0)) ? 1 : 0;
    int back = 0;
    while (before != translator->getLanguageCodeAt(back)) ++back;
    // The alert's modal loop runs until the scheduled Return closes it.
    for (const int index : { other, back }) {
        const std::int64_t start = backend->now();
        backend->pressKey(win::VK_RETURN, '\r', false, 50 * ms);
        translator->setLanguage(index);
        EXPECT_GE(backend->now() - start, 50 * ms) << "no alert for " << translator->getLanguageCodeAt(index);
        pump();
    }
    EXPECT_EQ(before, translator->getLanguageCode());
}

TEST_F(UModalDialogTest, ANotificationToTheControllerShowsItsTextInAnAlert) {
    FMessage* bare = new FMessage(UController::notificationMessage);
    std::int64_t start = backend->now();
    EXPECT_EQ(controller->handleMessage(bare), 1);
    EXPECT_EQ(backend->now(), start) << "no text, no alert";
    bare->release();

    FMessage* message = new FMessage(UController::notificationMessage);
    auto* text = new CmString("The disk is full.");
    message->addObjectAttribute(UController::textAttribute, text, false);
    start = backend->now();
    backend->pressKey(win::VK_RETURN, '\r', false, 50 * ms);
    EXPECT_EQ(controller->handleMessage(message), 1);
    EXPECT_GE(backend->now() - start, 50 * ms) << "the alert waited for Return";
    message->release();
    text->release();
    FMessage* other = new FMessage("Something Else");
    EXPECT_EQ(controller->handleMessage(other), 0);
    other->release();
}

class UPanelTest : public UModalDialogTest {
protected:
    UPanelTest() { noMdi = 0; }
};

TEST_F(UPanelTest, PanelsFloatInTheirPlaneWithTheirOwnClientSize) {
    // The application is active with its frame before any panel shows.
    system->setForegroundWindow(controller->getFrameWindow());
    pump();
    auto* panel = new UPanel(URect(800, 100, 1000, 300), UWindow::WindowFramed, "");
    EXPECT_EQ(panel->getTitle(), "Panel");
    EXPECT_EQ(desktop->getFrontPanel(), panel);
    EXPECT_EQ(system->getClassName(panel->getHandle()), "VelmorantPanelWindowClass");
    EXPECT_TRUE(system->getWindowLongPtr(panel->getHandle(), win::GWL_EXSTYLE) & win::WS_EX_TOOLWINDOW);
    panel->setSize(UPoint(200, 100));
    win::Rect client;
    system->getClientRect(panel->getHandle(), client);
    EXPECT_EQ(client.width(), 200);
    EXPECT_EQ(client.height(), 100);
    win::Rect window;
    system->getWindowRect(panel->getHandle(), window);
    UPoint location;
    panel->getLocation(location);
    EXPECT_EQ(location, UPoint(window.left, window.top));

    auto* other = new UPanel(URect(850, 150, 1050, 350), UWindow::WindowFramed, "Other");
    panel->show();
    other->show();
    pump();
    EXPECT_EQ(desktop->getFrontPanel(), other);
    clickAt(UPoint(window.left + 5, window.top + 5));
    EXPECT_EQ(desktop->getFrontPanel(), panel) << "a click brings the panel behind to the front";
    other->destroy();
    // The last panel with the keyboard gives it back to the frame when it goes.
    system->setFocus(panel->getHandle());
    panel->destroy();
    pump();
    // The frame hands its focus on to its MDI client.
    EXPECT_EQ(system->getAncestor(system->getFocus(), win::GA_ROOT), controller->getFrameWindow());
}

TEST_F(UModalDialogTest, ADecorPassesClicksToItsViews) {
    TestWindow* window = openWindow(URect(100, 100, 400, 300));
    auto* decor = new UDecor(URect(10, 10, 200, 150), nullptr);
    auto* inner = new RecordingView(URect(20, 20, 60, 60), "inner", &journal);
    decor->addSubview(inner);
    window->addSubview(decor);
    pump();
    journal.clear();
    UPoint point(40, 40);
    decor->localToScreen(point);
    clickAt(point);
    EXPECT_EQ(journal.front(), "inner:down");
    EXPECT_TRUE(UDecor().getFrame().isEmpty());
}

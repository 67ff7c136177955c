#include "testsupport/gui/WindowFixture.h"

#include "collect/FMessage.h"
#include "gui/controls/UScrollBar.h"
#include "gui/values/UScrollValue.h"
#include "gui/windows/UPopupWindow.h"
#include "platform/win/ScrollBarControl.h"

#include <vector>

namespace {

class UPopupWindowTest : public WindowTest { };

TEST_F(UPopupWindowTest, AnEmptyFrameGivesTheDefaultPlace) {
    auto* popup = new UPopupWindow(URect(), UPopupWindow::thinBorder, "Popup");
    UPoint clientOrigin;
    popup->localToScreen(clientOrigin);
    EXPECT_EQ(clientOrigin, UPoint(50, 50));
    EXPECT_EQ(popup->getClientRect().getWidth(), 50);
    EXPECT_EQ(popup->getClientRect().getHeight(), 50);
    popup->show();
    pump();
    EXPECT_TRUE(system->isWindow(popup->getHandle()));
    popup->destroy();
    pump();
}

TEST_F(UPopupWindowTest, APopupThatClosesOnDeactivationGoesAfterTheDeactivation) {
    TestWindow* document = openWindow(URect(300, 300, 500, 400));
    auto* closing = new UPopupWindow(URect(20, 20, 80, 80), UPopupWindow::closesOnDeactivate, nullptr);
    auto* staying = new UPopupWindow(URect(100, 20, 160, 80), 0, nullptr);
    const win::WindowHandle closingHandle = closing->getHandle();
    closing->show();
    pump();
    closing->activate();
    pump();
    closing->deactivate();
    EXPECT_TRUE(system->isWindow(closingHandle)) << "not inside the deactivate handler";
    pump();
    EXPECT_FALSE(system->isWindow(closingHandle)) << "but once it has returned";
    staying->show();
    staying->activate();
    staying->deactivate();
    document->activate();
    pump();
    EXPECT_TRUE(system->isWindow(staying->getHandle()));
    staying->destroy();
    pump();
}

// Notes the bar's value when the window hears that its bar scrolls.
class ScrollWatchingWindow : public TestWindow {
public:
    using TestWindow::TestWindow;
    int handleMessage(FMessage* message) override {
        if (message->isNamed(UScrollBar::verticalScrollMessage)) seen.push_back(value->getValue());
        return TestWindow::handleMessage(message);
    }
    UValue* value { nullptr };
    std::vector<int> seen;
};

TEST_F(UPopupWindowTest, TheWindowHearsOfTheScrollBeforeTheValueChanges) {
    auto* window = new ScrollWatchingWindow(URect(100, 100, 400, 400));
    window->show();
    auto* value = new UScrollValue;
    value->setMax(100);
    value->setSmallStep(5);
    value->setValue(40);
    window->value = value;
    auto* bar = new UScrollBar(URect(10, 10, 11, 210), UScrollBar::vertical, value);
    value->release();
    window->addSubview(bar);
    pump();
    bar->notifyScroll(win::SB_LINEDOWN, 0);
    EXPECT_EQ(window->seen, (std::vector<int> { 40 }));
    EXPECT_EQ(value->getValue(), 45);
}

}  // namespace

#include "platform/win/MessageBox.h"
#include "platform/win/Commands.h"
#include "platform/win/Keys.h"
#include "platform/win/Messages.h"
#include "platform/win/Styles.h"
#include "platform/win/tests/TestWindows.h"

namespace win::test {

namespace {

class MessageBoxTest : public WindowSystemTest {
protected:
    void SetUp() override {
        WindowSystemTest::SetUp();
        owner = createTop(Rect { 100, 100, 400, 300 }, WS_POPUP | WS_VISIBLE);
        dispatchAll();
        // While the box waits, the owner's timer looks at it.
        system->setTimer(owner, 7, 20);
        answer([this](WindowHandle window, std::uint32_t message, WParam, LParam) -> std::optional<LResult> {
            if (window == owner && message == WM_TIMER) look();
            return std::nullopt;
        });
    }

    void look() {
        for (WindowHandle top : system->getTopLevelWindows()) {
            if (system->getClassName(top) != MessageBox::className) continue;
            box = top;
            ownerEnabledMeanwhile = system->isWindowEnabled(owner);
            const HeadlessBackend::Surface* surface = backend->findSurface(system->getWindowSurface(top));
            if (surface == nullptr) continue;
            const SurfaceBuffer pixels = backend->getSurfaceBuffer(system->getWindowSurface(top));
            darkPixels = 0;
            for (int y = 0; y < pixels.height; ++y) {
                for (int x = 0; x < pixels.width; ++x) {
                    const std::uint32_t pixel = pixels.pixelAt(x, y);
                    if ((pixel & 0xFF) < 0x40 && ((pixel >> 8) & 0xFF) < 0x40) ++darkPixels;
                }
            }
            title = surface->title;
            if (action) {
                action(top);
                action = nullptr;
            }
        }
    }

    std::function<void(WindowHandle)> action;
    WindowHandle owner;
    WindowHandle box;
    bool ownerEnabledMeanwhile { true };
    int darkPixels { 0 };
    std::string title;
};

}  // namespace

TEST_F(MessageBoxTest, TheBoxShowsTheTextAndWaitsForTheAnswer) {
    backend->pressKey(VK_RETURN, '\r', false, 100 * ms);
    const std::int64_t start = backend->now();
    EXPECT_EQ(system->messageBox(owner, "Unknown Exception Tarvex\n/state/tarvex.LOG", "", MB_ICONERROR), IDOK);
    EXPECT_GE(backend->now() - start, 100 * ms) << "it waited for the key";
    ASSERT_TRUE(box);
    EXPECT_FALSE(ownerEnabledMeanwhile);
    EXPECT_GT(darkPixels, 50) << "two lines of text and the button";
    EXPECT_FALSE(system->isWindow(box));
    EXPECT_TRUE(system->isWindowEnabled(owner));
}

TEST_F(MessageBoxTest, EscapeTheButtonAndTheHostsCloseAnswerToo) {
    backend->pressKey(VK_ESCAPE, 27, false, 50 * ms);
    EXPECT_EQ(system->messageBox(owner, "first", "Tarvex", MB_OK), IDOK);
    EXPECT_EQ(title, "Tarvex");

    action = [this](WindowHandle shown) {
        Rect client;
        system->getClientRect(shown, client);
        Point center { client.width() / 2, client.height() - MessageBox::margin - MessageBox::buttonHeight / 2 };
        system->clientToScreen(shown, center);
        backend->click(center);
    };
    EXPECT_EQ(system->messageBox({}, "second", "", MB_OK), IDOK);

    action = [this](WindowHandle shown) { backend->requestClose(system->getWindowSurface(shown)); };
    EXPECT_EQ(system->messageBox(owner, "third", "", MB_OK), IDOK);
    EXPECT_FALSE(system->isWindow(box));
}

}  // namespace win::test

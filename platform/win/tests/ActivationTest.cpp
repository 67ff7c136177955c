#include "platform/win/tests/TestWindows.h"

#include "platform/win/Commands.h"
#include "platform/win/Messages.h"
#include "platform/win/Styles.h"

namespace win::test {

namespace {

const std::vector<std::uint32_t> activationMessages = {
    WM_MOUSEACTIVATE, WM_NCACTIVATE, WM_ACTIVATE,    WM_ACTIVATEAPP, WM_SETFOCUS,
    WM_KILLFOCUS,     WM_SETCURSOR,  WM_LBUTTONDOWN, WM_LBUTTONUP,
};

class ActivationTest : public WindowSystemTest {
protected:
    void SetUp() override {
        WindowSystemTest::SetUp();
        a = createTop(Rect { 100, 100, 400, 300 }, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        inA = createChild(a, Rect { 10, 10, 110, 110 });
        b = createTop(Rect { 500, 100, 800, 300 }, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        dispatchAll();
        clearReceived();
    }

    std::string activationLog() const {
        return describe(received(activationMessages), { { a, "a" }, { inA, "inA" }, { b, "b" } });
    }

    WindowHandle a;
    WindowHandle inA;
    WindowHandle b;
};

TEST_F(ActivationTest, TheLastShownWindowIsActiveAndHasTheFocus) {
    EXPECT_EQ(system->getActiveWindow(), b);
    EXPECT_EQ(system->getFocus(), b);
    EXPECT_TRUE(system->isApplicationActive());
    EXPECT_EQ(system->getForegroundWindow(), b);
    EXPECT_EQ(backend->getFocusedSurface(), system->getWindowSurface(b));
    EXPECT_EQ(backend->getStackingOrder().back(), system->getWindowSurface(b));
}

TEST_F(ActivationTest, ClickingAChildOfAnInactiveWindowActivatesItInOrder) {
    backend->click(Point { 150, 150 });
    dispatchAll();
    // The move to the point asks for the cursor first; the child passes
    // WM_MOUSEACTIVATE and WM_SETCURSOR on to its parent.
    EXPECT_EQ(activationLog(), "inA:WM_SETCURSOR a:WM_SETCURSOR "
                               "inA:WM_MOUSEACTIVATE a:WM_MOUSEACTIVATE "
                               "b:WM_NCACTIVATE(0) b:WM_ACTIVATE(0) "
                               "a:WM_NCACTIVATE(1) a:WM_ACTIVATE(2) b:WM_KILLFOCUS a:WM_SETFOCUS "
                               "inA:WM_SETCURSOR a:WM_SETCURSOR inA:WM_LBUTTONDOWN "
                               "inA:WM_SETCURSOR a:WM_SETCURSOR inA:WM_LBUTTONUP");
    EXPECT_EQ(system->getActiveWindow(), a);
    EXPECT_EQ(system->getTopLevelWindows().front(), a);
    EXPECT_EQ(backend->getStackingOrder().back(), system->getWindowSurface(a));

    // A click in the window that is already active only asks its child.
    clearReceived();
    backend->click(Point { 150, 150 }, MouseButton::left, 600 * ms);
    backend->advance(600 * ms);
    dispatchAll();
    EXPECT_EQ(activationLog(),
              "inA:WM_SETCURSOR a:WM_SETCURSOR inA:WM_MOUSEACTIVATE a:WM_MOUSEACTIVATE "
              "inA:WM_SETCURSOR a:WM_SETCURSOR inA:WM_LBUTTONDOWN inA:WM_SETCURSOR a:WM_SETCURSOR inA:WM_LBUTTONUP");
}

TEST_F(ActivationTest, MouseActivateAnswersDecideActivationAndTheClick) {
    struct Case {
        LResult answer;
        bool activates;
        bool pressArrives;
    };
    const Case cases[] = {
        { MA_NOACTIVATEANDEAT, false, false },
        { MA_NOACTIVATE, false, true },
        { MA_ACTIVATEANDEAT, true, false },
        { MA_ACTIVATE, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        system->setForegroundWindow(b);
        answer([&](WindowHandle window, std::uint32_t message, WParam, LParam) -> std::optional<LResult> {
            if (window == inA && message == WM_MOUSEACTIVATE) {
                return c.answer;
            }
            return std::nullopt;
        });
        clearReceived();
        backend->click(Point { 150, 150 }, MouseButton::left, 600 * ms);
        backend->advance(600 * ms);
        dispatchAll();
        EXPECT_EQ(system->getActiveWindow() == a, c.activates);
        EXPECT_EQ(received({ WM_LBUTTONDOWN }).size(), c.pressArrives ? 1u : 0u);
        EXPECT_EQ(received({ WM_LBUTTONUP }).size(), 1u) << "only the press is eaten";
    }
}

TEST_F(ActivationTest, TheHostsFocusMovesTheApplicationsActivation) {
    backend->hostUnfocus(system->getWindowSurface(b));
    dispatchAll();
    EXPECT_EQ(activationLog(),
              "b:WM_NCACTIVATE(0) b:WM_ACTIVATE(0) b:WM_ACTIVATEAPP(0) a:WM_ACTIVATEAPP(0) b:WM_KILLFOCUS");
    EXPECT_FALSE(system->isApplicationActive());
    EXPECT_FALSE(system->getActiveWindow());
    EXPECT_FALSE(system->getFocus());

    clearReceived();
    backend->hostFocus(system->getWindowSurface(a));
    dispatchAll();
    EXPECT_EQ(activationLog(),
              "a:WM_ACTIVATEAPP(1) b:WM_ACTIVATEAPP(1) a:WM_NCACTIVATE(1) a:WM_ACTIVATE(1) a:WM_SETFOCUS")
        << "a comes to the top first, and every window hears it from the top down";
    EXPECT_TRUE(system->isApplicationActive());

    // Focus passing from one window of the application to another does not
    // deactivate the application on the way.
    clearReceived();
    backend->hostUnfocus(system->getWindowSurface(a));
    backend->hostFocus(system->getWindowSurface(b));
    dispatchAll();
    EXPECT_TRUE(received({ WM_ACTIVATEAPP }).empty());
    EXPECT_EQ(system->getActiveWindow(), b);
}

TEST_F(ActivationTest, SetFocusActivatesTheTopLevelWindowAndRefusesDisabledWindows) {
    EXPECT_EQ(system->setFocus(inA), b);
    EXPECT_EQ(system->getActiveWindow(), a);
    EXPECT_EQ(system->getFocus(), inA);
    EXPECT_EQ(activationLog(), "b:WM_NCACTIVATE(0) b:WM_ACTIVATE(0) a:WM_NCACTIVATE(1) a:WM_ACTIVATE(1) "
                               "b:WM_KILLFOCUS a:WM_SETFOCUS a:WM_KILLFOCUS inA:WM_SETFOCUS");

    system->enableWindow(b, false);
    EXPECT_FALSE(system->setFocus(b));
    EXPECT_EQ(system->getFocus(), inA);
    EXPECT_FALSE(system->setForegroundWindow(b));
    EXPECT_EQ(system->getActiveWindow(), a);
    system->enableWindow(a, false);
    EXPECT_FALSE(system->getFocus()) << "disabling a window takes the focus from inside it";
}

TEST_F(ActivationTest, OwnedWindowsStayAboveTheirOwnerAndHandActivationBack) {
    const WindowHandle dialog = createTop(Rect { 150, 150, 250, 250 }, WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, inA);
    EXPECT_EQ(system->getParent(dialog), a) << "a child given as owner means its top-level window";
    EXPECT_EQ(system->getActiveWindow(), dialog);
    system->setForegroundWindow(a);
    std::vector<WindowHandle> order = system->getTopLevelWindows();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], dialog);
    EXPECT_EQ(order[1], a);

    system->setForegroundWindow(dialog);
    system->destroyWindow(dialog);
    EXPECT_EQ(system->getActiveWindow(), a) << "a popup gives the activation back to its owner";

    const WindowHandle owned = createTop(Rect { 150, 150, 250, 250 }, WS_POPUP | WS_VISIBLE, 0, a);
    system->destroyWindow(a);
    EXPECT_FALSE(system->isWindow(owned)) << "owned windows go with their owner";
    EXPECT_EQ(system->getActiveWindow(), b);
}

TEST_F(ActivationTest, MinimisingOrHidingTheActiveWindowActivatesTheNextOne) {
    system->showWindow(b, SW_MINIMIZE);
    EXPECT_EQ(system->getActiveWindow(), a);
    system->showWindow(a, SW_HIDE);
    EXPECT_EQ(system->getActiveWindow(), b) << "a minimised window can still be active";
    system->showWindow(b, SW_HIDE);
    EXPECT_FALSE(system->getActiveWindow());
    EXPECT_FALSE(system->isApplicationActive()) << "with nothing left to activate the application gives way";
}

}  // namespace

}  // namespace win::test

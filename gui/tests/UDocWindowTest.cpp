// Document windows, inside the MDI client and as windows of their own.

#include "gui/windows/UDocWindow.h"
#include "gui/windows/UWindowPlane.h"
#include "platform/win/Commands.h"
#include "platform/win/Controls.h"
#include "platform/win/Mdi.h"
#include "platform/win/Messages.h"
#include "platform/win/Metrics.h"
#include "platform/win/ScrollBarControl.h"
#include "platform/win/Styles.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

class UDocWindowTest : public WindowTest {
protected:
    UDocWindowTest() { noMdi = 0; }

    UDocWindow* open(const URect& frame, std::uint32_t style = UDocWindow::defaultStyle(), const char* title = "Doc") {
        auto* window = new UDocWindow(frame, style, title);
        window->show();
        pump();
        return window;
    }
};

class UTopLevelDocWindowTest : public UDocWindowTest {
protected:
    UTopLevelDocWindowTest() { noMdi = 1; }
};

TEST_F(UDocWindowTest, AWindowLivesInTheMdiClientWithItsFrameInTheClientsCoordinates) {
    UDocWindow* window = open(URect(30, 40, 330, 240));
    const win::WindowHandle handle = window->getHandle();
    EXPECT_EQ(system->getParent(handle), controller->getMdiClientWindow());
    EXPECT_TRUE(system->getWindowLongPtr(handle, win::GWL_EXSTYLE) & win::WS_EX_MDICHILD);
    EXPECT_EQ(system->getClassName(handle), "VelmorantDocWindowClass");
    win::Point origin;
    system->clientToScreen(handle, origin);
    win::Point clientOrigin;
    system->clientToScreen(controller->getMdiClientWindow(), clientOrigin);
    EXPECT_EQ(origin, (win::Point { clientOrigin.x + 30, clientOrigin.y + 40 })) << "the frame is the client area";
    EXPECT_EQ(window->getWidth(), 300);
    EXPECT_EQ(window->getHeight(), 200);
    EXPECT_EQ(desktop->getFrontDocumentWindow(), window);
    EXPECT_EQ(win::Mdi::getActiveChild(*system, controller->getMdiClientWindow()), handle);
}

TEST_F(UDocWindowTest, AnEmptyFrameGivesTheDefaultClientArea) {
    UDocWindow* window = open(URect());
    EXPECT_EQ(window->getWidth(), 450);
    EXPECT_EQ(window->getHeight(), 350);
    win::Point origin;
    system->clientToScreen(window->getHandle(), origin);
    win::Point clientOrigin;
    system->clientToScreen(controller->getMdiClientWindow(), clientOrigin);
    EXPECT_EQ(origin, (win::Point { clientOrigin.x + 50, clientOrigin.y + 50 }));
}

TEST_F(UDocWindowTest, OnlyAResizableWindowThatAsksForOneHasASizeGrip) {
    struct Case {
        std::uint32_t style;
        bool grip;
    };
    const Case cases[] = {
        { UWindow::WindowFramed | UWindow::WindowResizable, false },
        { UWindow::WindowFramed | UWindow::WindowSizeGrip, false },
        { UWindow::WindowFramed | UWindow::WindowResizable | UWindow::WindowSizeGrip, true },
    };
    for (const Case& c : cases) {
        UDocWindow* window = open(URect(10, 10, 210, 160), c.style);
        EXPECT_EQ(static_cast<bool>(window->getSizeGrip()), c.grip) << c.style;
        if (c.grip) {
            const int size = system->getSystemMetrics(win::SM_CXHSCROLL);
            EXPECT_EQ(system->getClassName(window->getSizeGrip()), win::scrollBarClassName);
            win::Rect grip;
            system->getWindowRect(window->getSizeGrip(), grip);
            win::Point corner { window->getWidth(), window->getHeight() };
            system->clientToScreen(window->getHandle(), corner);
            EXPECT_EQ(grip, (win::Rect { corner.x - size, corner.y - size, corner.x, corner.y }));
            // Dragging the grip sizes the window; the grip follows the corner.
            backend->moveMouse({ corner.x - 3, corner.y - 3 });
            backend->pressButton(win::MouseButton::left, 1 * ms);
            backend->moveMouse({ corner.x + 47, corner.y + 27 }, 2 * ms);
            backend->releaseButton(win::MouseButton::left, 3 * ms);
            backend->advance(10 * ms);
            pump();
            EXPECT_EQ(window->getWidth(), 250);
            EXPECT_EQ(window->getHeight(), 180);
            system->getWindowRect(window->getSizeGrip(), grip);
            EXPECT_EQ(grip.right, corner.x + 50);
        }
        window->destroy();
        pump();
    }
}

TEST_F(UDocWindowTest, MdiActivationFollowsClicksAndNeedsNoRepeat) {
    UDocWindow* first = open(URect(10, 10, 310, 210), UDocWindow::defaultStyle(), "First");
    UDocWindow* second = open(URect(100, 100, 400, 300), UDocWindow::defaultStyle(), "Second");
    EXPECT_EQ(controller->getActiveDocumentWindow(), second);
    win::Point inFirst { 20, 20 };
    system->clientToScreen(first->getHandle(), inFirst);
    clickAt(UPoint(inFirst.x, inFirst.y));
    EXPECT_EQ(controller->getActiveDocumentWindow(), first);
    EXPECT_EQ(desktop->getFrontDocumentWindow(), first);
    // The active window hearing again that it is active changes nothing.
    const std::size_t before = journal.size();
    system->sendMessage(first->getHandle(), win::WM_MDIACTIVATE,
                        static_cast<win::WParam>(second->getHandle().toParam()), first->getHandle().toParam());
    EXPECT_EQ(controller->getActiveDocumentWindow(), first);
    EXPECT_EQ(journal.size(), before);
    // Closing the front window makes the other the front and the active one.
    first->close();
    pump();
    EXPECT_EQ(controller->getActiveDocumentWindow(), second);
    EXPECT_EQ(win::Mdi::getActiveChild(*system, controller->getMdiClientWindow()), second->getHandle());
}

TEST_F(UDocWindowTest, AMaximisedWindowFillsTheClientAndNamesItselfInTheFrame) {
    UDocWindow* window = open(URect(10, 10, 310, 210), UDocWindow::defaultStyle(), "Take 1");
    window->maximize(true);
    pump();
    win::Rect client;
    system->getClientRect(controller->getMdiClientWindow(), client);
    EXPECT_TRUE(window->isMaximized());
    EXPECT_EQ(window->getWidth(), client.width());
    EXPECT_EQ(window->getHeight(), client.height());
    EXPECT_EQ(system->getWindowText(controller->getFrameWindow()), "Tarvex - [Take 1]");
    window->maximize(false);
    pump();
    EXPECT_EQ(window->getWidth(), 300);
    EXPECT_EQ(system->getWindowText(controller->getFrameWindow()), "Tarvex");
}

// A class that holds another program's window asks to stand on its own: with MDI it is made,
// placed, activated and closed as without.
TEST_F(UDocWindowTest, AWindowOfItsOwnStaysOutOfTheMdiClient) {
    UDocWindow* inClient = open(URect(10, 10, 310, 210), UDocWindow::defaultStyle(), "In Client");
    auto* own =
        new UDocWindow(URect(200, 150, 600, 450), UDocWindow::defaultStyle(), "Own", UDocWindow::Placement::ownWindow);
    own->show();
    pump();
    const win::WindowHandle handle = own->getHandle();
    EXPECT_FALSE(own->isMdiChild());
    EXPECT_TRUE(inClient->isMdiChild());
    EXPECT_FALSE(system->getWindowLongPtr(handle, win::GWL_STYLE) & win::WS_CHILD);
    EXPECT_FALSE(system->getWindowLongPtr(handle, win::GWL_EXSTYLE) & win::WS_EX_MDICHILD);
    EXPECT_NE(system->getParent(handle), controller->getMdiClientWindow());
    EXPECT_TRUE(system->getWindowSurface(handle)) << "a surface of its own";
    win::Point origin;
    system->clientToScreen(handle, origin);
    EXPECT_EQ(origin, (win::Point { 200, 150 })) << "the frame is on the screen";
    win::Rect outer;
    system->getWindowRect(handle, outer);
    EXPECT_EQ(own->getFrame().left, outer.left) << "its frame in the screen's coordinates";
    EXPECT_EQ(own->getFrame().top, outer.top);
    UPoint local(5, 7);
    own->localToScreen(local);
    EXPECT_EQ(local, UPoint(205, 157));
    EXPECT_EQ(desktop->getFrontDocumentWindow(), own);
    EXPECT_EQ(win::Mdi::getActiveChild(*system, controller->getMdiClientWindow()), inClient->getHandle())
        << "the MDI client keeps its own active child";

    // Activation follows clicks between the two kinds, and bringing it to the front needs no MDI.
    win::Point inFirst { 20, 20 };
    system->clientToScreen(inClient->getHandle(), inFirst);
    clickAt(UPoint(inFirst.x, inFirst.y));
    EXPECT_EQ(controller->getActiveDocumentWindow(), inClient);
    controller->bringWindowToFront(own);
    pump();
    EXPECT_EQ(controller->getActiveDocumentWindow(), own);
    EXPECT_EQ(desktop->getFrontDocumentWindow(), own);

    own->close();
    pump();
    EXPECT_FALSE(system->isWindow(handle));
    EXPECT_TRUE(system->isWindow(inClient->getHandle()));
    EXPECT_EQ(controller->getActiveDocumentWindow(), inClient);
}

TEST_F(UTopLevelDocWindowTest, WithoutMdiAWindowStandsOnItsOwn) {
    UDocWindow* window = open(URect(200, 150, 600, 450));
    const win::WindowHandle handle = window->getHandle();
    EXPECT_FALSE(system->getWindowLongPtr(handle, win::GWL_STYLE) & win::WS_CHILD);
    EXPECT_TRUE(system->getWindowLongPtr(handle, win::GWL_EXSTYLE) & win::WS_EX_APPWINDOW);
    EXPECT_TRUE(system->getWindowSurface(handle));
    win::Point origin;
    system->clientToScreen(handle, origin);
    EXPECT_EQ(origin.y, 150 + 0) << "the host draws the caption; only our client edge and bar would lie above";
    window->close();
    pump();
    EXPECT_FALSE(system->isWindow(handle));
}

#include "collect/FDependencies.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "gui/application/UTimer.h"
#include "gui/menus/UMenuBar.h"
#include "gui/resources/UCursor.h"
#include "gui/windows/UWindowPlane.h"
#include "platform/win/Commands.h"
#include "platform/win/Keys.h"
#include "platform/win/Messages.h"
#include "platform/win/Metrics.h"
#include "platform/win/Styles.h"
#include "platform/win/WindowClass.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>

namespace {

class TestMenuBar : public UMenuBar {
public:
    explicit TestMenuBar(Journal* journal) : journal(journal) { }
    bool handleKey(const UKeyCode&) override {
        journal->push_back("menubar:key");
        return answerKeys;
    }
    bool dispatchCommand(int commandId) override {
        commands.push_back(commandId);
        return true;
    }
    void updateMenus() override { ++updates; }
    void setDisabled(bool on) override { disabled = on; }

    Journal* journal;
    bool answerKeys { false };
    bool disabled { false };
    int updates { 0 };
    std::vector<int> commands;
};

// A receiver of framework messages that records their ids.
class Receiver : public CmObject {
public:
    int handleMessage(FMessage* message) override {
        ids.push_back(message->getId());
        if (onMessage) onMessage(message);
        return 1;
    }
    std::vector<std::int32_t> ids;
    std::function<void(FMessage*)> onMessage;
};

// A view that runs a function when pressed.
class PressView : public UView {
public:
    PressView(const URect& frame, std::function<void()> onPress)
        : UView(frame, "press"), onPress(std::move(onPress)) { }
    bool mouseDown(const UPoint&) override {
        ++presses;
        onPress();
        return true;
    }
    std::function<void()> onPress;
    int presses { 0 };
};

}  // namespace

class UControllerTest : public WindowTest {
protected:
    // A document window with a focusable view, a modal window, a full-screen
    // window and a menu bar on the document window, all recording keys.
    void buildKeyRoute() {
        document = openWindow(URect(100, 100, 400, 300), TestWindow::defaultStyle, "document");
        focus = new RecordingView(URect(10, 10, 100, 100), "focus", &journal);
        focus->setWantsFocus(true);
        document->addSubview(focus);
        menuBar = new TestMenuBar(&journal);
        document->setMenuBar(menuBar);
        menuBar->release();
        fullScreen = openWindow(URect(0, 0, 200, 200), TestWindow::defaultStyle, "fullscreen");
        moveToPlane(fullScreen, desktop->getFullScreenPlane());
        modal = openWindow(URect(500, 500, 700, 700), TestWindow::defaultStyle, "modal");
        moveToPlane(modal, desktop->getModalPlane());
        controller->focusView(focus);
        pump();
        journal.clear();
    }

    void moveToPlane(UWindow* window, UWindowPlane* plane) {
        desktop->planeOf(window)->removeSubview(window);
        plane->addSubview(window);
    }

    // A typed key through the host and the loop.
    void type(int virtualKey, char32_t character = 0) {
        backend->pressKey(virtualKey, character);
        backend->releaseKey(virtualKey);
        pump();
    }

    TestWindow* document { nullptr };
    TestWindow* fullScreen { nullptr };
    TestWindow* modal { nullptr };
    RecordingView* focus { nullptr };
    TestMenuBar* menuBar { nullptr };
};

TEST_F(UControllerTest, KeysGoThroughTheRouteInItsFixedOrder) {
    buildKeyRoute();
    type('X');
    const Journal route {
        "focus:key", "modal:key", "document:key", "menubar:key", "fullscreen:key", "application:key"
    };
    Journal expected = route;
    expected.push_back("document:keyup");
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(focus->lastKey.getCharacter(), 'x');
    // Each receiver that consumes ends the route there.
    struct Stop {
        std::function<void(bool)> consume;
        std::size_t reached;
    };
    const Stop stops[] {
        { [&](bool on) { focus->answerKeys = on; }, 1 },      { [&](bool on) { modal->answerKeys = on; }, 2 },
        { [&](bool on) { document->answerKeys = on; }, 3 },   { [&](bool on) { menuBar->answerKeys = on; }, 4 },
        { [&](bool on) { fullScreen->answerKeys = on; }, 5 },
    };
    for (const Stop& stop : stops) {
        stop.consume(true);
        journal.clear();
        backend->pressKey('X');
        pump();
        EXPECT_EQ(journal, Journal(route.begin(), route.begin() + static_cast<long>(stop.reached)));
        stop.consume(false);
        backend->releaseKey('X');
        pump();
    }
}

TEST_F(UControllerTest, AModalLoopOrCaptureConsumesWhatTheModalPlaneLeaves) {
    buildKeyRoute();
    controller->beginModalCapture(modal);
    EXPECT_EQ(controller->getFocusView(), nullptr) << "the capture window took the activation";
    journal.clear();
    backend->pressKey('Y');
    pump();
    EXPECT_EQ(journal, (Journal { "modal:key" }));
    controller->endModalCapture(modal);
}

TEST_F(UControllerTest, NavigationKeysMoveTheFocusUnlessControlIsHeld) {
    buildKeyRoute();
    auto* second = new RecordingView(URect(120, 10, 200, 100), "second", &journal);
    second->setWantsFocus(true);
    document->addSubview(second);
    desktop->getModalPlane()->removeSubview(modal);
    desktop->getDocumentPlane()->addSubview(modal);
    desktop->getDocumentPlane()->orderSubviewFirst(document);
    type(win::VK_TAB, '\t');
    EXPECT_EQ(controller->getFocusView(), second);
    type(win::VK_TAB, '\t');
    EXPECT_EQ(controller->getFocusView(), focus) << "Tab after the last view wraps to the first";
    backend->pressKey(win::VK_LSHIFT);
    type(win::VK_TAB, '\t');
    backend->releaseKey(win::VK_LSHIFT);
    pump();
    EXPECT_EQ(controller->getFocusView(), second) << "Shift+Tab goes backwards";
    backend->pressKey(win::VK_LCONTROL);
    pump();
    journal.clear();
    type(win::VK_TAB, '\t');
    EXPECT_EQ(controller->getFocusView(), second);
    EXPECT_EQ(journal, (Journal { "second:key", "document:key", "menubar:key", "fullscreen:key", "application:key",
                                  "document:keyup" }))
        << "Control+Tab is no navigation key";
    backend->releaseKey(win::VK_LCONTROL);
    pump();
}

TEST_F(UControllerTest, ArrowsMoveWithinTheSuperviewAndWrapThere) {
    auto* window = openWindow(URect(100, 100, 400, 300));
    auto* group = new UView(URect(0, 0, 300, 100), "group");
    auto* outside = new RecordingView(URect(0, 150, 50, 180), "outside");
    RecordingView* buttons[3];
    for (int index = 0; index < 3; ++index) {
        buttons[index] = new RecordingView(URect(index * 60, 0, index * 60 + 50, 30), "button");
        buttons[index]->setWantsFocus(true);
        group->addSubview(buttons[index]);
    }
    outside->setWantsFocus(true);
    window->addSubview(group);
    window->addSubview(outside);
    controller->focusView(buttons[2]);
    backend->pressKey(win::VK_RIGHT, 0, true);
    pump();
    EXPECT_EQ(controller->getFocusView(), buttons[0]) << "Right wraps inside the group";
    backend->pressKey(win::VK_LEFT, 0, true);
    pump();
    EXPECT_EQ(controller->getFocusView(), buttons[2]);
    backend->pressKey(win::VK_LEFT, 0, true);
    pump();
    EXPECT_EQ(controller->getFocusView(), buttons[1]);
    // Without a focus view, Tab starts at the front window's first candidate.
    controller->forgetFocus(buttons[1]);
    EXPECT_TRUE(controller->moveFocus(true, false));
    EXPECT_EQ(controller->getFocusView(), buttons[0]);
}

TEST_F(UControllerTest, ModifierKeysCarryNoModifiersAndSetTheState) {
    auto* window = openWindow(URect(100, 100, 400, 300));
    auto* view = new RecordingView(URect(0, 0, 100, 100), "view");
    view->setWantsFocus(true);
    window->addSubview(view);
    controller->focusView(view);
    backend->pressKey(win::VK_LSHIFT);
    pump();
    EXPECT_EQ(view->lastKey.getCode(), UKeyCode::codeShift);
    EXPECT_EQ(view->lastKey.getModifiers(), 0);
    EXPECT_EQ(controller->getModifiers(), UController::shiftBit);
    backend->pressKey(win::VK_LCONTROL);
    backend->pressKey('N', 'n');
    pump();
    EXPECT_EQ(view->lastKey.getCharacter(), 'n');
    EXPECT_EQ(view->lastKey.getCode(), 0);
    EXPECT_EQ(view->lastKey.getModifiers(), 4 | 1);
}

TEST_F(UControllerTest, KeysOfAForeignWindowAreItsOwn) {
    static std::vector<std::uint32_t> foreignMessages;
    foreignMessages.clear();
    win::WindowClass foreignClass;
    foreignClass.name = "ForeignDialog";
    foreignClass.procedure = [](win::WindowHandle handle, std::uint32_t message, win::WParam wParam,
                                win::LParam lParam) {
        if (message == win::WM_KEYDOWN || message == win::WM_CHAR) foreignMessages.push_back(message);
        return win::WindowSystem::get()->defWindowProc(handle, message, wParam, lParam);
    };
    system->registerClass(foreignClass);
    buildKeyRoute();
    const win::WindowHandle foreign =
        system->createWindow(0, "ForeignDialog", "foreign", win::WS_POPUP | win::WS_VISIBLE, 800, 100, 100, 100, {});
    system->setActiveWindow(foreign);
    system->setFocus(foreign);
    type('Q', 'q');
    EXPECT_TRUE(journal.empty()) << "no key event";
    EXPECT_EQ(foreignMessages, (std::vector<std::uint32_t> { win::WM_KEYDOWN, win::WM_CHAR }));
    system->destroyWindow(foreign);
}

TEST_F(UControllerTest, TheFrameTicksEveryTenMillisecondsOnTheVirtualClock) {
    auto* window = openWindow(URect(100, 100, 400, 300));
    auto* view = new RecordingView(URect(0, 0, 10, 10), "ticking");
    window->addSubview(view);
    Receiver idle;
    std::vector<std::uint32_t> tickTimes;
    idle.onMessage = [&](FMessage*) { tickTimes.push_back(controller->getTickCount()); };
    view->requestTicks();
    controller->addIdleTask(&idle);
    runFor(200 * ms);
    ASSERT_GE(tickTimes.size(), 19u);
    for (std::size_t index = 1; index < tickTimes.size(); ++index)
        EXPECT_EQ(tickTimes[index] - tickTimes[index - 1], 10u);
    EXPECT_EQ(view->ticks, static_cast<int>(tickTimes.size()));
    for (std::int32_t id : idle.ids) EXPECT_EQ(id, UController::idleTickMessage);

    // A task that removes itself during its tick does not make the next one miss it.
    Receiver leaving;
    Receiver staying;
    leaving.onMessage = [&](FMessage*) { controller->removeIdleTask(&leaving); };
    controller->removeIdleTask(&idle);
    controller->addIdleTask(&leaving);
    controller->addIdleTask(&staying);
    runFor(10 * ms);
    EXPECT_EQ(leaving.ids.size(), 1u);
    EXPECT_EQ(staying.ids.size(), 1u);
    controller->removeIdleTask(&staying);
    window->removeSubview(view);
    view->release();
    runFor(20 * ms);
}

TEST_F(UControllerTest, KeysAndTheMouseAreTheLastInputTicksAndTimersAreNot) {
    openWindow(URect(100, 100, 400, 300));
    runFor(50 * ms);
    EXPECT_EQ(controller->getLastInputTime(), 0u);
    const std::uint32_t start = controller->getTickCount();
    backend->pressKey('X', 0, false, 100 * ms);
    backend->releaseKey('X', false, 110 * ms);
    runFor(300 * ms);
    EXPECT_EQ(controller->getLastInputTime(), start + 110);
    backend->moveMouse({ 200, 200 }, 400 * ms);
    runFor(1000 * ms);
    EXPECT_EQ(controller->getLastInputTime(), start + 300 + 400);
}

// Nothing new on the screen and no input for half a second: the frame tick rests at 100 ms,
// so that a program standing still hardly wakes. A view drawing on the tick, or the user's
// input, brings the full rate back.
TEST_F(UControllerTest, AStillScreenLetsTheFrameTickRestUntilSomethingIsShownOrInputComes) {
    auto* window = openWindow(URect(100, 100, 400, 300));
    auto* view = new RecordingView(URect(0, 0, 10, 10), "moving");
    window->addSubview(view);
    bool moving = false;
    Receiver idle;
    std::vector<std::uint32_t> tickTimes;
    idle.onMessage = [&](FMessage*) {
        tickTimes.push_back(controller->getTickCount());
        if (moving) view->invalidate();
    };
    controller->addIdleTask(&idle);
    const auto lastGap = [&] { return tickTimes.back() - tickTimes[tickTimes.size() - 2]; };

    runFor(400 * ms);
    EXPECT_FALSE(controller->isFrameTickResting()) << "still for less than half a second";
    EXPECT_EQ(lastGap(), 10u);
    runFor(1000 * ms);
    EXPECT_TRUE(controller->isFrameTickResting());
    EXPECT_EQ(lastGap(), 100u);

    moving = true;
    runFor(300 * ms);
    EXPECT_FALSE(controller->isFrameTickResting()) << "a view draws on every tick";
    EXPECT_EQ(lastGap(), 10u);
    moving = false;
    runFor(1000 * ms);
    EXPECT_TRUE(controller->isFrameTickResting());

    backend->pressKey('K');
    runFor(1 * ms);
    EXPECT_FALSE(controller->isFrameTickResting()) << "input wakes it at once";
    runFor(50 * ms);
    EXPECT_EQ(lastGap(), 10u);

    controller->removeIdleTask(&idle);
    window->removeSubview(view);
    view->release();
}

TEST_F(UControllerTest, ATickRightAfterTheLastOneWaitsFiveMilliseconds) {
    runFor(30 * ms);
    controller->onIdleTick();
    backend->advance(2 * ms);
    const std::int64_t before = backend->now();
    controller->onIdleTick();
    EXPECT_EQ(backend->now() - before, 5 * ms);
    backend->advance(20 * ms);
    const std::int64_t later = backend->now();
    controller->onIdleTick();
    EXPECT_EQ(backend->now(), later) << "a tick in time does not wait";
}

TEST_F(UControllerTest, TimersSendTheirReceiverMessage1001) {
    Receiver receiver;
    std::vector<CmObject*> timersSeen;
    receiver.onMessage = [&](FMessage* message) { timersSeen.push_back(message->getObjectAttribute("Timer")); };
    UTimer* timer = controller->createTimer(&receiver, 7, 50);
    runFor(160 * ms);
    EXPECT_EQ(receiver.ids, (std::vector<std::int32_t> { 1001, 1001, 1001 }));
    EXPECT_EQ(timersSeen[0], timer);
    controller->destroyTimer(timer);
    runFor(100 * ms);
    EXPECT_EQ(receiver.ids.size(), 3u);
}

TEST_F(UControllerTest, AfterEveryMessageNotificationsAndQueuedMessagesAreDelivered) {
    ChangeWatcher dependent;
    CmObject subject;
    subject.addDependent(&dependent);
    subject.deferChanged(42);
    Receiver receiver;
    FMessenger::getGlobal()->post(&receiver, new FMessage(77));
    system->postThreadMessage(win::WM_USER, 0, 0);
    controller->processNextMessage();
    EXPECT_EQ(dependent.heard, (std::vector<FChangeMessage> { 42 }));
    EXPECT_EQ(receiver.ids, (std::vector<std::int32_t> { 77 }));
    subject.removeDependent(&dependent);
}

TEST_F(UControllerTest, AMessagePostedOnAnotherThreadWakesTheLoop) {
    // Without the frame timer nothing but the post can end the wait.
    system->killTimer(controller->getFrameWindow(), UController::frameTimerId);
    Receiver receiver;
    std::atomic<bool> delivered { false };
    receiver.onMessage = [&](FMessage*) { delivered = true; };
    std::thread poster([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        FMessenger::getGlobal()->post(&receiver, new FMessage(5));
        // A loop that was never woken would wait for good: end it after a while.
        for (int waited = 0; waited < 500 && !delivered; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!delivered) win::WindowSystem::get()->postThreadMessage(win::WM_USER, 0, 0);
    });
    controller->processNextMessage();
    poster.join();
    EXPECT_TRUE(delivered);
    EXPECT_EQ(controller->getCurrentMessage().message, static_cast<std::uint32_t>(win::WM_NULL));
}

TEST_F(UControllerTest, AnExceptionInAStepEndsOnlyThatStep) {
    Receiver broken;
    broken.onMessage = [](FMessage*) { throw std::runtime_error("broken receiver"); };
    FMessenger::getGlobal()->post(&broken, new FMessage(8));
    controller->setMouseTracking(true);
    system->postThreadMessage(win::WM_USER, 0, 0);
    // The user is told in a message box, which waits for an answer.
    backend->pressKey(win::VK_RETURN, '\r', false, 50 * ms);
    const std::int64_t start = backend->now();
    EXPECT_TRUE(controller->processNextMessage());
    EXPECT_GE(backend->now() - start, 50 * ms);
    EXPECT_FALSE(controller->isMouseTracking());
    Receiver receiver;
    FMessenger::getGlobal()->post(&receiver, new FMessage(9));
    pump();
    EXPECT_EQ(receiver.ids.size(), 1u) << "the loop goes on";
}

TEST_F(UControllerTest, QuitEndsTheLoopOnlyWhenEveryWindowAgrees) {
    class Refusing : public TestWindow {
    public:
        using TestWindow::TestWindow;
        bool canClose() override { return allowed; }
        bool allowed { false };
    };
    auto* window = new Refusing(URect(100, 100, 300, 300));
    window->show();
    // Closing everything asks the desktop, which asks the windows it owns.
    desktop->addOwnedWindow(window);
    Receiver quitter;
    quitter.onMessage = [&](FMessage*) { controller->quit(); };
    FMessenger::getGlobal()->post(&quitter, new FMessage(1));
    // The window refuses: run goes back to its loop, where the next quit is the last.
    int rounds = 0;
    Receiver second;
    second.onMessage = [&](FMessage*) {
        ++rounds;
        EXPECT_FALSE(controller->isQuitting()) << "refused: quitting again";
        window->allowed = true;
        controller->quit();
    };
    UTimer* timer = controller->createTimer(&second, 0, 100);
    controller->run(application);
    controller->destroyTimer(timer);
    EXPECT_EQ(rounds, 1);
    EXPECT_EQ(desktop->getWindowCount(), 0);
}

TEST_F(UControllerTest, ClosingTheFrontDocumentWindowActivatesTheNextOne) {
    auto* first = openWindow(URect(100, 100, 300, 300), TestWindow::defaultStyle, "first");
    auto* second = openWindow(URect(150, 150, 350, 350), TestWindow::defaultStyle, "second");
    EXPECT_EQ(controller->getActiveDocumentWindow(), second);
    second->close();
    EXPECT_EQ(desktop->getFrontDocumentWindow(), first);
    EXPECT_EQ(controller->getActiveDocumentWindow(), first);
    EXPECT_TRUE(first->isActive());
    first->close();
    EXPECT_EQ(controller->getActiveDocumentWindow(), nullptr);
}

TEST_F(UControllerTest, DeactivatingTheApplicationHidesPanelsAndSavesTheFocus) {
    auto* document = openWindow(URect(100, 100, 400, 300), TestWindow::defaultStyle, "document");
    auto* view = new RecordingView(URect(0, 0, 100, 100), "view", &journal);
    view->setWantsFocus(true);
    document->addSubview(view);
    auto* panel = openWindow(URect(500, 100, 600, 200), TestWindow::defaultStyle, "panel");
    desktop->getDocumentPlane()->removeSubview(panel);
    desktop->getPanelPlane()->addSubview(panel);
    controller->focusView(view);
    pump();
    journal.clear();
    controller->setApplicationActive(false);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(controller->getFocusView(), nullptr);
    EXPECT_EQ(application->flags, 0);
    EXPECT_EQ(journal, (Journal { "view:unmark", "view:unfocus" }));
    journal.clear();
    controller->setApplicationActive(true);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(controller->getFocusView(), view);
    EXPECT_EQ(journal, (Journal { "view:focus", "view:mark" }));
    // Activating the window afterwards keeps the focus where it was.
    document->activate();
    EXPECT_EQ(controller->getFocusView(), view);
}

TEST_F(UControllerTest, MinimisingTheFrameDeactivatesTheApplicationAndRestoringActivatesIt) {
    auto* panel = openWindow(URect(500, 100, 600, 200));
    moveToPlane(panel, desktop->getPanelPlane());
    system->showWindow(controller->getFrameWindow(), win::SW_MINIMIZE);
    EXPECT_FALSE(controller->isApplicationActive());
    EXPECT_FALSE(panel->isVisible());
    system->showWindow(controller->getFrameWindow(), win::SW_RESTORE);
    EXPECT_TRUE(controller->isApplicationActive());
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(UControllerTest, HostFocusLeavingTheApplicationDeactivatesIt) {
    auto* window = openWindow(URect(100, 100, 400, 300));
    const int surface = system->getWindowSurface(window->getHandle());
    backend->hostFocus(surface);
    pump();
    EXPECT_TRUE(controller->isApplicationActive());
    backend->hostUnfocus(surface);
    pump();
    EXPECT_FALSE(controller->isApplicationActive());
    backend->hostFocus(surface);
    pump();
    EXPECT_TRUE(controller->isApplicationActive());
}

class ClickTest : public UControllerTest {
protected:
    void SetUp() override {
        UControllerTest::SetUp();
        window = openWindow(URect(100, 100, 400, 300));
        window->addSubview(new PressView(URect(0, 0, 300, 200), [this] { answers.push_back(ask()); }));
    }

    std::function<bool()> ask;
    std::vector<bool> answers;
    TestWindow* window { nullptr };
};

TEST_F(ClickTest, ASecondPressNearTheFirstIsADoubleClickAndIsConsumed) {
    ask = [this] { return controller->isDoubleClick(); };
    backend->click({ 150, 150 });
    backend->click({ 151, 152 }, win::MouseButton::left, 200 * ms);
    runFor(300 * ms);
    EXPECT_EQ(answers, (std::vector<bool> { true })) << "the second press never reached the view";
    // Three pixels away is another click.
    answers.clear();
    backend->click({ 150, 150 }, win::MouseButton::left, 600 * ms);
    backend->click({ 153, 150 }, win::MouseButton::left, 700 * ms);
    runFor(900 * ms);
    EXPECT_EQ(answers, (std::vector<bool> { false, false }));
    // Too late is another click too.
    answers.clear();
    backend->click({ 150, 150 }, win::MouseButton::left, 100 * ms);
    backend->click({ 150, 150 }, win::MouseButton::left, 100 * ms + system->getDoubleClickTime() * ms + 50 * ms);
    runFor(1500 * ms);
    EXPECT_EQ(answers, (std::vector<bool> { false, false }));
}

// A view busy with the first press (a long redraw) reads the second only afterwards: the
// presses' times, not when they were read, tell whether it is a double click.
TEST_F(ClickTest, ASecondPressReadWhileTheFirstWasHandledIsADoubleClickOnlyByItsTime) {
    const std::int64_t busy = (system->getDoubleClickTime() + 300) * ms;
    ask = [this, busy] {
        backend->advance(busy);
        return controller->isDoubleClick();
    };
    backend->click({ 150, 150 });
    backend->click({ 150, 150 }, win::MouseButton::left, 200 * ms);
    runFor(3 * busy);
    EXPECT_EQ(answers, (std::vector<bool> { true })) << "made 200 ms apart";
    answers.clear();
    backend->click({ 150, 150 });
    backend->click({ 150, 150 }, win::MouseButton::left, busy - 100 * ms);
    runFor(3 * busy);
    EXPECT_EQ(answers, (std::vector<bool> { false, false })) << "made further apart than the double-click time";
}

TEST_F(ClickTest, ADragStartsAfterTheDelayWithTheButtonHeld) {
    controller->setDragDelay(200);
    ask = [this] { return controller->waitForDragStart(); };
    // Released after 100 ms: no drag.
    backend->moveMouse({ 150, 150 });
    backend->pressButton(win::MouseButton::left);
    backend->moveMouse({ 153, 150 }, 20 * ms);
    backend->releaseButton(win::MouseButton::left, 100 * ms);
    runFor(400 * ms);
    // Held for 250 ms: a drag.
    backend->moveMouse({ 150, 150 }, 10 * ms);
    backend->pressButton(win::MouseButton::left, 10 * ms);
    backend->moveMouse({ 153, 150 }, 30 * ms);
    backend->releaseButton(win::MouseButton::left, 260 * ms);
    runFor(600 * ms);
    // Released inside the box: no drag, however long the button was held.
    backend->moveMouse({ 150, 150 }, 10 * ms);
    backend->pressButton(win::MouseButton::left, 10 * ms);
    backend->releaseButton(win::MouseButton::left, 400 * ms);
    runFor(600 * ms);
    EXPECT_EQ(answers, (std::vector<bool> { false, true, false }));
}

TEST_F(UControllerTest, HoverFollowsTheMouseOnTheTick) {
    auto* window = openWindow(URect(100, 100, 400, 300));
    auto* left = new RecordingView(URect(0, 0, 100, 100), "left", &journal);
    auto* right = new RecordingView(URect(150, 0, 250, 100), "right", &journal);
    left->answerEntered = true;
    right->answerEntered = true;
    window->addSubview(left);
    window->addSubview(right);
    journal.clear();
    backend->moveMouse({ 120, 120 });
    runFor(20 * ms);
    EXPECT_EQ(journal, (Journal { "left:entered" }));
    EXPECT_EQ(left->lastPoint, UPoint(20, 20));
    journal.clear();
    backend->moveMouse({ 270, 120 });
    runFor(20 * ms);
    EXPECT_EQ(journal, (Journal { "left:exited", "right:entered" }));
}

TEST_F(UControllerTest, SettingTheSameCursorAgainOnlyReleasesIt) {
    auto* window = openWindow(URect(100, 100, 400, 300));
    auto* cursor = new UCursor(system->loadCursor(win::IDC_CROSS));
    cursor->retain();
    controller->setCursor(cursor, window);
    EXPECT_EQ(system->getCursor(), cursor->getHandle());
    EXPECT_EQ(cursor->getRefCount(), 2);
    cursor->retain();
    controller->setCursor(cursor, window);
    EXPECT_EQ(cursor->getRefCount(), 2) << "the passed reference is released";
    controller->setCursor(nullptr, nullptr);
    EXPECT_EQ(cursor->getRefCount(), 1);
    EXPECT_EQ(system->getCursor(), system->loadCursor(win::IDC_ARROW));
    cursor->release();
}

TEST_F(UControllerTest, AModalCaptureDropsPressesElsewhereButNotDoubleClicks) {
    static std::vector<std::uint32_t> clicks;
    clicks.clear();
    win::WindowClass clickClass;
    clickClass.name = "TarvexDoubleClicks";
    clickClass.style = win::CS_DBLCLKS;
    clickClass.procedure = [](win::WindowHandle handle, std::uint32_t message, win::WParam wParam, win::LParam lParam) {
        if (message == win::WM_LBUTTONDOWN || message == win::WM_LBUTTONDBLCLK) clicks.push_back(message);
        return win::WindowSystem::get()->defWindowProc(handle, message, wParam, lParam);
    };
    system->registerClass(clickClass);
    const win::WindowHandle target = system->createWindow(0, "TarvexDoubleClicks", "clicks",
                                                          win::WS_POPUP | win::WS_VISIBLE, 100, 100, 200, 200, {});
    auto* capture = openWindow(URect(600, 100, 800, 300), TestWindow::defaultStyle, "capture");
    desktop->getDocumentPlane()->removeSubview(capture);
    controller->beginModalCapture(capture);
    backend->click({ 150, 150 });
    backend->click({ 150, 150 }, win::MouseButton::left, 100 * ms);
    runFor(200 * ms);
    EXPECT_EQ(clicks, (std::vector<std::uint32_t> { win::WM_LBUTTONDBLCLK })) << "the press is dropped";
    controller->endModalCapture(capture);
    EXPECT_EQ(desktop->getFrontModalWindow(), nullptr);
    backend->click({ 150, 150 }, win::MouseButton::left, 600 * ms);
    runFor(700 * ms);
    EXPECT_EQ(clicks.back(), static_cast<std::uint32_t>(win::WM_LBUTTONDOWN));
    system->destroyWindow(target);
    capture->destroy();
}

TEST_F(UControllerTest, ARunModalLoopEndsWhenTheDialogEndsIt) {
    buildKeyRoute();
    desktop->getModalPlane()->removeSubview(modal);
    modal->answerKeys = false;
    Receiver ender;
    ender.onMessage = [&](FMessage*) {
        EXPECT_TRUE(controller->isInModalLoop());
        EXPECT_EQ(desktop->getFrontModalWindow(), modal);
        EXPECT_FALSE(system->isWindowEnabled(controller->getFrameWindow()));
        controller->endModal(modal);
    };
    UTimer* timer = controller->createTimer(&ender, 0, 30);
    controller->runModal(modal);
    controller->destroyTimer(timer);
    EXPECT_FALSE(controller->isInModalLoop());
    EXPECT_EQ(desktop->getFrontModalWindow(), nullptr);
    EXPECT_TRUE(system->isWindowEnabled(controller->getFrameWindow()));
    EXPECT_EQ(controller->getActiveDocumentWindow(), document);
    modal->destroy();
}

TEST_F(UControllerTest, MenuBarsAreRefreshedOnceAfterTheMessage) {
    auto* bar = new TestMenuBar(&journal);
    controller->scheduleMenuUpdate(bar);
    controller->scheduleMenuUpdate(bar);
    system->postThreadMessage(win::WM_USER, 0, 0);
    controller->processNextMessage();
    EXPECT_EQ(bar->updates, 1);
    controller->setMenuBar(bar);
    system->sendMessage(controller->getFrameWindow(), win::WM_COMMAND, 10002, 0);
    EXPECT_EQ(bar->commands, (std::vector<int> { 10002 }));
    bar->release();
}

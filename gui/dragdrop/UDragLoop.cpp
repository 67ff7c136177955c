#include "gui/dragdrop/UDragLoop.h"

#include "gui/application/UController.h"
#include "gui/dragdrop/UDragDropSource.h"
#include "gui/dragdrop/UDragPack.h"
#include "gui/dragdrop/UDropTarget.h"
#include "gui/views/UView.h"
#include "gui/windows/UWindow.h"
#include "platform/win/Keys.h"
#include "platform/win/Message.h"
#include "platform/win/Messages.h"
#include "platform/win/WindowSystem.h"

namespace {

bool isMouseMessage(std::uint32_t message) {
    return (message >= win::WM_MOUSEFIRST && message <= win::WM_MOUSELAST) ||
           (message >= win::WM_NCMOUSEMOVE && message <= win::WM_NCMBUTTONDBLCLK);
}

bool isDragKeyMessage(std::uint32_t message) {
    return message >= win::WM_KEYFIRST && message <= win::WM_KEYLAST;
}

// The buttons and modifier keys as MK_* bits.
int currentKeyState(win::WindowSystem* system) {
    const auto down = [system](int key) { return (system->getAsyncKeyState(key) & 0x8000) != 0; };
    int state = 0;
    if (down(win::VK_LBUTTON)) state |= win::MK_LBUTTON;
    if (down(win::VK_RBUTTON)) state |= win::MK_RBUTTON;
    if (down(win::VK_MBUTTON)) state |= win::MK_MBUTTON;
    if (down(win::VK_SHIFT)) state |= win::MK_SHIFT;
    if (down(win::VK_CONTROL)) state |= win::MK_CONTROL;
    if (down(win::VK_MENU)) state |= win::MK_ALT;
    return state;
}

// Handles what is waiting; true when Escape was pressed or the program quits.
bool takeMessages(win::WindowSystem* system, UController* controller) {
    bool cancelled = false;
    win::Message message;
    while (system->peekMessage(message, {}, 0, 0, win::PM_REMOVE)) {
        if (message.message == win::WM_QUIT) {
            system->postQuitMessage(static_cast<int>(message.wParam));
            cancelled = true;
            break;
        }
        if (isMouseMessage(message.message)) continue;
        if (isDragKeyMessage(message.message)) {
            if (message.message == win::WM_KEYDOWN && message.wParam == win::VK_ESCAPE) cancelled = true;
            continue;
        }
        system->translateMessage(message);
        system->dispatchMessage(message);
    }
    controller->deliverNotifications();
    return cancelled;
}

// Follows the drag to the point: the target under it is entered (the one
// before left) or told the new position, and answers the effect. While the
// mouse rests the target hears the position again every so often, so that
// it can scroll. A target whose window went meanwhile has already let the
// drag go.
struct Follower {
    // How often a resting drag is told its position again.
    static constexpr std::uint32_t restPeriod { 50 };

    win::WindowHandle targetWindow;
    UPoint point;
    int keyState { -1 };
    std::uint32_t toldAt { 0 };
    int effect { UDragDropSource::effectNone };

    UDropTarget* target() const { return UDropTarget::getDropTarget(targetWindow); }

    void follow(win::WindowSystem* system, const UPoint& newPoint, int newKeyState) {
        const std::uint32_t now = system->getTickCount();
        const bool resting = keyState >= 0 && newPoint.equals(point) && newKeyState == keyState;
        if (resting && now - toldAt < restPeriod) return;
        point = newPoint;
        keyState = newKeyState;
        toldAt = now;
        const win::WindowHandle under = UDropTarget::findTargetWindow(system->windowFromPoint({ point.x, point.y }));
        if (under != targetWindow) {
            if (UDropTarget* left = target()) left->dragLeave();
            targetWindow = under;
            effect = UDragDropSource::effectNone;
            if (UDropTarget* entered = target()) entered->dragEnter(nullptr, keyState, point, effect);
        } else if (UDropTarget* current = target()) {
            current->dragOver(keyState, point, effect);
        }
        if (!target()) effect = UDragDropSource::effectNone;
    }
};

}  // namespace

void UDragLoop::handleOutput() {
    win::WindowSystem* system = win::WindowSystem::get();
    UController* controller = UController::get();
    if (!system || !controller) return;
    win::Message message;
    for (const std::uint32_t kind : { win::WM_TIMER, win::WM_PAINT }) {
        while (system->peekMessage(message, {}, kind, kind, win::PM_REMOVE)) system->dispatchMessage(message);
    }
    controller->deliverNotifications();
}

void UDragLoop::run(UDragPack* pack, UDragDropSource* source) {
    win::WindowSystem* system = win::WindowSystem::get();
    UController* controller = UController::get();
    if (!system || !controller || !pack || !source) return;
    UView* sourceView = pack->getSourceView();
    UWindow* sourceWindow = sourceView ? sourceView->getWindow() : nullptr;
    system->setCapture(sourceWindow && sourceWindow->getHandle() ? sourceWindow->getHandle()
                                                                 : controller->getFrameWindow());
    const bool wasTracking = controller->setMouseTracking(true);
    Follower follower;
    for (;;) {
        const bool cancelled = takeMessages(system, controller);
        const int keyState = currentKeyState(system);
        const UDragDropSource::Decision decision = source->queryContinueDrag(cancelled, keyState);
        if (decision == UDragDropSource::Decision::cancel) {
            if (UDropTarget* target = follower.target()) target->dragLeave();
            break;
        }
        follower.follow(system, controller->getMousePosition(), keyState);
        if (decision == UDragDropSource::Decision::drop) {
            if (UDropTarget* target = follower.target()) target->drop(keyState, follower.point, follower.effect);
            break;
        }
        source->giveFeedback(follower.effect);
        system->waitForInput(UController::tickPeriod);
    }
    system->releaseCapture();
    controller->setMouseTracking(wasTracking);
    controller->reapplyCursor();
}

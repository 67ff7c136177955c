#include "platform/win/InputRouter.h"

#include "platform/win/Backend.h"
#include "platform/win/Commands.h"
#include "platform/win/Keys.h"
#include "platform/win/Messages.h"
#include "platform/win/Metrics.h"
#include "platform/win/Styles.h"
#include "platform/win/WindowClass.h"
#include "platform/win/WindowSystem.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace win {

namespace {

// A dropping program may name a file relative to its own current folder, which is
// ours only now: later the program changes folders and the name would point elsewhere.
std::string absoluteDropPath(const std::string& path) {
    if (path.empty() || path.front() == '/') return path;
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    return error ? path : full.lexically_normal().string();
}

constexpr std::int64_t nanosecondsPerMillisecond = 1'000'000;
// Non-client mouse messages are the client ones moved down by this much.
constexpr std::uint32_t nonClientOffset = WM_MOUSEMOVE - WM_NCMOUSEMOVE;
constexpr std::uint32_t doubleClickOffset = WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;

std::uint32_t toMilliseconds(std::int64_t time) {
    return static_cast<std::uint32_t>(time / nanosecondsPerMillisecond);
}

int genericKey(int virtualKey) {
    switch (virtualKey) {
    case VK_LSHIFT:
    case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU: return VK_MENU;
    default: return virtualKey;
    }
}

// The side-specific key of a generic modifier key, so both states stay right.
int specificKey(int virtualKey, bool extended) {
    switch (virtualKey) {
    case VK_SHIFT: return VK_LSHIFT;
    case VK_CONTROL: return extended ? VK_RCONTROL : VK_LCONTROL;
    case VK_MENU: return extended ? VK_RMENU : VK_LMENU;
    default: return virtualKey;
    }
}

int buttonKey(MouseButton button) {
    switch (button) {
    case MouseButton::left: return VK_LBUTTON;
    case MouseButton::middle: return VK_MBUTTON;
    case MouseButton::right: return VK_RBUTTON;
    }
    return VK_LBUTTON;
}

std::uint32_t buttonMessage(const BackendEvent& event) {
    const bool down = event.kind == BackendEvent::Kind::mouseDown;
    switch (event.button) {
    case MouseButton::left: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case MouseButton::middle: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    case MouseButton::right: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    }
    return WM_LBUTTONDOWN;
}

}  // namespace

InputRouter::InputRouter(WindowSystem& system) : system(system) {
}

void InputRouter::pump() {
    BackendEvent event;
    while (system.backend->pollEvent(event)) {
        ++taken;
        updateState(event);
        Pending pending { event, mouseKeys(), keysDown[VK_MENU], keysDown[VK_CONTROL] };
        // A later position of the mouse makes an earlier one, not yet routed, moot.
        if (event.kind == BackendEvent::Kind::mouseMove && !events.empty() &&
            events.back().event.kind == BackendEvent::Kind::mouseMove) {
            events.back() = pending;
        } else {
            events.push_back(pending);
        }
    }
}

void InputRouter::updateState(const BackendEvent& event) {
    switch (event.kind) {
    case BackendEvent::Kind::mouseMove:
    case BackendEvent::Kind::mouseWheel:
    case BackendEvent::Kind::dropComplete: mousePosition = event.point; break;
    case BackendEvent::Kind::mouseDown:
    case BackendEvent::Kind::mouseUp:
        mousePosition = event.point;
        keysDown[buttonKey(event.button)] = event.kind == BackendEvent::Kind::mouseDown;
        break;
    case BackendEvent::Kind::keyDown:
    case BackendEvent::Kind::keyUp: {
        const bool down = event.kind == BackendEvent::Kind::keyDown;
        const int specific = specificKey(event.virtualKey, event.extended);
        if (specific > 0 && specific < static_cast<int>(keysDown.size())) {
            keysDown[specific] = down;
        }
        keysDown[VK_SHIFT] = keysDown[VK_LSHIFT] || keysDown[VK_RSHIFT];
        keysDown[VK_CONTROL] = keysDown[VK_LCONTROL] || keysDown[VK_RCONTROL];
        keysDown[VK_MENU] = keysDown[VK_LMENU] || keysDown[VK_RMENU];
        break;
    }
    default: break;
    }
}

std::uint32_t InputRouter::mouseKeys() const {
    struct KeyBit {
        int virtualKey;
        std::uint32_t bit;
    };
    constexpr KeyBit bits[] = { { VK_LBUTTON, MK_LBUTTON },
                                { VK_RBUTTON, MK_RBUTTON },
                                { VK_MBUTTON, MK_MBUTTON },
                                { VK_SHIFT, MK_SHIFT },
                                { VK_CONTROL, MK_CONTROL } };
    std::uint32_t keys = 0;
    for (const KeyBit& entry : bits) {
        if (keysDown[entry.virtualKey]) {
            keys |= entry.bit;
        }
    }
    return keys;
}

const InputRouter::Pending* InputRouter::firstPendingRelease() const {
    for (const Pending& pending : events) {
        if (pending.event.kind == BackendEvent::Kind::mouseUp) return &pending;
    }
    return nullptr;
}

bool InputRouter::isDown(int virtualKey) const {
    if (virtualKey <= 0 || virtualKey >= static_cast<int>(keysDown.size())) return false;
    const std::uint32_t buttonBit = virtualKey == VK_LBUTTON   ? std::uint32_t { MK_LBUTTON }
                                    : virtualKey == VK_RBUTTON ? std::uint32_t { MK_RBUTTON }
                                    : virtualKey == VK_MBUTTON ? std::uint32_t { MK_MBUTTON }
                                                               : 0u;
    if (buttonBit) {
        if (const Pending* release = firstPendingRelease()) return (release->keys & buttonBit) != 0;
    }
    return keysDown[virtualKey];
}

Point InputRouter::getMousePosition() const {
    const Pending* release = firstPendingRelease();
    return release ? release->event.point : mousePosition;
}

void InputRouter::forgetWindow(WindowHandle window) {
    if (lastClick.window == window) {
        lastClick = Click {};
    }
}

bool InputRouter::takeFocusLoss() {
    const bool lost = focusLossPending;
    focusLossPending = false;
    return lost;
}

void InputRouter::translateNext() {
    if (events.empty()) {
        return;
    }
    const Pending pending = events.front();
    events.pop_front();
    const BackendEvent& event = pending.event;
    switch (event.kind) {
    case BackendEvent::Kind::mouseMove:
    case BackendEvent::Kind::mouseDown:
    case BackendEvent::Kind::mouseUp: translateMouse(pending); break;
    case BackendEvent::Kind::mouseWheel: translateWheel(pending); break;
    case BackendEvent::Kind::keyDown:
    case BackendEvent::Kind::keyUp: translateKey(pending); break;
    case BackendEvent::Kind::text: translateText(pending); break;
    case BackendEvent::Kind::focusIn:
        focusLossPending = false;
        system.hostFocusChanged(event.surface, true);
        break;
    case BackendEvent::Kind::focusOut: focusLossPending = true; break;
    case BackendEvent::Kind::close:
        if (const WindowHandle window = system.findBySurface(event.surface); window && system.isWindowEnabled(window)) {
            system.postMessage(window, WM_CLOSE, 0, 0);
        }
        break;
    case BackendEvent::Kind::moved:
    case BackendEvent::Kind::resized:
        system.hostGeometryChanged(event.surface, event.kind == BackendEvent::Kind::moved, event.point);
        break;
    case BackendEvent::Kind::minimized: system.hostStateChanged(event.surface, SW_MINIMIZE); break;
    case BackendEvent::Kind::maximized: system.hostStateChanged(event.surface, SW_SHOWMAXIMIZED); break;
    case BackendEvent::Kind::restored: system.hostStateChanged(event.surface, SW_RESTORE); break;
    case BackendEvent::Kind::displayChanged: system.displaysChanged(); break;
    case BackendEvent::Kind::childResized: system.hostChildResized(event.child, event.point); break;
    case BackendEvent::Kind::dropBegin: drop = DropData {}; break;
    case BackendEvent::Kind::dropFile: drop.files.push_back(absoluteDropPath(event.text)); break;
    case BackendEvent::Kind::dropText: drop.texts.push_back(event.text); break;
    case BackendEvent::Kind::dropComplete: {
        const DropData complete = std::move(drop);
        drop = DropData {};
        system.hostDropped(event.surface, event.point, complete);
        break;
    }
    }
}

void InputRouter::translateMouse(const Pending& pending) {
    const BackendEvent& event = pending.event;
    std::uint32_t message = event.kind == BackendEvent::Kind::mouseMove ? WM_MOUSEMOVE : buttonMessage(event);
    const bool press = event.kind == BackendEvent::Kind::mouseDown;
    WindowHandle target = system.getCapture();
    int hit = HTCLIENT;
    const bool captured = static_cast<bool>(target) && system.isWindow(target);
    if (!captured) {
        target = system.tree.findAt(
            event.point,
            [this, &event](WindowHandle window) {
                return static_cast<int>(
                    system.sendMessage(window, WM_NCHITTEST, 0, makeLParam(event.point.x, event.point.y)));
            },
            hit);
        if (!target) {
            return;
        }
        if (hit == HTERROR) {
            // A disabled window gets no input; only the cursor is asked for.
            if (press) {
                system.sendMessage(target, WM_SETCURSOR, static_cast<WParam>(target.toParam()),
                                   makeLParam(HTERROR, static_cast<int>(message)));
            }
            return;
        }
    }
    if (!system.tree.isEnabledForInput(target)) {
        return;
    }
    if (press) {
        message = checkDoubleClick(pending, target, hit, message);
    }
    bool eaten = false;
    if (press) {
        system.defaultProc.setMenuKeyArmed(false);
    }
    if (press && !captured) {
        eaten = !activateOnPress(target, hit, message);
        if (!eaten && system.isWindow(target)) {
            system.focusManager.activateMdiChildOf(target);
        }
    }
    if (!captured && system.isWindow(target)) {
        system.sendMessage(target, WM_SETCURSOR, static_cast<WParam>(target.toParam()),
                           makeLParam(hit, static_cast<int>(message)));
    }
    if (eaten || !system.isWindow(target)) {
        return;
    }
    Message queued;
    queued.window = target;
    queued.time = toMilliseconds(event.time);
    queued.point = event.point;
    if (hit == HTCLIENT) {
        Point local = event.point;
        system.screenToClient(target, local);
        queued.message = message;
        queued.wParam = pending.keys;
        queued.lParam = makeLParam(local.x, local.y);
    } else {
        queued.message = message - nonClientOffset;
        queued.wParam = static_cast<WParam>(static_cast<std::intptr_t>(hit));
        queued.lParam = makeLParam(event.point.x, event.point.y);
    }
    system.queue.postInput(queued);
}

std::uint32_t InputRouter::checkDoubleClick(const Pending& pending, WindowHandle target, int hit,
                                            std::uint32_t message) {
    const NativeWindow* window = system.find(target);
    const bool wantsDoubleClicks = hit != HTCLIENT || (window != nullptr && (window->windowClass->style & CS_DBLCLKS));
    if (!wantsDoubleClicks) {
        return message;
    }
    const std::uint32_t time = toMilliseconds(pending.event.time);
    const Point point = pending.event.point;
    if (lastClick.message == message && lastClick.window == target &&
        time - lastClick.time < system.getDoubleClickTime() &&
        std::abs(point.x - lastClick.point.x) < system.getSystemMetrics(SM_CXDOUBLECLK) / 2 &&
        std::abs(point.y - lastClick.point.y) < system.getSystemMetrics(SM_CYDOUBLECLK) / 2) {
        lastClick = Click {};
        return message + doubleClickOffset;
    }
    lastClick = Click { message, target, time, point };
    return message;
}

// Asks the pressed window whether the press activates its top-level window;
// false when the press is to be dropped.
bool InputRouter::activateOnPress(WindowHandle target, int hit, std::uint32_t message) {
    if (target == system.getActiveWindow() && system.isApplicationActive()) {
        return true;
    }
    const WindowHandle top = system.tree.getRoot(target);
    const LResult answer = system.sendMessage(target, WM_MOUSEACTIVATE, static_cast<WParam>(top.toParam()),
                                              makeLParam(hit, static_cast<int>(message)));
    switch (answer) {
    case MA_NOACTIVATEANDEAT: return false;
    case MA_NOACTIVATE: return true;
    case MA_ACTIVATEANDEAT: system.focusManager.changeActivation(top, true, true, true); return false;
    default:
        if (top == system.getActiveWindow() && system.isApplicationActive()) {
            return true;
        }
        return system.focusManager.changeActivation(top, true, true, true) && system.getActiveWindow() == top;
    }
}

void InputRouter::translateWheel(const Pending& pending) {
    WindowHandle target = system.getFocus();
    if (!target) {
        target = system.getActiveWindow();
    }
    if (!target || !system.tree.isEnabledForInput(target)) {
        return;
    }
    Message queued;
    queued.window = target;
    queued.message = WM_MOUSEWHEEL;
    queued.wParam = makeWParam(static_cast<int>(pending.keys), pending.event.wheelDelta);
    queued.lParam = makeLParam(pending.event.point.x, pending.event.point.y);
    queued.time = toMilliseconds(pending.event.time);
    queued.point = pending.event.point;
    system.queue.postInput(queued);
}

void InputRouter::translateKey(const Pending& pending) {
    const BackendEvent& event = pending.event;
    const bool down = event.kind == BackendEvent::Kind::keyDown;
    const int key = genericKey(event.virtualKey);
    const bool extended = event.extended || event.virtualKey == VK_RCONTROL || event.virtualKey == VK_RMENU;
    // Alt without Control (AltGr is both) and F10 make system keys, as does
    // any key while no window has the focus.
    bool systemKey = (pending.altDown && !pending.controlDown) || key == VK_F10 || key == VK_MENU;
    WindowHandle target = system.getFocus();
    if (!target) {
        target = system.getActiveWindow();
        systemKey = true;
    }
    if (!target || !system.tree.isEnabledForInput(target)) {
        return;
    }
    if (down) {
        // Alt alone (not AltGr) arms the menu bar for its release.
        const bool armed = system.defaultProc.isMenuKeyArmed();
        system.defaultProc.setMenuKeyArmed(key == VK_MENU ? (!event.repeat ? !pending.controlDown : armed) : false);
    }
    std::uint32_t lParam = 1u | (static_cast<std::uint32_t>(event.scanCode & 0xFF) << 16);
    lParam |= extended ? (1u << 24) : 0;
    lParam |= pending.altDown ? (1u << 29) : 0;
    lParam |= (event.repeat || !down) ? (1u << 30) : 0;
    lParam |= down ? 0 : (1u << 31);
    Message queued;
    queued.window = target;
    queued.message = down ? (systemKey ? WM_SYSKEYDOWN : WM_KEYDOWN) : (systemKey ? WM_SYSKEYUP : WM_KEYUP);
    queued.wParam = static_cast<WParam>(key);
    queued.lParam = static_cast<LParam>(lParam);
    queued.time = toMilliseconds(event.time);
    queued.point = mousePosition;
    queued.character = down ? event.character : 0;
    system.queue.postInput(queued);
}

void InputRouter::translateText(const Pending& pending) {
    const WindowHandle target = system.getFocus();
    if (!target || !system.tree.isEnabledForInput(target) || pending.event.character == 0) {
        return;
    }
    Message queued;
    queued.window = target;
    queued.message = WM_CHAR;
    queued.wParam = static_cast<WParam>(pending.event.character);
    queued.lParam = 1;
    queued.time = toMilliseconds(pending.event.time);
    queued.point = mousePosition;
    system.queue.postInput(queued);
}

}  // namespace win

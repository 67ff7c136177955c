#include "platform/win/SdlX11Window.h"

#include "platform/win/Backend.h"

#include <SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>

#include <atomic>
#include <cstdio>

namespace win {

namespace {

// Errors reported in full; later ones are only counted, so that a flood does
// not fill the log.
constexpr int reportedErrors = 20;
std::atomic<int> errorCount { 0 };

int reportError(Display* display, XErrorEvent* event) {
    const int count = ++errorCount;
    if (count > reportedErrors) return 0;
    char text[160] = "";
    XGetErrorText(display, event->error_code, text, sizeof text);
    std::fprintf(stderr, "tarvex: X error ignored: %s (request %u.%u, resource 0x%lx)%s\n", text,
                 static_cast<unsigned>(event->request_code), static_cast<unsigned>(event->minor_code),
                 static_cast<unsigned long>(event->resourceid),
                 count == reportedErrors ? "; further X errors are not reported" : "");
    return 0;
}

// The right Alt key's keycode on every X server that numbers keys by the
// kernel's codes (evdev: the kernel's code plus 8), as Xorg and XWayland do.
constexpr KeyCode rightAltKeycode = 108;

// The server numbers keys by the kernel's codes plus 8 (evdev); the kernel's codes of the
// keys without the 0xE0 prefix are their scan codes, the others are listed here.
constexpr int x11EvdevOffset = 8;
struct X11ExtendedKey {
    int scanCode;
    int kernelCode;
};
constexpr X11ExtendedKey x11ExtendedKeys[] = {
    { 0x1C, 96 },  { 0x1D, 97 },  { 0x35, 98 },  { 0x37, 99 },  { 0x38, 100 }, { 0x47, 102 },
    { 0x48, 103 }, { 0x49, 104 }, { 0x4B, 105 }, { 0x4D, 106 }, { 0x4F, 107 }, { 0x50, 108 },
    { 0x51, 109 }, { 0x52, 110 }, { 0x53, 111 }, { 0x5B, 125 }, { 0x5C, 126 }, { 0x5D, 127 },
};

int x11KeycodeOf(int scanCode, bool extended) {
    if (!extended) return scanCode > 0 && scanCode < 0x80 ? scanCode + x11EvdevOffset : 0;
    for (const X11ExtendedKey& key : x11ExtendedKeys)
        if (key.scanCode == scanCode) return key.kernelCode + x11EvdevOffset;
    return 0;
}

unsigned x11StateOf(unsigned modifiers) {
    unsigned state = 0;
    if (modifiers & Backend::keyShift) state |= ShiftMask;
    if (modifiers & Backend::keyControl) state |= ControlMask;
    if (modifiers & Backend::keyAlt) state |= Mod1Mask;
    return state;
}

struct X11Handles {
    Display* display { nullptr };
    Window window { 0 };
};

X11Handles handlesOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return X11Handles {};
    }
    return X11Handles { info.info.x11.display, info.info.x11.window };
}

}  // namespace

std::uint32_t SdlX11Window::createChild(SDL_Window* window, const Rect& rect, const char* className) {
    const X11Handles x11 = handlesOf(window);
    if (x11.display == nullptr || rect.width() <= 0 || rect.height() <= 0) return 0;
    const Window child =
        XCreateSimpleWindow(x11.display, x11.window, rect.left, rect.top, static_cast<unsigned>(rect.width()),
                            static_cast<unsigned>(rect.height()), 0, 0, 0);
    XClassHint hint { const_cast<char*>(className), const_cast<char*>(className) };
    XSetClassHint(x11.display, child, &hint);
    // Whoever draws in it may resize it, as a plug-in's editor does: the server tells us.
    XSelectInput(x11.display, child, StructureNotifyMask);
    XMapWindow(x11.display, child);
    XSync(x11.display, False);
    return static_cast<std::uint32_t>(child);
}

void SdlX11Window::moveChild(SDL_Window* window, std::uint32_t child, const Rect& rect) {
    const X11Handles x11 = handlesOf(window);
    if (x11.display == nullptr || child == 0 || rect.width() <= 0 || rect.height() <= 0) return;
    XMoveResizeWindow(x11.display, child, rect.left, rect.top, static_cast<unsigned>(rect.width()),
                      static_cast<unsigned>(rect.height()));
    XFlush(x11.display);
}

void SdlX11Window::destroyChild(SDL_Window* window, std::uint32_t child) {
    const X11Handles x11 = handlesOf(window);
    if (x11.display == nullptr || child == 0) return;
    XDestroyWindow(x11.display, child);
    XSync(x11.display, False);
}

namespace {

// The window holding the keyboard focus when it is the child or inside it, else 0.
Window x11FocusInside(Display* display, Window child) {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (focus == None || focus == PointerRoot) return 0;
    for (Window walked = focus; walked != 0;) {
        if (walked == child) return focus;
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, walked, &root, &parent, &children, &count)) return 0;
        if (children != nullptr) XFree(children);
        walked = walked == root ? 0 : parent;
    }
    return 0;
}

}  // namespace

bool SdlX11Window::focusIsInside(SDL_Window* window, std::uint32_t child) {
    const X11Handles x11 = handlesOf(window);
    return x11.display != nullptr && child != 0 && x11FocusInside(x11.display, child) != 0;
}

bool SdlX11Window::sendKey(SDL_Window* window, std::uint32_t child, bool down, int scanCode, bool extended,
                           unsigned modifiers) {
    const X11Handles x11 = handlesOf(window);
    const int keycode = x11KeycodeOf(scanCode, extended);
    if (x11.display == nullptr || child == 0 || keycode == 0) return false;
    const Window focus = x11FocusInside(x11.display, child);
    XEvent event {};
    XKeyEvent& key = event.xkey;
    key.type = down ? KeyPress : KeyRelease;
    key.display = x11.display;
    key.window = focus != 0 ? focus : static_cast<Window>(child);
    key.root = DefaultRootWindow(x11.display);
    key.time = CurrentTime;
    key.state = x11StateOf(modifiers);
    key.keycode = static_cast<unsigned>(keycode);
    key.same_screen = True;
    // Not passed on to the windows above: ours would take it for a key of its own again.
    const Status sent = XSendEvent(x11.display, key.window, False, down ? KeyPressMask : KeyReleaseMask, &event);
    XFlush(x11.display);
    return sent != 0;
}

void SdlX11Window::raise(SDL_Window* window) {
    const X11Handles x11 = handlesOf(window);
    if (x11.display != nullptr) {
        XRaiseWindow(x11.display, x11.window);
        XFlush(x11.display);
    }
}

void SdlX11Window::setShape(SDL_Window* window, const std::vector<Rect>* rects) {
    const X11Handles x11 = handlesOf(window);
    int eventBase = 0;
    int errorBase = 0;
    if (x11.display == nullptr || !XShapeQueryExtension(x11.display, &eventBase, &errorBase)) {
        return;
    }
    if (rects == nullptr) {
        XShapeCombineMask(x11.display, x11.window, ShapeBounding, 0, 0, None, ShapeSet);
    } else {
        std::vector<XRectangle> shape;
        shape.reserve(rects->size());
        for (const Rect& rect : *rects) {
            shape.push_back(XRectangle { static_cast<short>(rect.left), static_cast<short>(rect.top),
                                         static_cast<unsigned short>(rect.width()),
                                         static_cast<unsigned short>(rect.height()) });
        }
        XShapeCombineRectangles(x11.display, x11.window, ShapeBounding, 0, 0, shape.data(),
                                static_cast<int>(shape.size()), ShapeSet, Unsorted);
    }
    XFlush(x11.display);
}

bool SdlX11Window::hasWindowManager(SDL_Window* window) {
    const X11Handles x11 = handlesOf(window);
    if (x11.display == nullptr) {
        return false;
    }
    // A compliant window manager names its check window on the root window.
    const Atom check = XInternAtom(x11.display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) {
        return false;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(x11.display, DefaultRootWindow(x11.display), check, 0, 1, False, XA_WINDOW,
                                          &type, &format, &count, &remaining, &data);
    const bool found = status == Success && type == XA_WINDOW && count == 1;
    if (data != nullptr) {
        XFree(data);
    }
    return found;
}

int SdlX11Window::connectionOf(SDL_Window* window) {
    const X11Handles x11 = handlesOf(window);
    return x11.display != nullptr ? ConnectionNumber(x11.display) : -1;
}

_XDisplay* SdlX11Window::displayOf(SDL_Window* window) {
    return handlesOf(window).display;
}

unsigned long SdlX11Window::nextRequest(_XDisplay* display) {
    return XNextRequest(display);
}

bool SdlX11Window::isRightAltAltGr(SDL_Window* window) {
    const X11Handles x11 = handlesOf(window);
    if (x11.display == nullptr) {
        return false;
    }
    XkbStateRec state {};
    if (XkbGetState(x11.display, XkbUseCoreKbd, &state) != Success) {
        return false;
    }
    return XkbKeycodeToKeysym(x11.display, rightAltKeycode, state.group, 0) == XK_ISO_Level3_Shift;
}

std::uint32_t SdlX11Window::idOf(SDL_Window* window) {
    return static_cast<std::uint32_t>(handlesOf(window).window);
}

std::uint32_t SdlX11Window::destroyedWindowOf(const SDL_SysWMmsg* message) {
    if (message == nullptr || message->subsystem != SDL_SYSWM_X11 || message->msg.x11.event.type != DestroyNotify) {
        return 0;
    }
    return static_cast<std::uint32_t>(message->msg.x11.event.xdestroywindow.window);
}

bool SdlX11Window::configuredWindowOf(const SDL_SysWMmsg* message, std::uint32_t& window, Point& size) {
    if (message == nullptr || message->subsystem != SDL_SYSWM_X11 || message->msg.x11.event.type != ConfigureNotify)
        return false;
    const XConfigureEvent& configured = message->msg.x11.event.xconfigure;
    window = static_cast<std::uint32_t>(configured.window);
    size = Point { configured.width, configured.height };
    return true;
}

SdlX11Window::TimedEvent SdlX11Window::timedEventOf(const SDL_SysWMmsg* message, std::uint32_t& serverMilliseconds) {
    if (message == nullptr || message->subsystem != SDL_SYSWM_X11) return TimedEvent::none;
    const XEvent& event = message->msg.x11.event;
    switch (event.type) {
    case ButtonPress: serverMilliseconds = event.xbutton.time; return TimedEvent::buttonPress;
    case ButtonRelease: serverMilliseconds = event.xbutton.time; return TimedEvent::buttonRelease;
    case KeyPress: serverMilliseconds = event.xkey.time; return TimedEvent::keyPress;
    case KeyRelease: serverMilliseconds = event.xkey.time; return TimedEvent::keyRelease;
    case MotionNotify: serverMilliseconds = event.xmotion.time; return TimedEvent::other;
    case EnterNotify:
    case LeaveNotify: serverMilliseconds = event.xcrossing.time; return TimedEvent::other;
    case PropertyNotify: serverMilliseconds = event.xproperty.time; return TimedEvent::other;
    default: return TimedEvent::none;
    }
}

void SdlX11Window::queueUnmappedReport(SDL_Window* window) {
    const X11Handles x11 = handlesOf(window);
    if (x11.display == nullptr) {
        return;
    }
    XEvent report {};
    report.xunmap.type = UnmapNotify;
    report.xunmap.send_event = True;
    report.xunmap.display = x11.display;
    report.xunmap.event = x11.window;
    report.xunmap.window = x11.window;
    XPutBackEvent(x11.display, &report);
}

void SdlX11Window::reportErrorsInsteadOfExiting() {
    XSetErrorHandler(&reportError);
}

int SdlX11Window::getErrorCount() {
    return errorCount.load();
}

}  // namespace win

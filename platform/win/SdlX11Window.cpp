#include "platform/win/SdlX11Window.h"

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

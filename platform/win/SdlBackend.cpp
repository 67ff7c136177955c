#include "platform/win/SdlBackend.h"

#include "platform/win/CursorShape.h"
#include "platform/win/Geometry.h"
#include "platform/win/IconImage.h"
#include "platform/win/Keys.h"
#include "platform/win/Metrics.h"
#include "platform/win/Monitor.h"
#include "platform/win/SdlInputMap.h"
#include "platform/win/SdlX11Window.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace win {

namespace {

std::atomic<bool> backendExists { false };

constexpr const char* noDisplayStart = "no display to open windows on (";
constexpr const char* noDisplayEnd = "); run on a desktop, or under xvfb-run, which provides one";
constexpr const char* displayUnset = "DISPLAY is not set";
constexpr const char* secondBackend = "the windows of this process are open already";
constexpr const char* dialogWindowType = "_NET_WM_WINDOW_TYPE_DIALOG";

constexpr std::int64_t nanosecondsPerMillisecond = 1'000'000;
constexpr std::int64_t nanosecondsPerSecond = 1'000'000'000;
// How long a wait lasts at most while no window gives a connection to wait on.
constexpr std::int64_t idleLookNanoseconds = 10 * nanosecondsPerMillisecond;
// How long a pump of the X connection stays fresh for a caller that does not wait.
constexpr std::int64_t repumpNanoseconds = nanosecondsPerMillisecond;
// Events older than this are not from this run of the clock: they get the current time.
constexpr std::uint32_t longestEventAgeMs = 60'000;
// Custom cursors kept for reuse before the unused ones are freed.
constexpr std::size_t cursorCacheSize = 64;
// Used when SDL reports no display, which the window system cannot work without.
constexpr int fallbackScreenWidth = 1280;
constexpr int fallbackScreenHeight = 1024;

// Other parts of the program may use SDL's other subsystems.
void quitSdl() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
        SDL_Quit();
    }
}

std::string noDisplay(const std::string& reason) {
    return noDisplayStart + reason + noDisplayEnd;
}

bool isPopupKind(SurfaceKind kind) {
    return kind == SurfaceKind::popup || kind == SurfaceKind::tooltip;
}

Uint32 windowFlags(const SurfaceParams& params) {
    Uint32 flags = SDL_WINDOW_HIDDEN;
    switch (params.kind) {
    case SurfaceKind::normal:
    case SurfaceKind::dialog: break;
    case SurfaceKind::tool: flags |= SDL_WINDOW_UTILITY | SDL_WINDOW_SKIP_TASKBAR; break;
    case SurfaceKind::popup: flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR; break;
    case SurfaceKind::tooltip: flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_TOOLTIP | SDL_WINDOW_SKIP_TASKBAR; break;
    }
    if (params.borderless) flags |= SDL_WINDOW_BORDERLESS;
    if (params.resizable && !isPopupKind(params.kind)) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if (params.topmost) {
        flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    }
    return flags;
}

SDL_SystemCursor systemCursorOf(int systemCursor) {
    switch (systemCursor) {
    case IDC_IBEAM: return SDL_SYSTEM_CURSOR_IBEAM;
    case IDC_WAIT: return SDL_SYSTEM_CURSOR_WAIT;
    case IDC_CROSS: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case IDC_SIZENWSE: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case IDC_SIZENESW: return SDL_SYSTEM_CURSOR_SIZENESW;
    case IDC_SIZEWE: return SDL_SYSTEM_CURSOR_SIZEWE;
    case IDC_SIZENS: return SDL_SYSTEM_CURSOR_SIZENS;
    case IDC_SIZEALL: return SDL_SYSTEM_CURSOR_SIZEALL;
    case IDC_NO: return SDL_SYSTEM_CURSOR_NO;
    case IDC_HAND: return SDL_SYSTEM_CURSOR_HAND;
    case IDC_APPSTARTING: return SDL_SYSTEM_CURSOR_WAITARROW;
    default: return SDL_SYSTEM_CURSOR_ARROW;  // IDC_ARROW, and IDC_UPARROW, which X has no shape for
    }
}

std::optional<MouseButton> buttonOf(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return MouseButton::left;
    case SDL_BUTTON_MIDDLE: return MouseButton::middle;
    case SDL_BUTTON_RIGHT: return MouseButton::right;
    default: return std::nullopt;
    }
}

}  // namespace

std::unique_ptr<SdlBackend> SdlBackend::create(std::string& error, Stores stores) {
    if (backendExists.exchange(true)) {
        error = secondBackend;
        return nullptr;
    }
    std::unique_ptr<SdlBackend> backend(new SdlBackend());
    backend->stores = stores;
    if (!backend->start(error)) {
        backendExists = false;
        return nullptr;
    }
    return backend;
}

bool SdlBackend::start(std::string& error) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        error = noDisplay(displayUnset);
        return false;
    }
    // Wayland lets no program place its windows or read the mouse outside
    // them, which the window system needs; XWayland serves X11 programs.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
    // The program handles its own signals (the crash log).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Presenting copies to the X server directly; a GL texture framebuffer
    // would make SDL recreate windows.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // Before SDL's start: SDL chains to the handler it finds and puts it back
    // before it closes its connections, where a late error still shows up.
    SdlX11Window::reportErrorsInsteadOfExiting();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = noDisplay(std::string("cannot reach the X display \"") + display + "\": " + SDL_GetError());
        quitSdl();
        return false;
    }
    if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        quitSdl();
        return false;
    }
    // For windows that other clients destroy (translateSystemEvent) and the server's times
    // of input (noteServerTime); they come only with X events, none at rest.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_StartTextInput();
    SDL_AddEventWatch(&SdlBackend::noteQueued, this);
    started = true;
    return true;
}

// Called for each event that enters SDL's queue, on the thread that adds it, before it does.
int SdlBackend::noteQueued(void* backend, SDL_Event*) {
    static_cast<SdlBackend*>(backend)->sdlQueued.store(true);
    return 0;
}

// Asking SDL's queue takes its lock even when it is empty, and a wake at rest asks it on
// every look for input: it is asked only once something entered it since it was last found
// empty.
bool SdlBackend::takeQueued(SDL_Event& event) {
    if (!sdlQueued.exchange(false)) return false;
    if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1) return false;
    // More may wait behind it.
    sdlQueued.store(true);
    return true;
}

SdlBackend::~SdlBackend() {
    if (!started) {
        return;
    }
    if (captureHeld) {
        SDL_CaptureMouse(SDL_FALSE);
    }
    // The newest first, as SDL closes the windows left to it: owners outlive
    // the windows made for them.
    for (auto it = surfaces.rbegin(); it != surfaces.rend(); ++it) {
        it->second.shared.reset();
        SDL_FreeSurface(it->second.source);
        if (it->second.gone) {
            SdlX11Window::queueUnmappedReport(it->second.window);
        }
        SDL_DestroyWindow(it->second.window);
    }
    for (auto& [id, cursor] : cursors) {
        SDL_FreeCursor(cursor);
    }
    SDL_DelEventWatch(&SdlBackend::noteQueued, this);
    // Dropped paths still queued are the reader's to free.
    SDL_Event left;
    while (SDL_PeepEvents(&left, 1, SDL_GETEVENT, SDL_DROPFILE, SDL_DROPCOMPLETE) == 1) {
        SDL_free(left.drop.file);
    }
    quitSdl();
    for (const int descriptor : wakePipe) {
        close(descriptor);
    }
    backendExists = false;
}

// ---- Displays and surfaces ------------------------------------------------------

std::vector<Monitor> SdlBackend::getMonitors() {
    std::vector<Monitor> monitors;
    const int count = SDL_GetNumVideoDisplays();
    for (int index = 0; index < count; ++index) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(index, &bounds) != 0) {
            continue;
        }
        SDL_Rect usable = bounds;
        if (SDL_GetDisplayUsableBounds(index, &usable) != 0) {
            usable = bounds;
        }
        Monitor monitor;
        monitor.rect = Rect::ofSize(bounds.x, bounds.y, bounds.w, bounds.h);
        monitor.workRect = Rect::ofSize(usable.x, usable.y, usable.w, usable.h);
        // SDL lists the primary display first.
        monitor.primary = monitors.empty();
        monitors.push_back(monitor);
    }
    if (monitors.empty()) {
        Monitor monitor;
        monitor.rect = Rect { 0, 0, fallbackScreenWidth, fallbackScreenHeight };
        monitor.workRect = monitor.rect;
        monitor.primary = true;
        monitors.push_back(monitor);
    }
    return monitors;
}

int SdlBackend::getBitsPerPixel() {
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(0, &mode) != 0) return Backend::getBitsPerPixel();
    // Bytes as stored: a 24-bit visual keeps each pixel in four bytes.
    const int bits = static_cast<int>(SDL_BYTESPERPIXEL(mode.format)) * 8;
    return bits > 0 ? bits : Backend::getBitsPerPixel();
}

SdlBackend::Surface* SdlBackend::surfaceFor(int surface) {
    const auto found = surfaces.find(surface);
    return found == surfaces.end() ? nullptr : &found->second;
}

std::uint32_t SdlBackend::getWindowId(int surface) const {
    const auto found = surfaces.find(surface);
    return found == surfaces.end() ? 0 : SDL_GetWindowID(found->second.window);
}

int SdlBackend::surfaceOfWindow(std::uint32_t windowId) const {
    const auto found = surfaceByWindow.find(windowId);
    return found == surfaceByWindow.end() ? 0 : found->second;
}

int SdlBackend::createSurface(const SurfaceParams& params) {
    if (params.kind == SurfaceKind::dialog) {
        SDL_SetHint(SDL_HINT_X11_WINDOW_TYPE, dialogWindowType);
    }
    SDL_Window* window =
        SDL_CreateWindow(params.title.c_str(), params.rect.left, params.rect.top, std::max(params.rect.width(), 1),
                         std::max(params.rect.height(), 1), windowFlags(params));
    if (params.kind == SurfaceKind::dialog) {
        SDL_ResetHint(SDL_HINT_X11_WINDOW_TYPE);
    }
    if (window == nullptr) {
        return 0;
    }
    if (surfaces.empty()) {
        windowManager = SdlX11Window::hasWindowManager(window);
        displayConnection = SdlX11Window::connectionOf(window);
        display = SdlX11Window::displayOf(window);
    }
    if (params.icon && params.icon->isValid()) {
        setIcon(window, *params.icon);
    }
    // On X11 this is the transient-for hint: the window manager keeps the
    // window above its owner and out of the task bar.
    if (const Surface* owner = surfaceFor(params.owner); owner != nullptr && !isPopupKind(params.kind)) {
        SDL_SetWindowModalFor(window, owner->window);
    }
    const int id = nextSurface++;
    Surface& surface = surfaces[id];
    surface.window = window;
    surface.x11Window = SdlX11Window::idOf(window);
    surface.kind = params.kind;
    surface.rect = params.rect;
    if (stores == Stores::shared) surface.shared = X11SharedStore::create(window);
    resizeBuffer(surface, params.rect.width(), params.rect.height());
    surfaceByWindow[SDL_GetWindowID(window)] = id;
    stacking.push_back(id);
    return id;
}

// On X11 the window's _NET_WM_ICON property, which window managers and task bars show.
void SdlBackend::setIcon(SDL_Window* window, const IconImage& icon) {
    SDL_Surface* picture =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(icon.pixels.data()), icon.width, icon.height, 32,
                                           icon.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (picture == nullptr) {
        return;
    }
    SDL_SetWindowIcon(window, picture);
    SDL_FreeSurface(picture);
}

void SdlBackend::destroySurface(int surface) {
    Surface* s = surfaceFor(surface);
    if (s == nullptr) {
        return;
    }
    surfaceByWindow.erase(SDL_GetWindowID(s->window));
    std::erase_if(childWindows, [surface](const auto& child) { return child.second == surface; });
    s->shared.reset();
    SDL_FreeSurface(s->source);
    if (s->gone) {
        SdlX11Window::queueUnmappedReport(s->window);
    }
    SDL_DestroyWindow(s->window);
    surfaces.erase(surface);
    stacking.erase(std::remove(stacking.begin(), stacking.end(), surface), stacking.end());
    if (focusTarget == surface) {
        focusTarget = 0;
    }
}

void SdlBackend::resizeBuffer(Surface& surface, int width, int height) {
    if (surface.shared) {
        surface.shared->resize(width, height);
        if (storeSize(surface) == Point { std::max(width, 0), std::max(height, 0) }) return;
        leaveSharedStore(surface);
    }
    if (!surface.pixels.resize(width, height)) {
        return;
    }
    SDL_FreeSurface(surface.source);
    surface.source = nullptr;
    const SurfaceBuffer buffer = surface.pixels.getBuffer();
    if (buffer.isValid()) {
        // Shown without blending, the backing store's alpha byte is never
        // seen: read as the X server's own 32-bit layout, a present is a
        // plain copy instead of a conversion of every pixel.
        surface.source = SDL_CreateRGBSurfaceWithFormatFrom(buffer.pixels, buffer.width, buffer.height, 32,
                                                            buffer.stride, SDL_PIXELFORMAT_RGB888);
        if (surface.source != nullptr) {
            SDL_SetSurfaceBlendMode(surface.source, SDL_BLENDMODE_NONE);
        }
    }
}

void SdlBackend::leaveSharedStore(Surface& surface) {
    const SurfaceBuffer from = surface.shared->getBuffer();
    surface.pixels.resize(from.width, from.height);
    const SurfaceBuffer to = surface.pixels.getBuffer();
    for (int y = 0; y < to.height; ++y) {
        std::memcpy(to.row(y), from.row(y), static_cast<std::size_t>(to.width) * sizeof(std::uint32_t));
    }
    surface.shared.reset();
}

Point SdlBackend::storeSize(const Surface& surface) {
    if (surface.shared) return Point { surface.shared->getWidth(), surface.shared->getHeight() };
    return Point { surface.pixels.getWidth(), surface.pixels.getHeight() };
}

void SdlBackend::setSurfaceRect(int surface, const Rect& rect) {
    Surface* s = surfaceFor(surface);
    if (s == nullptr) {
        return;
    }
    const bool moved = rect.left != s->rect.left || rect.top != s->rect.top;
    const bool sized = rect.width() != s->rect.width() || rect.height() != s->rect.height();
    s->rect = rect;
    resizeBuffer(*s, rect.width(), rect.height());
    if (sized) {
        SDL_SetWindowSize(s->window, std::max(rect.width(), 1), std::max(rect.height(), 1));
    }
    if (moved) {
        SDL_SetWindowPosition(s->window, rect.left, rect.top);
    }
}

// Without a window manager nothing can iconify a window, so a minimised one is unmapped.
bool SdlBackend::isMapped(const Surface& surface) const {
    return surface.visible && (windowManager || surface.state != SurfaceState::minimized);
}

void SdlBackend::updateMapping(int surface) {
    Surface* s = surfaceFor(surface);
    const bool mapped = isMapped(*s);
    if (s->gone || mapped == ((SDL_GetWindowFlags(s->window) & SDL_WINDOW_SHOWN) != 0)) {
        return;
    }
    if (!mapped) {
        SDL_HideWindow(s->window);
        return;
    }
    SDL_ShowWindow(s->window);
    applyHostState(*s);
    // Mapping raises the window; the window system may keep others above it.
    restack(surface);
    // Without a window manager SDL gives a window it maps the keyboard; the
    // window system decides which window has it.
    if (!windowManager && focusTarget != surface) {
        if (const Surface* target = surfaceFor(focusTarget); target != nullptr && isMapped(*target)) {
            SDL_SetWindowInputFocus(target->window);
        }
    }
    presentWhole(*s);
}

void SdlBackend::setSurfaceVisible(int surface, bool visible) {
    if (Surface* s = surfaceFor(surface); s != nullptr && s->visible != visible) {
        s->visible = visible;
        updateMapping(surface);
    }
}

void SdlBackend::setSurfaceState(int surface, SurfaceState state) {
    Surface* s = surfaceFor(surface);
    if (s == nullptr || s->state == state) {
        return;
    }
    s->state = state;
    if (windowManager) {
        if (isMapped(*s)) {
            applyHostState(*s);
        }
    } else {
        updateMapping(surface);
    }
}

// Tells the window manager the state the window system gave a window; the
// window system has placed it already. SDL would map a hidden window to
// restore it, so this waits until the window is shown.
void SdlBackend::applyHostState(Surface& surface) {
    if (!windowManager) {
        return;
    }
    const Uint32 flags = SDL_GetWindowFlags(surface.window);
    switch (surface.state) {
    case SurfaceState::minimized:
        if (!(flags & SDL_WINDOW_MINIMIZED)) {
            SDL_MinimizeWindow(surface.window);
        }
        break;
    case SurfaceState::maximized:
        if (!(flags & SDL_WINDOW_MAXIMIZED)) {
            SDL_MaximizeWindow(surface.window);
        }
        break;
    case SurfaceState::normal:
        if (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) {
            SDL_RestoreWindow(surface.window);
        }
        break;
    }
}

void SdlBackend::raiseSurface(int surface) {
    Surface* s = surfaceFor(surface);
    if (s == nullptr) {
        return;
    }
    stacking.erase(std::remove(stacking.begin(), stacking.end(), surface), stacking.end());
    stacking.push_back(surface);
    // SDL_RaiseWindow would also ask the window manager to activate it.
    SdlX11Window::raise(s->window);
}

void SdlBackend::restack(int surface) {
    const auto self = std::find(stacking.begin(), stacking.end(), surface);
    if (self == stacking.end()) {
        return;
    }
    for (auto above = self + 1; above != stacking.end(); ++above) {
        if (const Surface* s = surfaceFor(*above); s != nullptr && isMapped(*s)) {
            SdlX11Window::raise(s->window);
        }
    }
}

void SdlBackend::focusSurface(int surface) {
    Surface* s = surfaceFor(surface);
    if (s == nullptr) {
        return;
    }
    focusTarget = surface;
    if (!isMapped(*s)) {
        return;
    }
    if (windowManager) {
        // A window manager gives the keyboard to the window it activates.
        SDL_RaiseWindow(s->window);
        restack(surface);
    }
    SDL_SetWindowInputFocus(s->window);
}

void SdlBackend::setSurfaceTitle(int surface, const std::string& title) {
    if (Surface* s = surfaceFor(surface)) {
        SDL_SetWindowTitle(s->window, title.c_str());
    }
}

std::uint32_t SdlBackend::createChildWindow(int surface, const Rect& rect, const char* className) {
    Surface* s = surfaceFor(surface);
    if (s == nullptr) return 0;
    const std::uint32_t child = SdlX11Window::createChild(s->window, rect, className);
    if (child != 0) {
        childWindows[child] = surface;
        childSizes[child] = Point { rect.width(), rect.height() };
    }
    return child;
}

void SdlBackend::setChildWindowRect(std::uint32_t child, const Rect& rect) {
    const auto found = childWindows.find(child);
    if (found == childWindows.end()) return;
    childSizes[child] = Point { rect.width(), rect.height() };
    if (Surface* s = surfaceFor(found->second)) SdlX11Window::moveChild(s->window, child, rect);
}

bool SdlBackend::childHoldsFocus(std::uint32_t child) {
    const auto found = childWindows.find(child);
    if (found == childWindows.end()) return false;
    const Surface* s = surfaceFor(found->second);
    return s != nullptr && !s->gone && SdlX11Window::focusIsInside(s->window, child);
}

bool SdlBackend::sendKeyToChild(std::uint32_t child, bool down, int scanCode, bool extended, unsigned modifiers) {
    const auto found = childWindows.find(child);
    if (found == childWindows.end()) return false;
    const Surface* s = surfaceFor(found->second);
    return s != nullptr && !s->gone && SdlX11Window::sendKey(s->window, child, down, scanCode, extended, modifiers);
}

void SdlBackend::reclaimFocusFromChildren(int surface) {
    const Surface* s = surfaceFor(surface);
    if (s == nullptr || s->gone) return;
    for (const auto& [child, owner] : childWindows)
        if (owner == surface && SdlX11Window::focusIsInside(s->window, child)) {
            SDL_SetWindowInputFocus(s->window);
            return;
        }
}

void SdlBackend::destroyChildWindow(std::uint32_t child) {
    const auto found = childWindows.find(child);
    if (found == childWindows.end()) return;
    // A surface's children went with it.
    if (Surface* s = surfaceFor(found->second); s != nullptr && !s->gone) SdlX11Window::destroyChild(s->window, child);
    childWindows.erase(found);
    childSizes.erase(child);
}

void SdlBackend::setSurfaceShape(int surface, const Region* shape) {
    Surface* s = surfaceFor(surface);
    if (s == nullptr) {
        return;
    }
    if (shape == nullptr) {
        SdlX11Window::setShape(s->window, nullptr);
        return;
    }
    const std::vector<Rect> rects = shape->getRects();
    SdlX11Window::setShape(s->window, &rects);
}

SurfaceBuffer SdlBackend::getSurfaceBuffer(int surface) {
    Surface* s = surfaceFor(surface);
    if (s == nullptr) return SurfaceBuffer {};
    if (!s->shared) return s->pixels.getBuffer();
    // Whoever asks may draw: the server must have read what it was shown first.
    s->shared->sync();
    return s->shared->getBuffer();
}

// A paint pass presents window after window; copying each to the screen at
// once would cost a round trip to the X server per window, and the parts of
// the backing store nothing drew on are never copied.
void SdlBackend::presentSurface(int surface, const Region& area) {
    Surface* s = surfaceFor(surface);
    if (s != nullptr && isMapped(*s) && !area.isEmpty()) {
        s->presented.unionRegion(area);
        anyPresented = true;
    }
}

// The server copies a shared store's pixels while the program goes on with
// its messages; only the next drawing into them waits (getSurfaceBuffer).
void SdlBackend::showPresented() {
    // Asked after every message: at rest no surface has anything to show.
    if (!anyPresented) return;
    anyPresented = false;
    X11SharedStore* sent = nullptr;
    for (auto& [id, surface] : surfaces) {
        if (surface.presented.isEmpty()) {
            continue;
        }
        if (isMapped(surface) && presentRects(surface, surface.presented.getRects())) {
            sent = surface.shared.get();
        }
        surface.presented.clear();
    }
    // The windows share one connection.
    if (sent != nullptr) sent->flush();
}

void SdlBackend::finishShowing() {
    for (auto& [id, surface] : surfaces) {
        if (surface.shared) surface.shared->sync();
    }
}

void SdlBackend::presentWhole(Surface& surface) {
    surface.presented.clear();
    const Point size = storeSize(surface);
    if (presentRects(surface, { Rect { 0, 0, size.x, size.y } })) surface.shared->sync();
}

bool SdlBackend::presentRects(Surface& surface, const std::vector<Rect>& rects) {
    if (surface.shared) {
        for (const Rect& rect : rects) surface.shared->put(rect);
        return true;
    }
    SDL_Surface* target = SDL_GetWindowSurface(surface.window);
    if (target == nullptr || surface.source == nullptr) {
        return false;
    }
    // Until the window system takes a size the host gave the window, the
    // window and the backing store differ: the common part is shown.
    const Rect common { 0, 0, std::min(surface.pixels.getWidth(), target->w),
                        std::min(surface.pixels.getHeight(), target->h) };
    std::vector<SDL_Rect> shown;
    for (const Rect& rect : rects) {
        const Rect part = rect.intersected(common);
        if (part.isEmpty()) {
            continue;
        }
        SDL_Rect from { part.left, part.top, part.width(), part.height() };
        SDL_Rect to = from;
        if (SDL_BlitSurface(surface.source, &from, target, &to) == 0) {
            shown.push_back(from);
        }
    }
    if (!shown.empty()) {
        SDL_UpdateWindowSurfaceRects(surface.window, shown.data(), static_cast<int>(shown.size()));
    }
    return false;
}

// ---- Input ------------------------------------------------------------------------

bool SdlBackend::pollEvent(BackendEvent& event) {
    while (ready.empty()) {
        SDL_Event sdlEvent;
        if (!nextSdlEvent(sdlEvent)) {
            return false;
        }
        translate(sdlEvent);
    }
    event = std::move(ready.front());
    ready.pop_front();
    return true;
}

// Asking the X connection for more costs a read even when nothing came, and a frame tick
// asks many times over (every message taken, the mouse position). What SDL holds is
// handed out first; the connection is asked again once a wait saw it readable or a while
// has passed, so that a loop polling without waiting still sees new input.
bool SdlBackend::nextSdlEvent(SDL_Event& event) {
    if (takeQueued(event)) {
        return true;
    }
    if (!displayReadable && now() - pumpedAt < repumpNanoseconds) {
        return false;
    }
    pumpDisplay();
    return takeQueued(event);
}

void SdlBackend::pumpDisplay() {
    // Whatever a pump adds passes the event watch; this keeps a look after it however it came.
    sdlQueued.store(true);
    SDL_PumpEvents();
    pumpedAt = now();
    displayReadable = false;
    if (display != nullptr) drainedRequest = SdlX11Window::nextRequest(display);
}

void SdlBackend::waitEvents(std::int64_t deadline) {
    if (!ready.empty()) {
        return;
    }
    // Whatever the server sent is taken first: poll() only sees what is still unread, and
    // the server must have the requests still buffered before the program sleeps. Neither
    // needs a pump while nothing came and nothing was asked since the connection was last
    // read dry: Xlib reads it unasked only to answer a request.
    if (displayReadable || display == nullptr || SdlX11Window::nextRequest(display) != drainedRequest) {
        pumpDisplay();
    }
    // Another thread's event is noted before it enters the queue: one that entered after a
    // look found the queue empty is noted here, or the loop would never look for it.
    const bool queued = SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    if (queued) sdlQueued.store(true);
    if (queued || wakePending) {
        if (wakePending) takeWakeUps();
        return;
    }
    if (waitForInput(deadline) || wakePending) takeWakeUps();
}

bool SdlBackend::waitForInput(std::int64_t deadline) {
    pollfd inputs[2] { { wakePipe[0], POLLIN, 0 }, { displayConnection, POLLIN, 0 } };
    const nfds_t count = displayConnection >= 0 ? 2 : 1;
    // Before the first window there is no connection to wait on; look again soon.
    std::int64_t limit = displayConnection >= 0 ? deadline : std::min(deadline, now() + idleLookNanoseconds);
    int milliseconds = -1;
    if (limit != forever) {
        const std::int64_t remaining = std::max<std::int64_t>(limit - now(), 0);
        // Rounded up: waking before the deadline would only make the caller wait again.
        milliseconds = static_cast<int>(
            std::min<std::int64_t>((remaining + nanosecondsPerMillisecond - 1) / nanosecondsPerMillisecond, INT_MAX));
    }
    const int answered = poll(inputs, count, milliseconds);
    if (answered < 0) {
        displayReadable = true;
        return true;
    }
    if (count == 2 && inputs[1].revents == 0) {
        // Nothing unread came up to now, and the pump before the wait left nothing queued.
        pumpedAt = now();
    } else {
        displayReadable = true;
    }
    return inputs[0].revents != 0;
}

void SdlBackend::takeWakeUps() {
    char bytes[64];
    while (read(wakePipe[0], bytes, sizeof bytes) > 0) { }
    wakePending = false;
}

void SdlBackend::wake() {
    // One byte waiting is enough, however many threads post.
    if (wakePending.exchange(true)) {
        return;
    }
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(wakePipe[1], &byte, 1);
}

void SdlBackend::setMouseCapture(bool captured) {
    captureWanted = captured;
    applyCapture();
}

// SDL captures the mouse only while one of its windows has the keyboard, so
// a capture asked for before the focus arrived is taken when it does.
void SdlBackend::applyCapture() {
    if (captureWanted != captureHeld && SDL_CaptureMouse(captureWanted ? SDL_TRUE : SDL_FALSE) == 0) {
        captureHeld = captureWanted;
    }
}

char SdlBackend::layoutCharacter(int virtualKey, int scanCode) const {
    const bool numberPad = virtualKey >= VK_NUMPAD0 && virtualKey <= VK_DIVIDE;
    if (const int scancode = SdlInputMap::scancodeOf(scanCode); scancode != SDL_SCANCODE_UNKNOWN && !numberPad) {
        if (const char character =
                SdlInputMap::layoutCharacter(SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode)))) {
            return character;
        }
    }
    return Backend::layoutCharacter(virtualKey, scanCode);
}

// SDL stamps an event when its pump reads it from the X connection, which may be long after
// the user acted (the program was busy), and events read together get one stamp: presses,
// releases and keys take the server's times, so that a double click is told by when the
// clicks were made. SDL's stamp stands in where no such X event lies under the SDL event
// (moves, and events SDL makes itself).
BackendEvent SdlBackend::makeEvent(BackendEvent::Kind kind, int surface, std::uint32_t timestamp,
                                   SdlX11Window::TimedEvent madeOf) {
    BackendEvent event;
    event.kind = kind;
    event.surface = surface;
    if (madeOf != SdlX11Window::TimedEvent::none && madeOf == timedKind) {
        event.time = timedAt;
        timedKind = SdlX11Window::TimedEvent::none;
    } else {
        event.time = timeOfStamp(timestamp);
    }
    return event;
}

std::int64_t SdlBackend::timeOfStamp(std::uint32_t timestamp) {
    // SDL stamps events in milliseconds of its own clock; their age moves
    // them onto the window system's clock.
    const std::uint32_t age = SDL_GetTicks() - timestamp;
    return now() - (age <= longestEventAgeMs ? static_cast<std::int64_t>(age) * nanosecondsPerMillisecond : 0);
}

void SdlBackend::noteServerTime(const SDL_Event& event) {
    std::uint32_t serverMilliseconds = 0;
    timedKind = SdlX11Window::timedEventOf(event.syswm.msg, serverMilliseconds);
    if (timedKind != SdlX11Window::TimedEvent::none) {
        timedAt = serverClock.toLocal(serverMilliseconds, timeOfStamp(event.syswm.timestamp));
    }
}

Point SdlBackend::screenPoint(int surface, int x, int y) {
    int left = 0;
    int top = 0;
    if (const Surface* s = surfaceFor(surface)) {
        SDL_GetWindowPosition(s->window, &left, &top);
    }
    return Point { left + x, top + y };
}

void SdlBackend::translate(const SDL_Event& event) {
    switch (event.type) {
    case SDL_WINDOWEVENT: translateWindowEvent(event); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: translateKey(event); break;
    case SDL_TEXTINPUT: translateText(event); break;
    case SDL_SYSWMEVENT:
        noteServerTime(event);
        translateSystemEvent(event);
        break;
    case SDL_MOUSEMOTION: {
        const int surface = surfaceOfWindow(event.motion.windowID);
        if (surface != 0) {
            BackendEvent moved = makeEvent(BackendEvent::Kind::mouseMove, surface, event.motion.timestamp);
            moved.point = screenPoint(surface, event.motion.x, event.motion.y);
            ready.push_back(moved);
        }
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const int surface = surfaceOfWindow(event.button.windowID);
        const std::optional<MouseButton> button = buttonOf(event.button.button);
        if (surface != 0 && button) {
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            BackendEvent pressed = makeEvent(
                down ? BackendEvent::Kind::mouseDown : BackendEvent::Kind::mouseUp, surface, event.button.timestamp,
                down ? SdlX11Window::TimedEvent::buttonPress : SdlX11Window::TimedEvent::buttonRelease);
            pressed.point = screenPoint(surface, event.button.x, event.button.y);
            pressed.button = *button;
            ready.push_back(pressed);
            if (event.type == SDL_MOUSEBUTTONDOWN) reclaimFocusFromChildren(surface);
        }
        break;
    }
    case SDL_MOUSEWHEEL: {
        const int surface = surfaceOfWindow(event.wheel.windowID);
        const int delta = SdlInputMap::wheelDelta(event.wheel.preciseY, event.wheel.y,
                                                  event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED);
        if (surface != 0 && delta != 0) {
            BackendEvent wheel = makeEvent(BackendEvent::Kind::mouseWheel, surface, event.wheel.timestamp,
                                           SdlX11Window::TimedEvent::buttonPress);
            wheel.point = screenPoint(surface, event.wheel.mouseX, event.wheel.mouseY);
            wheel.wheelDelta = delta;
            ready.push_back(wheel);
        }
        break;
    }
    case SDL_DROPBEGIN:
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
    case SDL_DROPCOMPLETE: translateDrop(event); break;
    case SDL_DISPLAYEVENT:
        ready.push_back(makeEvent(BackendEvent::Kind::displayChanged, 0, event.display.timestamp));
        break;
    default: break;
    }
}

void SdlBackend::translateWindowEvent(const SDL_Event& event) {
    const int surface = surfaceOfWindow(event.window.windowID);
    Surface* s = surfaceFor(surface);
    if (s == nullptr) {
        return;
    }
    const auto send = [&](BackendEvent::Kind kind, Point point = Point {}) {
        BackendEvent translated = makeEvent(kind, surface, event.window.timestamp);
        translated.point = point;
        ready.push_back(translated);
    };
    switch (event.window.event) {
    case SDL_WINDOWEVENT_EXPOSED:
        // The X server keeps no picture of a covered window; the backing store has it.
        presentWhole(*s);
        break;
    case SDL_WINDOWEVENT_MOVED:
        send(BackendEvent::Kind::moved, Point { event.window.data1, event.window.data2 });
        break;
    case SDL_WINDOWEVENT_RESIZED:
        send(BackendEvent::Kind::resized, Point { event.window.data1, event.window.data2 });
        break;
    case SDL_WINDOWEVENT_MINIMIZED: send(BackendEvent::Kind::minimized); break;
    case SDL_WINDOWEVENT_MAXIMIZED: send(BackendEvent::Kind::maximized); break;
    case SDL_WINDOWEVENT_RESTORED: send(BackendEvent::Kind::restored); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (acceptsHostFocus(surface)) {
            send(BackendEvent::Kind::focusIn);
            applyCapture();
        }
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // The keyboard going to another window of the program is no loss for the program. Said
        // as one, it would deactivate the program, hide its panels and, without a window
        // manager, hand the keyboard on again: a panel shown and hidden over and over.
        if (SDL_GetKeyboardFocus() == nullptr) send(BackendEvent::Kind::focusOut);
        break;
    case SDL_WINDOWEVENT_TAKE_FOCUS:
        if (!isPopupKind(s->kind)) {
            SDL_SetWindowInputFocus(s->window);
        }
        break;
    case SDL_WINDOWEVENT_CLOSE: send(BackendEvent::Kind::close); break;
    default: break;
    }
}

void SdlBackend::translateSystemEvent(const SDL_Event& event) {
    if (translateChildResize(event)) return;
    const std::uint32_t destroyed = SdlX11Window::destroyedWindowOf(event.syswm.msg);
    if (destroyed == 0) {
        return;
    }
    for (auto& [id, surface] : surfaces) {
        if (surface.x11Window == destroyed) {
            surface.gone = true;
            ready.push_back(makeEvent(BackendEvent::Kind::close, id, event.syswm.timestamp));
            return;
        }
    }
}

bool SdlBackend::translateChildResize(const SDL_Event& event) {
    std::uint32_t child = 0;
    Point size;
    if (!SdlX11Window::configuredWindowOf(event.syswm.msg, child, size)) return false;
    const auto found = childWindows.find(child);
    if (found == childWindows.end()) return true;
    Point& known = childSizes[child];
    if (known.x == size.x && known.y == size.y) return true;
    known = size;
    BackendEvent resized = makeEvent(BackendEvent::Kind::childResized, found->second, event.syswm.timestamp);
    resized.child = child;
    resized.point = size;
    ready.push_back(resized);
    return true;
}

// Popups, menus and tooltips take the keyboard only when the window system
// gives it to them, and without a window manager no window takes it on its
// own; otherwise the keyboard goes back where the window system put it.
bool SdlBackend::acceptsHostFocus(int surface) {
    const Surface* s = surfaceFor(surface);
    if (surface == focusTarget || (windowManager && !isPopupKind(s->kind))) {
        return true;
    }
    if (const Surface* target = surfaceFor(focusTarget); target != nullptr && isMapped(*target)) {
        SDL_SetWindowInputFocus(target->window);
    }
    return false;
}

void SdlBackend::translateKey(const SDL_Event& event) {
    const SDL_Keysym& keysym = event.key.keysym;
    const SdlInputMap::Key key = SdlInputMap::translateKey(keysym.scancode, keysym.sym, keysym.mod);
    if (key.virtualKey == 0) {
        return;
    }
    const bool down = event.type == SDL_KEYDOWN;
    const int surface = surfaceOfWindow(event.key.windowID);
    BackendEvent translated =
        makeEvent(down ? BackendEvent::Kind::keyDown : BackendEvent::Kind::keyUp, surface, event.key.timestamp,
                  down ? SdlX11Window::TimedEvent::keyPress : SdlX11Window::TimedEvent::keyRelease);
    translated.virtualKey = key.virtualKey;
    translated.scanCode = key.scanCode;
    translated.extended = key.extended;
    translated.repeat = event.key.repeat != 0;
    if (down) {
        translated.character = typedCharacter(event, key.virtualKey);
    }
    // A PC keyboard's AltGr key is Control and the right Alt together, so
    // that what it types are characters, not menu keys.
    const bool altGr =
        keysym.scancode == SDL_SCANCODE_RALT &&
        (down ? SdlX11Window::isRightAltAltGr(SDL_GetWindowFromID(event.key.windowID)) : altGrControlDown);
    BackendEvent control = translated;
    control.virtualKey = VK_LCONTROL;
    control.scanCode = SdlInputMap::translateKey(SDL_SCANCODE_LCTRL, SDLK_LCTRL, 0).scanCode;
    control.extended = false;
    control.character = 0;
    if (altGr && down) {
        ready.push_back(control);
        altGrControlDown = true;
    }
    ready.push_back(translated);
    if (altGr && !down) {
        ready.push_back(control);
        altGrControlDown = false;
    }
}

// SDL reports the text a key types as the event right after the key's;
// keys without text may type a control character.
char32_t SdlBackend::typedCharacter(const SDL_Event& keyEvent, int virtualKey) {
    SDL_Event next;
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 && next.type == SDL_TEXTINPUT &&
        next.text.windowID == keyEvent.key.windowID) {
        const std::u32string typed = SdlInputMap::decodeUtf8(next.text.text);
        if (typed.size() == 1) {
            SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
            return typed.front();
        }
    }
    return SdlInputMap::controlCharacter(virtualKey, keyEvent.key.keysym.mod);
}

void SdlBackend::translateText(const SDL_Event& event) {
    for (const char32_t character : SdlInputMap::decodeUtf8(event.text.text)) {
        BackendEvent typed =
            makeEvent(BackendEvent::Kind::text, surfaceOfWindow(event.text.windowID), event.text.timestamp);
        typed.character = character;
        ready.push_back(typed);
    }
}

void SdlBackend::translateDrop(const SDL_Event& event) {
    BackendEvent::Kind kind = BackendEvent::Kind::dropBegin;
    switch (event.type) {
    case SDL_DROPFILE: kind = BackendEvent::Kind::dropFile; break;
    case SDL_DROPTEXT: kind = BackendEvent::Kind::dropText; break;
    case SDL_DROPCOMPLETE: kind = BackendEvent::Kind::dropComplete; break;
    default: break;
    }
    BackendEvent dropped = makeEvent(kind, surfaceOfWindow(event.drop.windowID), event.drop.timestamp);
    if (event.drop.file != nullptr) {
        dropped.text = event.drop.file;
        SDL_free(event.drop.file);
    }
    // The drag had the mouse, so no motion told where it is now.
    SDL_GetGlobalMouseState(&dropped.point.x, &dropped.point.y);
    ready.push_back(dropped);
}

// ---- Cursor, clipboard, clock ------------------------------------------------------------

SDL_Cursor* SdlBackend::cursorFor(const CursorShape& shape) {
    if (const auto found = cursors.find(shape.id); found != cursors.end()) {
        return found->second;
    }
    if (cursors.size() >= cursorCacheSize) {
        for (auto it = cursors.begin(); it != cursors.end();) {
            if (it->first != currentCursor) {
                SDL_FreeCursor(it->second);
                it = cursors.erase(it);
            } else {
                ++it;
            }
        }
    }
    SDL_Cursor* cursor = nullptr;
    if (shape.systemCursor != 0) {
        cursor = SDL_CreateSystemCursor(systemCursorOf(shape.systemCursor));
    } else if (shape.width > 0 && shape.height > 0 &&
               shape.pixels.size() == static_cast<std::size_t>(shape.width) * shape.height) {
        // X cursors take premultiplied ARGB, as the shape holds it.
        SDL_Surface* image = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<std::uint32_t*>(shape.pixels.data()), shape.width, shape.height, 32,
            shape.width * static_cast<int>(sizeof(std::uint32_t)), SDL_PIXELFORMAT_ARGB8888);
        if (image != nullptr) {
            cursor = SDL_CreateColorCursor(image, shape.hotX, shape.hotY);
            SDL_FreeSurface(image);
        }
    }
    if (cursor != nullptr) {
        cursors[shape.id] = cursor;
    }
    return cursor;
}

void SdlBackend::setCursor(const CursorShape* shape) {
    if (shape == nullptr) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    if (SDL_Cursor* cursor = cursorFor(*shape)) {
        currentCursor = shape->id;
        SDL_SetCursor(cursor);
    }
    SDL_ShowCursor(SDL_ENABLE);
}

void SdlBackend::setClipboardText(const std::string& text) {
    SDL_SetClipboardText(text.c_str());
}

std::string SdlBackend::getClipboardText() {
    char* text = SDL_GetClipboardText();
    std::string result = text != nullptr ? text : "";
    SDL_free(text);
    return result;
}

std::int64_t SdlBackend::now() {
    timespec time {};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return static_cast<std::int64_t>(time.tv_sec) * nanosecondsPerSecond + time.tv_nsec;
}

void SdlBackend::sleep(std::int64_t nanoseconds) {
    if (nanoseconds > 0) {
        std::this_thread::sleep_for(std::chrono::nanoseconds(nanoseconds));
    }
}

}  // namespace win

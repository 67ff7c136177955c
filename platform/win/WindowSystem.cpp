#include "platform/win/WindowSystem.h"

#include "platform/win/Backend.h"
#include "platform/win/ButtonControl.h"
#include "platform/win/Controls.h"
#include "platform/win/EditControl.h"
#include "platform/win/InputRouter.h"
#include "platform/win/Mdi.h"
#include "platform/win/MenuLoop.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Metrics.h"
#include "platform/win/ScrollBarControl.h"
#include "platform/win/Styles.h"
#include "platform/win/SystemMetrics.h"
#include "platform/win/TooltipControl.h"
#include "platform/win/WindowClass.h"

#include <atomic>

namespace win {

namespace {

WindowSystem* current = nullptr;
std::atomic<std::uint64_t> lastSerial { 0 };

}  // namespace

WindowSystem::WindowSystem(std::unique_ptr<Backend> backend)
    : backend(std::move(backend)), guiThread(std::this_thread::get_id()), serial(++lastSerial) {
    monitors = this->backend->getMonitors();
    input = std::make_unique<InputRouter>(*this);
    current = this;
    registerBuiltInClasses();
}

void WindowSystem::registerBuiltInClasses() {
    struct BuiltIn {
        const char* name;
        WindowProc procedure;
        std::uint32_t style;
        std::optional<std::uint32_t> background;
    };
    const BuiltIn builtIns[] = {
        { buttonClassName, &ButtonControl::procedure, CS_DBLCLKS, std::nullopt },
        { mdiClientClassName, &Mdi::clientProc, 0, SystemMetrics::getColor(COLOR_APPWORKSPACE) },
        { menuClassName, &MenuLoop::windowProc, 0, std::nullopt },
    };
    for (const BuiltIn& builtIn : builtIns) {
        WindowClass windowClass;
        windowClass.name = builtIn.name;
        windowClass.procedure = builtIn.procedure;
        windowClass.style = builtIn.style;
        windowClass.background = builtIn.background;
        windowClass.cursor = loadCursor(IDC_ARROW);
        registerClass(windowClass);
    }
    ScrollBarControl::registerClass(*this);
    EditControl::registerClass(*this);
    TooltipControl::registerClass(*this);
}

WindowSystem::~WindowSystem() {
    // Windows still open at the end go without messages: their procedures'
    // objects may be gone already.
    for (WindowHandle top : tree.getTopLevels()) {
        if (const NativeWindow* window = find(top); window != nullptr && window->surface != 0) {
            backend->destroySurface(window->surface);
        }
    }
    if (current == this) {
        current = nullptr;
    }
}

WindowSystem* WindowSystem::get() {
    return current;
}

// ---- Classes ---------------------------------------------------------------

std::uint16_t WindowSystem::registerClass(const WindowClass& windowClass) {
    return classTable.add(windowClass);
}

bool WindowSystem::unregisterClass(const std::string& name) {
    return classTable.remove(name);
}

bool WindowSystem::getClassInfo(const std::string& name, WindowClass& out) const {
    const WindowClassTable::Entry* registered = classTable.find(name);
    if (registered == nullptr) {
        return false;
    }
    out = registered->info;
    return true;
}

std::string WindowSystem::getClassName(WindowHandle window) const {
    const NativeWindow* w = find(window);
    return w == nullptr ? std::string() : w->windowClass->name;
}

bool WindowSystem::setClassBackground(WindowHandle window, std::uint32_t color) {
    const NativeWindow* w = find(window);
    if (w == nullptr) {
        return false;
    }
    classTable.find(w->windowClass->name)->info.background = color;
    return true;
}

// ---- Painting (WindowPainter) --------------------------------------------------

bool WindowSystem::invalidateRect(WindowHandle window, const Rect* rect, bool erase) {
    return painter.invalidateRect(window, rect, erase);
}

bool WindowSystem::invalidateRgn(WindowHandle window, const Region& region, bool erase) {
    return painter.invalidateRgn(window, region, erase);
}

bool WindowSystem::validateRect(WindowHandle window, const Rect* rect) {
    return painter.validateRect(window, rect);
}

bool WindowSystem::getUpdateRect(WindowHandle window, Rect* out) const {
    return painter.getUpdateRect(window, out);
}

bool WindowSystem::getUpdateRgn(WindowHandle window, Region& out) const {
    return painter.getUpdateRgn(window, out);
}

// A window painted at once is to show at once, even when the caller keeps
// the loop waiting.
bool WindowSystem::updateWindow(WindowHandle window) {
    const bool found = painter.updateWindow(window);
    backend->showPresented();
    return found;
}

bool WindowSystem::beginPaint(WindowHandle window, PaintStruct& out) {
    return painter.beginPaint(window, out);
}

void WindowSystem::endPaint(WindowHandle window, const PaintStruct& paint) {
    painter.endPaint(window, paint);
}

bool WindowSystem::getDrawTarget(WindowHandle window, DrawTarget& out) const {
    return painter.getDrawTarget(window, out);
}

bool WindowSystem::getWindowDrawTarget(WindowHandle window, DrawTarget& out) const {
    return painter.getWindowDrawTarget(window, out);
}

void WindowSystem::redrawFrame(WindowHandle window) {
    painter.redrawFrame(window);
}

void WindowSystem::presentFrame(WindowHandle window, const Region& windowArea) {
    painter.presentFrame(window, windowArea);
}

void WindowSystem::setPressedFrameButton(WindowHandle window, int button) {
    painter.setPressedFrameButton(window, button);
}

SurfaceBuffer WindowSystem::getSurfaceBuffer(WindowHandle window) const {
    return painter.getSurfaceBuffer(window);
}

void WindowSystem::present(WindowHandle window, const Rect& clientRect) {
    painter.present(window, clientRect);
}

bool WindowSystem::writeWindowPng(WindowHandle window, const std::string& path) {
    return painter.writeWindowPng(window, path);
}

// ---- Focus, activation, capture (FocusManager) -----------------------------------

WindowHandle WindowSystem::setFocus(WindowHandle window) {
    return focusManager.setFocus(window);
}

WindowHandle WindowSystem::setActiveWindow(WindowHandle window) {
    return focusManager.setActiveWindow(window);
}

bool WindowSystem::setForegroundWindow(WindowHandle window) {
    return focusManager.setForegroundWindow(window);
}

WindowHandle WindowSystem::setCapture(WindowHandle window) {
    return focusManager.setCapture(window);
}

bool WindowSystem::releaseCapture() {
    return focusManager.releaseCapture();
}

// ---- Keyboard and mouse state ----------------------------------------------------------------

std::int16_t WindowSystem::getAsyncKeyState(int virtualKey) {
    input->pump();
    return input->isDown(virtualKey) ? static_cast<std::int16_t>(0x8000) : 0;
}

bool WindowSystem::getCursorPos(Point& out) {
    input->pump();
    out = input->getMousePosition();
    return true;
}

int WindowSystem::toAscii(int virtualKey, int scanCode) const {
    return static_cast<unsigned char>(backend->layoutCharacter(virtualKey, scanCode));
}

std::uint32_t WindowSystem::getDoubleClickTime() const {
    return SystemMetrics::doubleClickTime;
}

// ---- Cursors (CursorTable) ---------------------------------------------------------------------

CursorHandle WindowSystem::loadCursor(int systemCursor) {
    return cursorTable.load(systemCursor);
}

CursorHandle WindowSystem::createCursor(int width, int height, int hotX, int hotY, const std::uint32_t* argbPixels) {
    return cursorTable.create(width, height, hotX, hotY, argbPixels);
}

bool WindowSystem::destroyCursor(CursorHandle cursor) {
    return cursorTable.destroy(cursor);
}

CursorHandle WindowSystem::setCursor(CursorHandle cursor) {
    return cursorTable.set(cursor);
}

// ---- Clipboard -----------------------------------------------------------------------------------

bool WindowSystem::openClipboard(WindowHandle owner) {
    return clipboard.open(owner);
}

bool WindowSystem::closeClipboard() {
    return clipboard.close();
}

bool WindowSystem::emptyClipboard() {
    return clipboard.empty();
}

bool WindowSystem::setClipboardText(const std::string& text) {
    return clipboard.setText(text);
}

bool WindowSystem::getClipboardText(std::string& out) {
    return clipboard.getText(out);
}

// ---- Displays and metrics ---------------------------------------------------------------------------

int WindowSystem::getSystemMetrics(int index) const {
    return SystemMetrics::get(index, monitors);
}

std::uint32_t WindowSystem::getSysColor(int index) const {
    return SystemMetrics::getColor(index);
}

int WindowSystem::messageBox(WindowHandle owner, const std::string& text, const std::string& caption,
                             std::uint32_t flags) {
    return onGuiThread() ? MessageBox::run(*this, owner, text, caption, flags) : 0;
}

}  // namespace win

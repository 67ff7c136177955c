#include "mixerwindows/ZSPFXEditorView.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "graphed/GApplication.h"
#include "gui/application/UController.h"
#include "gui/application/UKeyCode.h"
#include "gui/drawing/UScheme.h"
#include "gui/geometry/UPoint.h"
#include "gui/windows/UWindow.h"
#include "mixerwindows/ZSPFXHeaderView.h"
#include "platform/win/Backend.h"
#include "platform/win/Commands.h"
#include "platform/win/Message.h"
#include "platform/win/Messages.h"
#include "platform/win/Metrics.h"
#include "platform/win/Styles.h"
#include "platform/win/WindowClass.h"
#include "platform/win/WindowSystem.h"
#include "zspdll/ZspEffect.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/ANEffect.h"
#include "zspinterfaces/values/ZSPContainerValue.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(ZSPFXEditorView, UView, 0)

namespace {

constexpr const char* editorWheelMessage { "Wheel" };
constexpr const char* editorWheelDistance { "Distance" };
constexpr const char* editorUpdateProgram { "Update Program" };

int editorSchemeMetric(int index) {
    const UScheme* scheme = UScheme::getCurrent();
    return scheme != nullptr ? scheme->getMetric(index) : 0;
}

int clampSide(int reported, int own) {
    if (reported <= 0) return own;
    return std::min(reported, ZSPFXEditorView::largestSide);
}

}  // namespace

void ZSPFXEditorView::registerNativeClass() {
    win::WindowSystem* system = win::WindowSystem::get();
    win::WindowClass existing;
    if (system == nullptr || system->getClassInfo(nativeClassName, existing)) return;
    win::WindowClass windowClass;
    windowClass.name = nativeClassName;
    windowClass.procedure = &pluginEditorWindowProc;
    windowClass.background = system->getSysColor(win::COLOR_BTNFACE);
    system->registerClass(windowClass);
}

int ZSPFXEditorView::pluginModifiers(std::uint8_t modifiers) {
    int bits = modifiers & (UKeyCode::shiftModifier | UKeyCode::altModifier);
    if (modifiers & UKeyCode::controlModifier) bits |= 8;
    if (modifiers & UKeyCode::metaModifier) bits |= 4;
    return bits;
}

bool ZSPFXEditorView::pluginHoldsKeyboard(std::uint32_t child) {
    win::WindowSystem* system = win::WindowSystem::get();
    return system != nullptr && child != 0 && system->getBackend().childHoldsFocus(child);
}

bool ZSPFXEditorView::dispatchKeyNatively(std::uint32_t child, const UKeyCode& key) {
    win::WindowSystem* system = win::WindowSystem::get();
    const UController* controller = UController::get();
    if (system == nullptr || controller == nullptr || child == 0) return false;
    const win::Message& message = controller->getCurrentMessage();
    const bool down = message.message == win::WM_KEYDOWN || message.message == win::WM_SYSKEYDOWN;
    const bool up = message.message == win::WM_KEYUP || message.message == win::WM_SYSKEYUP;
    if (!down && !up) return false;
    const auto bits = static_cast<std::uint32_t>(message.lParam);
    const int scanCode = static_cast<int>((bits >> 16) & 0xFF);
    const bool extended = (bits & (1u << 24)) != 0;
    unsigned modifiers = 0;
    if (key.hasModifier(UKeyCode::shiftModifier)) modifiers |= win::Backend::keyShift;
    if (key.hasModifier(UKeyCode::controlModifier)) modifiers |= win::Backend::keyControl;
    if (key.hasModifier(UKeyCode::altModifier)) modifiers |= win::Backend::keyAlt;
    return system->getBackend().sendKeyToChild(child, down, scanCode, extended, modifiers);
}

ZSPFXEditorView::ZSPFXEditorView(const char* name, ANEffect* newEffect, std::uint32_t flags)
    : UView(URect(0, 0, 0, 0), name), effect(newEffect), editorFlags(flags) {
}

ZSPFXEditorView::~ZSPFXEditorView() {
    closeEditor();
}

bool ZSPFXEditorView::didAppear(UView* superview) {
    const bool answer = UView::didAppear(superview);
    if (!editorOpen && getWindow() != nullptr) openEditor();
    return answer;
}

bool ZSPFXEditorView::didDisappear(UView* superview) {
    closeEditor();
    return UView::didDisappear(superview);
}

bool ZSPFXEditorView::getEditorSize(int& width, int& height) {
    width = getFrame().getWidth();
    height = getFrame().getHeight();
    ZspEditorRect* rect = nullptr;
    try {
        effect->dispatch(ZspOpGetEditorRect, 0, 0, &rect);
    } catch (...) {
        return false;
    }
    if (rect != nullptr) {
        width = clampSide(rect->right, width);
        height = clampSide(rect->bottom, height);
    }
    width = std::min(width, largestSide);
    height = std::min(height, largestSide);
    return true;
}

void ZSPFXEditorView::openEditor() {
    UWindow* window = getWindow();
    win::WindowSystem* system = win::WindowSystem::get();
    if (effect == nullptr || window == nullptr || system == nullptr) return;
    effect->setEditorWindow(window);
    if (AFxManager::global() != nullptr) effect->setEditorShown(true);
    headerHeight = 0;
    int width = 0;
    int height = 0;
    if (!getEditorSize(width, height)) {
        effect->setEditorWindow(nullptr);
        return;
    }
    registerNativeClass();
    nativeWindow =
        system->createWindow(0, nativeClassName, nativeTitle, win::WS_CHILD | win::WS_VISIBLE | win::WS_CLIPCHILDREN, 0,
                             0, width, height, window->getHandle());
    system->setWindowLongPtr(nativeWindow, win::GWL_USERDATA, reinterpret_cast<std::intptr_t>(this));
    placeDisplayChild();
    if (AFxManager* manager = AFxManager::global()) editorLibrary = manager->openEditorLibrary(*effect);
    try {
        effect->dispatch(ZspOpOpenEditor, 0, 0, reinterpret_cast<void*>(static_cast<std::uintptr_t>(nativeId)));
        effect->dispatch(ZspOpEditorToFront);
    } catch (...) {
        destroyNativeWindow();
        effect->setEditorWindow(nullptr);
        editorLibrary.reset();
        throw;
    }
    if (!getEditorSize(width, height)) {
        width = getFrame().getWidth();
        height = getFrame().getHeight();
    }
    if (width <= 0 || height <= 0)
        if (win::WindowHandle first = system->getWindow(nativeWindow, win::GW_CHILD)) {
            win::Rect rect;
            system->getWindowRect(first, rect);
            width = std::min(rect.width(), int { largestSide });
            height = std::min(rect.height(), int { largestSide });
        }
    UPoint origin(0, 0);
    const int border = editorSchemeMetric(borderMetric);
    if ((editorFlags & borderedFlag) && minimumWidth > width + 2 * border) origin.x += (minimumWidth - width) / 2;
    if (!(editorFlags & noHeaderFlag)) headerHeight = createHeader(height, width);
    setFrame(URect(origin.x, origin.y, origin.x + width, origin.y + height + headerHeight), true);
    placeNativeWindow(width, height, origin);
    window->setSize(UPoint(getFrame().getWidth(), getFrame().getHeight()));
    placeDisplayChild();
    if (UController* controller = UController::get()) controller->addIdleTask(this);
    editorOpen = true;
    const int knob = GApplication::getKnobMode();
    try {
        effect->dispatch(ZspOpSetKnobMode, 0, knob == 0 ? 0 : knob == 1 ? 1 : 2);
    } catch (...) {
        // The knob mode is a wish; a plug-in that fails it keeps its own.
    }
}

void ZSPFXEditorView::placeNativeWindow(int width, int height, const UPoint& origin) {
    win::WindowSystem* system = win::WindowSystem::get();
    int x = origin.x;
    int y = origin.y + headerHeight;
    if (editorFlags & borderedFlag) {
        x += editorSchemeMetric(borderMetric) + 2;
        y += editorSchemeMetric(borderMetric) + 2;
    }
    system->setWindowPos(nativeWindow, {}, x, y, width, height, win::SWP_NOZORDER);
}

void ZSPFXEditorView::placeDisplayChild() {
    win::WindowSystem* system = win::WindowSystem::get();
    const win::WindowHandle top = system->getAncestor(nativeWindow, win::GA_ROOT);
    const int surface = system->getWindowSurface(top);
    win::Rect own;
    win::Rect outer;
    if (surface == 0 || !system->getWindowRect(nativeWindow, own) || !system->getWindowRect(top, outer)) return;
    const win::Rect place { own.left - outer.left, own.top - outer.top, own.right - outer.left,
                            own.bottom - outer.top };
    if (nativeId == 0) {
        nativeId = system->getBackend().createChildWindow(surface, place, nativeClassName);
        // A plug-in resizing the child it was given resizes our window of it.
        system->bindHostChild(nativeId, nativeWindow);
    } else
        system->getBackend().setChildWindowRect(nativeId, place);
}

void ZSPFXEditorView::destroyNativeWindow() {
    win::WindowSystem* system = win::WindowSystem::get();
    if (system == nullptr) return;
    if (nativeId != 0) {
        system->unbindHostChild(nativeId);
        system->getBackend().destroyChildWindow(nativeId);
    }
    nativeId = 0;
    if (nativeWindow) {
        system->setWindowLongPtr(nativeWindow, win::GWL_USERDATA, 0);
        system->destroyWindow(nativeWindow);
    }
    nativeWindow = {};
}

int ZSPFXEditorView::createHeader(int, int editorWidth) {
    const bool narrowFlag = (editorFlags & narrowHeaderFlag) != 0;
    const int threshold = narrowFlag ? narrowHeaderThreshold : headerThreshold;
    const bool twoRows = editorWidth < threshold;
    const int height = twoRows ? ZSPFXHeaderView::twoRowsHeight : ZSPFXHeaderView::oneRowHeight;
    std::uint32_t options = narrowFlag ? 0 : ZSPFXHeaderView::onSwitchOption;
    if (twoRows) options |= ZSPFXHeaderView::twoRowsOption;
    if (header != nullptr) {
        removeSubview(header);
        header->release();
    }
    header = new ZSPFXHeaderView(URect(0, 0, editorWidth - 1, height), options, effect);
    addSubview(header);
    return height;
}

void ZSPFXEditorView::closeEditor() {
    if (FMessenger* messenger = FMessenger::getGlobal()) messenger->removePending(this, nullptr);
    if (UController* controller = UController::get()) controller->removeIdleTask(this);
    if (effect == nullptr) return;
    destroyNativeWindow();
    if (editorOpen) {
        try {
            effect->dispatch(ZspOpCloseEditor);
        } catch (...) {
            // The editor is gone either way.
        }
    }
    editorOpen = false;
    editorLibrary.reset();
    if (effect->getEditorWindow() != nullptr) effect->setEditorWindow(nullptr);
    if (AFxManager::global() != nullptr) effect->setEditorShown(false);
}

int ZSPFXEditorView::handleMessage(FMessage* message) {
    if (message == nullptr || effect == nullptr) return UView::handleMessage(message);
    if (message->isId(UController::idleTickMessage)) {
        if (AFxManager::global() != nullptr) effect->dispatch(ZspOpEditorIdle);
        return 1;
    }
    if (message->isNamed("CanClose")) {
        closeEditor();
        return 1;
    }
    if (message->isNamed(editorWheelMessage)) {
        const float distance = static_cast<float>(message->getIntAttribute(editorWheelDistance));
        effect->dispatch(ZspOpVendorSpecific, wheelVendor, wheelValue, nullptr, distance);
        return 1;
    }
    if (message->isNamed(editorUpdateProgram)) {
        if (ZSPContainerValue* values = effect->getParameterValues()) values->refreshProgramName();
        return 1;
    }
    return UView::handleMessage(message);
}

void ZSPFXEditorView::sendKey(std::int32_t opcode, const UKeyCode& key, std::intptr_t& answer) {
    answer = effect->dispatch(opcode, static_cast<unsigned char>(key.getCharacter()), key.getCode(), nullptr,
                              static_cast<float>(pluginModifiers(key.getModifiers())));
}

bool ZSPFXEditorView::keyDown(const UKeyCode& key) {
    if (effect == nullptr || !editorOpen) return UView::keyDown(key);
    // The plug-in gave the keyboard to a field of its own: the key is that field's.
    if (pluginHoldsKeyboard(nativeId)) {
        dispatchKeyNatively(nativeId, key);
        return true;
    }
    std::intptr_t answer = 0;
    sendKey(ZspOpKeyPressed, key, answer);
    return answer > 0;
}

bool ZSPFXEditorView::keyUp(const UKeyCode& key) {
    if (effect == nullptr || !editorOpen) return false;
    std::intptr_t answer = 0;
    sendKey(ZspOpKeyReleased, key, answer);
    return answer > 0;
}

win::LResult ZSPFXEditorView::pluginEditorWindowProc(win::WindowHandle handle, std::uint32_t message,
                                                     win::WParam wParam, win::LParam lParam) {
    win::WindowSystem* system = win::WindowSystem::get();
    if (message == win::WM_SIZE && system != nullptr)
        if (UWindow* window = UWindow::fromHandle(system->getParent(handle))) {
            const int cx = static_cast<int>(win::loWord(static_cast<std::uintptr_t>(lParam)));
            const int cy = static_cast<int>(win::hiWord(static_cast<std::uintptr_t>(lParam)));
            auto* view = reinterpret_cast<ZSPFXEditorView*>(system->getWindowLongPtr(handle, win::GWL_USERDATA));
            if (view == nullptr) {
                window->setSize(UPoint(cx, cy));
            } else if (view->getWindow() == window) {
                const URect client = window->getClientRect();
                const URect frame = view->getFrame();
                int width = cx + client.getWidth() - frame.getWidth();
                int height = cy + view->headerHeight + client.getHeight() - frame.getHeight();
                if (view->editorFlags & borderedFlag) {
                    width += editorSchemeMetric(borderMetric);
                    height += view->headerHeight + 2;
                }
                view->setFrame(URect(frame.left, frame.top, frame.left + cx, frame.top + cy + view->headerHeight),
                               true);
                window->setSize(UPoint(width, height));
                view->placeDisplayChild();
            }
        }
    return system != nullptr ? system->defWindowProc(handle, message, wParam, lParam) : 0;
}

#include "gui/dragdrop/UDropTarget.h"

#include "gui/dragdrop/UDragDropSource.h"
#include "gui/dragdrop/UDragPack.h"
#include "gui/views/UView.h"
#include "gui/windows/UWindow.h"
#include "platform/win/Commands.h"
#include "platform/win/DropData.h"
#include "platform/win/Keys.h"
#include "platform/win/Messages.h"
#include "platform/win/Styles.h"
#include "platform/win/WindowSystem.h"

#include <map>
#include <memory>

namespace {

// The registered targets by native window.
std::map<std::uint32_t, std::unique_ptr<UDropTarget>>& registeredTargets() {
    static std::map<std::uint32_t, std::unique_ptr<UDropTarget>> targets;
    return targets;
}

int modifierKeyState(win::WindowSystem* system) {
    int state = 0;
    if (system->getAsyncKeyState(win::VK_SHIFT) & 0x8000) state |= win::MK_SHIFT;
    if (system->getAsyncKeyState(win::VK_CONTROL) & 0x8000) state |= win::MK_CONTROL;
    if (system->getAsyncKeyState(win::VK_MENU) & 0x8000) state |= win::MK_ALT;
    return state;
}

int effectOfResult(int result, int effect) {
    switch (result) {
    case UDragPack::resultNone: return UDragDropSource::effectNone;
    case UDragPack::resultMoved: return UDragDropSource::effectMove;
    case UDragPack::resultCopied: return UDragDropSource::effectCopy;
    default: return effect;
    }
}

}  // namespace

bool UDropTarget::registerDragDrop(win::WindowHandle handle, UDropTarget* target) {
    if (!handle || !target) return false;
    registeredTargets()[handle.id].reset(target);
    if (win::WindowSystem* system = win::WindowSystem::get()) system->setDropHandler(&dropFromOtherProgram);
    return true;
}

void UDropTarget::revokeDragDrop(win::WindowHandle handle) {
    const auto found = registeredTargets().find(handle.id);
    if (found == registeredTargets().end()) return;
    UDragPack* pack = UDragPack::getCurrent();
    if (pack && pack->getTargetWindow() == found->second->window) pack->forgetTargetWindow();
    registeredTargets().erase(found);
}

UDropTarget* UDropTarget::getDropTarget(win::WindowHandle handle) {
    const auto found = registeredTargets().find(handle.id);
    return found == registeredTargets().end() ? nullptr : found->second.get();
}

win::WindowHandle UDropTarget::findTargetWindow(win::WindowHandle handle) {
    win::WindowSystem* system = win::WindowSystem::get();
    if (!system) return {};
    for (; handle; handle = system->getParent(handle)) {
        if (getDropTarget(handle)) return handle;
        // Owned windows are not inside their owner.
        if (!(system->getWindowLongPtr(handle, win::GWL_STYLE) & win::WS_CHILD)) break;
    }
    return {};
}

void UDropTarget::dropFromOtherProgram(win::WindowHandle window, win::Point screenPoint, const win::DropData& drop) {
    win::WindowSystem* system = win::WindowSystem::get();
    UDropTarget* target = findDropTarget(window);
    // A drag of this program holds the mouse until it ends.
    if (!system || !target || UDragPack::getCurrent()) return;
    const UPoint point(screenPoint.x, screenPoint.y);
    const int keyState = modifierKeyState(system);
    int effect = UDragDropSource::effectCopy | UDragDropSource::effectMove;
    if (target->dragEnter(&drop, keyState, point, effect) != Answer::ok) {
        target->dragLeave();
        return;
    }
    target->drop(keyState, point, effect);
}

UDropTarget::Answer UDropTarget::dragEnter(const win::DropData* foreign, int keyState, const UPoint& point,
                                           int& effect) {
    UDragPack::beginDrop(foreign, window, point);
    if (!UDragPack::getCurrent()) return Answer::refused;
    return dragOver(keyState, point, effect);
}

UDropTarget::Answer UDropTarget::dragOver(int keyState, const UPoint& point, int& effect) {
    UDragPack* pack = UDragPack::getCurrent();
    if (!pack) return Answer::unexpected;
    pack->dragOver(point);
    if (!pack->canDrop()) {
        effect = UDragDropSource::effectNone;
    } else if (pack->isFromView(pack->getTargetView()) &&
               ((pack->getFlags() & UDragPack::sourceMovesFlag) || !(keyState & win::MK_ALT))) {
        effect = UDragDropSource::effectMove;
    } else {
        effect = UDragDropSource::effectCopy;
    }
    return Answer::ok;
}

UDropTarget::Answer UDropTarget::dragLeave() {
    UDragPack* pack = UDragPack::getCurrent();
    if (!pack) return Answer::unexpected;
    pack->endDrag(UPoint());
    return Answer::ok;
}

UDropTarget::Answer UDropTarget::drop(int, const UPoint& point, int& effect) {
    UDragPack* pack = UDragPack::getCurrent();
    if (!pack) return Answer::ok;
    UView* target = pack->getTargetView();
    if (pack->canDrop() && target) {
        UPoint local = point;
        target->screenToLocal(local);
        pack->hideDropFeedback();
        pack->setDropResult(target->drop(local, pack));
        UWindow* targetWindow = target->getWindow();
        if (targetWindow && pack->getDropResult() != UDragPack::resultNone) targetWindow->select();
        effect = effectOfResult(pack->getDropResult(), effect);
    }
    dragLeave();
    return Answer::ok;
}

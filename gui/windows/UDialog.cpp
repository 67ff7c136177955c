#include "gui/windows/UDialog.h"

#include "collect/FClass.h"
#include "gui/application/UController.h"
#include "gui/dragdrop/UDropTarget.h"
#include "gui/drawing/UScheme.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UDocWindow.h"
#include "gui/windows/UWindowClasses.h"
#include "gui/windows/UWindowPlane.h"
#include "platform/win/Commands.h"
#include "platform/win/Mdi.h"
#include "platform/win/Messages.h"
#include "platform/win/Styles.h"
#include "platform/win/TooltipControl.h"
#include "platform/win/WindowSystem.h"

TARVEX_DEFINE_CLASS(UDialog, UWindow, 0)

UDialog::UDialog(const URect& frame, std::uint32_t style, const char* title) : UWindow(frame, style, title) {
    createNativeWindow();
    if (UController* controller = UController::get()) controller->addDialogWindow(this);
    syncFrameFromWindow();
    updateClientRect();
    if (const UScheme* scheme = getScheme()) scheme->setWindowBackground(this, backgroundBrushIndex);
}

bool UDialog::createNativeWindow() {
    win::WindowSystem* system = win::WindowSystem::get();
    const UController* controller = UController::get();
    if (!system || !controller) return false;
    const std::uint32_t style = UDocWindow::nativeStyleOf(getStyle());
    const std::uint32_t exStyle =
        usesMdi() ? std::uint32_t { win::WS_EX_MDICHILD } : std::uint32_t { win::WS_EX_WINDOWEDGE };
    win::Rect outer = getFrame().toRECT();
    system->adjustWindowRectEx(outer, style, false, exStyle);
    const win::WindowHandle handle =
        system->createWindow(exStyle, UWindowClasses::docWindowClass, getTitle().getChars(), style, outer.left,
                             outer.top, outer.width(), outer.height(), controller->getMdiClientWindow());
    if (!handle) return false;
    attachNativeWindow(handle);
    UDropTarget::registerDragDrop(handle, UDropTarget::createDropTarget(this));
    setTooltipControl(system->createWindow(
        0, win::tooltipClassName, "", std::uint32_t { win::WS_POPUP } | win::TTS_NOPREFIX | win::TTS_ALWAYSTIP,
        win::CW_USEDEFAULT, win::CW_USEDEFAULT, win::CW_USEDEFAULT, win::CW_USEDEFAULT, handle));
    system->bringWindowToTop(handle);
    return true;
}

UDialog::~UDialog() {
    didDisappear(nullptr);
    win::WindowSystem* system = win::WindowSystem::get();
    const UController* controller = UController::get();
    if (!system || !getHandle() || !system->isWindow(getHandle())) return;
    if (getTooltipControl() && system->isWindow(getTooltipControl())) system->destroyWindow(getTooltipControl());
    setTooltipControl({});
    system->setWindowLongPtr(getHandle(), win::GWL_USERDATA, 0);
    if (usesMdi() && controller->getMdiClientWindow()) {
        system->sendMessage(controller->getMdiClientWindow(), win::WM_MDIDESTROY,
                            static_cast<win::WParam>(getHandle().toParam()), 0);
    } else {
        system->destroyWindow(getHandle());
    }
    if (!system->getFocus() && controller && controller->getFrameWindow())
        system->setFocus(controller->getFrameWindow());
}

int UDialog::handleMessage(FMessage* message) {
    const int answer = UWindow::handleMessage(message);
    if (answer != 0) return answer;
    UWindow* owner = getOwnerWindow();
    if (!owner || owner == UDesktop::get()) return 0;
    return owner->handleMessage(message);
}

UScheme* UDialog::getScheme() const {
    return UScheme::getCurrent();
}

void UDialog::activate() {
    UDesktop* desktop = UDesktop::get();
    if (desktop && desktop->getFrontDocumentWindow() != this) {
        desktop->getDocumentPlane()->orderSubviewFirst(this);
        if (UController* controller = UController::get()) controller->activateWindow(this);
    }
    UWindow::activate();
}

#include "gui/windows/UModalDialog.h"

#include "collect/FClass.h"
#include "gui/application/UApplication.h"
#include "gui/application/UController.h"
#include "gui/application/UKeyCode.h"
#include "gui/application/UOnlineHelp.h"
#include "gui/controls/UControl.h"
#include "gui/controls/UHelpButton.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UValue.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindowClasses.h"
#include "platform/win/Commands.h"
#include "platform/win/Messages.h"
#include "platform/win/Styles.h"
#include "platform/win/WindowSystem.h"
#include "storage/UTranslator.h"

TARVEX_DEFINE_CLASS(UModalDialog, UWindow, 0)

std::uint32_t UModalDialog::nativeStyleOf(std::uint32_t style) {
    std::uint32_t native =
        (style & WindowFramed) ? win::WS_POPUP | win::WS_CAPTION | win::WS_SYSMENU : win::WS_POPUP | win::WS_DLGFRAME;
    return native | nativeFrameStyleOf(style);
}

UModalDialog::UModalDialog(const URect& frame, std::int32_t style, const char* title)
    : UWindow(frame, style == captionOnly ? WindowCaption : static_cast<std::uint32_t>(style) | addedStyle, title) {
    win::WindowSystem* system = win::WindowSystem::get();
    const UController* controller = UController::get();
    if (!system || !controller) return;
    const std::uint32_t native = nativeStyleOf(getStyle());
    win::Rect outer = frame.toRECT();
    system->adjustWindowRectEx(outer, native, false, 0);
    const win::WindowHandle handle =
        system->createWindow(0, UWindowClasses::modalWindowClass, title ? title : "", native, outer.left, outer.top,
                             outer.width(), outer.height(), controller->getMdiClientWindow());
    attachNativeWindow(handle);
    if (const UScheme* scheme = getScheme()) scheme->setWindowBackground(this, backgroundBrush);
    center();
}

UModalDialog::~UModalDialog() {
    didDisappear(nullptr);
    if (defaultButton) defaultButton->release();
    defaultButton = nullptr;
    win::WindowSystem* system = win::WindowSystem::get();
    if (system && getHandle() && system->isWindow(getHandle())) {
        system->setWindowLongPtr(getHandle(), win::GWL_USERDATA, 0);
        system->destroyWindow(getHandle());
    }
}

UScheme* UModalDialog::getScheme() const {
    UScheme* dialogs = UApplication::getDialogScheme();
    return dialogs ? dialogs : UWindow::getScheme();
}

void UModalDialog::run() {
    if (UController* controller = UController::get()) controller->runModal(this);
}

void UModalDialog::destroy() {
    // The dialog itself lives on for its caller, who releases it after run.
    rememberGeometry();
    if (UController* controller = UController::get()) controller->endModal(this);
}

bool UModalDialog::keyDown(const UKeyCode& key) {
    switch (key.getCode()) {
    case UKeyCode::codeReturn:
        if (!defaultButton) break;
        if (UValue* value = defaultButton->getValueObject()) {
            value->userSetValue(value->getMax());
            value->setNotifyEnabled(false);
            value->setValue(value->getMin());
            value->setNotifyEnabled(true);
        }
        return true;
    case UKeyCode::codeEscape: close(); return true;
    default: break;
    }
    return UWindow::keyDown(key);
}

void UModalDialog::setDefaultButton(UControl* button) {
    if (button == defaultButton) return;
    if (defaultButton) {
        defaultButton->setDefault(false);
        defaultButton->release();
    }
    defaultButton = button;
    if (defaultButton) {
        defaultButton->retain();
        defaultButton->setDefault(true);
    }
}

void UModalDialog::addOkCancelButtons(std::int32_t okTag, std::int32_t cancelTag, UPoint* topLeft) {
    const UScheme* scheme = getScheme();
    if (!scheme) return;
    const int m = scheme->getMetric(marginMetric);
    const int h = scheme->getMetric(buttonHeightMetric);
    const int w = scheme->getMetric(buttonWidthMetric);
    URect rect(getWidth() - m - w, getHeight() - m - h, getWidth() - m, getHeight() - m);
    if (getStyle() & WindowSizeGrip) rect.offset(-scheme->getMetric(sizeGripMetric), 0);
    UControl* cancel = nullptr;
    if (cancelTag != noCancelButton) {
        cancel = static_cast<UControl*>(
            scheme->createControl(pushButtonKind, rect, 0, nullptr, getTranslatedString(&UTranslator::cancelText)));
        if (cancel) {
            cancel->setAutosizeFlags(AutosizeFollowRight | AutosizeFollowBottom);
            cancel->setClient(this, cancelTag);
        }
        rect.offset(-(w + m), 0);
    }
    auto* ok = static_cast<UControl*>(
        scheme->createControl(pushButtonKind, rect, 0, nullptr, getTranslatedString(&UTranslator::okText)));
    if (ok) {
        ok->setAutosizeFlags(AutosizeFollowRight | AutosizeFollowBottom);
        ok->setClient(this, okTag);
        setDefaultButton(ok);
        addSubview(ok);
    }
    if (cancel) addSubview(cancel);
    if (topLeft) *topLeft = rect.getTopLeft();
}

UControl* UModalDialog::addHelpButton(const char* helpTopic) {
    const UScheme* scheme = getScheme();
    if (!scheme || !UOnlineHelp::isAvailable()) return nullptr;
    const int m = scheme->getMetric(marginMetric);
    const int h = scheme->getMetric(buttonHeightMetric);
    const int w = scheme->getMetric(buttonWidthMetric);
    const URect rect(m, getHeight() - m - h, m + w, getHeight() - m);
    auto* button = static_cast<UHelpButton*>(scheme->createControl(helpButtonKind, rect, 0, nullptr, nullptr));
    if (!button) return nullptr;
    button->setAutosizeFlags(AutosizeKeepLeft | AutosizeFollowBottom);
    addSubview(button);
    button->setTopic(helpTopic);
    return button;
}

win::LResult UModalDialog::modalWindowProc(win::WindowHandle handle, std::uint32_t message, win::WParam wParam,
                                           win::LParam lParam) {
    UDesktop* desktop = UDesktop::get();
    UWindow* window = desktop ? desktop->findWindowByHandle(handle) : nullptr;
    switch (message) {
    case win::WM_DESTROY: return 0;
    case win::WM_CLOSE:
        if (window) window->close();
        return 0;
    default: return commonWindowProc(handle, message, wParam, lParam);
    }
}

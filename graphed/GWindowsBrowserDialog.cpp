#include "graphed/GWindowsBrowserDialog.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "collect/UTranslationRecord.h"
#include "graphed/GWindowsBrowserView.h"
#include "graphed/GWindowsBrowserWindow.h"
#include "graphed/GWindowsInformer.h"
#include "gui/application/UController.h"
#include "gui/menus/UWindowMenu.h"
#include "gui/values/UValue.h"
#include "gui/windows/UWindow.h"

#include <vector>

TARVEX_DEFINE_CLASS(GWindowsBrowserDialog, UModalDialog, 0)

namespace {

UTranslationRecord browserDialogTitle { "Windows" };

constexpr const char* activateWindowMessage { "Activate" };

// The Window menu opens the browser through this once the library is part of the program.
struct WindowsBrowserMenuHook {
    WindowsBrowserMenuHook() { UWindowMenu::setBrowserOpener(&GWindowsBrowserDialog::openBrowser); }
};

const WindowsBrowserMenuHook windowsBrowserMenuHook;

}  // namespace

GWindowsBrowserDialog::GWindowsBrowserDialog(const char* title)
    : UModalDialog(URect(0, 0, dialogWidth, dialogHeight), dialogStyle, title) {
    view = new GWindowsBrowserView(URect(0, 0, dialogWidth, dialogHeight), true);
    addSubview(view);
    setHelpTopic(GWindowsBrowserView::helpTopic);
    setSize(UPoint(view->getWidth(), view->getHeight()));
    center();
}

void GWindowsBrowserDialog::update(CmObject* sender, FChangeMessage message) {
    const std::int32_t tag = sender && sender->isKindOf("UValue") ? static_cast<UValue*>(sender)->getTag() : 0;
    if (tag == GWindowsBrowserView::okTag && view) {
        const std::vector<UWindow*> selected = view->getInformer()->getSelectedWindows();
        FMessenger* messenger = FMessenger::getGlobal();
        if (!selected.empty() && messenger) messenger->post(selected.front(), new FMessage(activateWindowMessage));
    }
    if (tag == GWindowsBrowserView::okTag || tag == GWindowsBrowserView::cancelTag) {
        close();
        return;
    }
    UModalDialog::update(sender, message);
}

void GWindowsBrowserDialog::openBrowser() {
    const UController* controller = UController::get();
    if (!controller) return;
    if (controller->isNoMdi()) {
        GWindowsBrowserWindow::open();
        return;
    }
    auto* dialog = new GWindowsBrowserDialog(getTranslatedString(&browserDialogTitle));
    dialog->run();
    dialog->release();
}

#include "remote/PUniRemoteSetupWindow.h"

#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "gui/application/UController.h"
#include "gui/drawing/UScheme.h"
#include "gui/windows/UDesktop.h"
#include "remote/PRemote.h"
#include "remote/PUniRemote.h"
#include "remote/PUniRemoteStatusWindow.h"

#include <cstdio>

TARVEX_DEFINE_CLASS(PUniRemoteSetupWindow, GEditor, 0)

UTranslationRecord PUniRemoteSetupWindow::titleFormat { "%s Setup" };

PUniRemoteSetupWindow::PUniRemoteSetupWindow(PUniRemote* remote)
    : GEditor(URect(placement.x, placement.y, placement.x + initialSize, placement.y + initialSize), windowStyle),
      remote(remote) {
    char title[256];
    std::snprintf(title, sizeof title, getTranslatedString(&titleFormat), remote->getNameText().getChars());
    setTitle(title);
    CmObject* panel = remote->openWindow(PRemote::setupPanelKind);
    content = panel && panel->isKindOf("UView") ? static_cast<UView*>(panel) : nullptr;
    const UScheme* scheme = getScheme();
    const int margin = scheme ? scheme->getMetric(marginMetric) : fallbackMargin;
    if (content) {
        const URect frame = content->getFrame();
        content->setFrame(URect(margin, margin, margin + frame.getWidth(), margin + frame.getHeight()), false);
        addSubview(content);
        setSize(UPoint(frame.getWidth() + 2 * margin, frame.getHeight() + 2 * margin));
    }
    open = this;
}

PUniRemoteSetupWindow::~PUniRemoteSetupWindow() {
    if (open == this) open = nullptr;
    if (PUniRemoteStatusWindow* status = remote ? remote->getStatusWindow() : nullptr) status->setupClosed();
}

void PUniRemoteSetupWindow::frameMoved() {
    GEditor::frameMoved();
    if (!isVisible()) return;
    UPoint corner(0, 0);
    placement = localToScreen(corner);
}

PUniRemoteSetupWindow* PUniRemoteSetupWindow::openFor(PUniRemote* remote) {
    if (open) {
        open->select();
        return open;
    }
    auto* window = new PUniRemoteSetupWindow(remote);
    window->show();
    if (UDesktop* desktop = UDesktop::get()) desktop->addOwnedWindow(window);
    if (UController* controller = UController::get()) controller->activateWindow(window);
    return window;
}

void PUniRemoteSetupWindow::closeOpen() {
    if (open) open->close();
}

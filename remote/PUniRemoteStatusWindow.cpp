#include "remote/PUniRemoteStatusWindow.h"

#include "collect/FClass.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/drawing/UScheme.h"
#include "remote/PUniBankValue.h"
#include "remote/PUniRemote.h"
#include "remote/PUniRemoteSetupWindow.h"

TARVEX_DEFINE_CLASS(PUniRemoteStatusWindow, UPanel, 0)

PUniRemoteStatusWindow::PUniRemoteStatusWindow(PUniRemote* remote)
    : UPanel(URect(placement.x, placement.y, placement.x + initialWidth, placement.y + initialHeight), panelStyle,
             remote->getNameText().getChars()),
      remote(remote),
      setupSwitch(new UValue) {
    setupSwitch->setClient(this, 0);
    const UScheme* scheme = getScheme();
    const int margin = scheme ? scheme->getMetric(marginMetric) : fallbackMargin;
    const int line = scheme ? scheme->getMetric(lineMetric) : fallbackLine;
    bankMenu = new UOptionMenu(URect(margin, margin, margin + menuWidth, margin + line), 0, remote->getBankValue(),
                               nullptr, 0);
    addSubview(bankMenu);
    setSize(UPoint(menuWidth + 2 * margin, line + 2 * margin));
}

PUniRemoteStatusWindow::~PUniRemoteStatusWindow() {
    setupSwitch->setClient(nullptr, 0);
    if (remote) remote->forgetStatusWindow(this);
}

void PUniRemoteStatusWindow::update(CmObject* sender, FChangeMessage message) {
    if (sender != setupSwitch.get() || message != UValue::valueChanged) {
        UPanel::update(sender, message);
        return;
    }
    if (setupSwitch->getValue() != 0) {
        if (remote) PUniRemoteSetupWindow::openFor(remote);
    } else {
        PUniRemoteSetupWindow::closeOpen();
    }
}

void PUniRemoteStatusWindow::frameMoved() {
    UPanel::frameMoved();
    if (!isVisible()) return;
    UPoint corner(0, 0);
    placement = localToScreen(corner);
}

void PUniRemoteStatusWindow::setupClosed() {
    setupSwitch->setClient(nullptr, 0);
    setupSwitch->setValue(0);
    setupSwitch->setClient(this, 0);
}

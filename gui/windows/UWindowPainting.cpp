#include "gui/windows/UWindow.h"

#include "gui/application/UController.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UScreen.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/WindowSystemAccess.h"
#include "platform/win/WindowSystem.h"

// ---- Painting --------------------------------------------------------------------------

bool UWindow::invalidateRect(const URect& rect) {
    if (!nativeHandle || !windowSystem()) return false;
    const win::Rect area = rect.toRECT();
    return windowSystem()->invalidateRect(nativeHandle, &area, true);
}

bool UWindow::validateRect(const URect& rect) {
    if (!nativeHandle || !windowSystem()) return false;
    const win::Rect area = rect.toRECT();
    return windowSystem()->validateRect(nativeHandle, &area);
}

bool UWindow::drawContent(const URect&) {
    return static_cast<bool>(nativeHandle);
}

UDrawDevice* UWindow::getDrawDevice() {
    if (UDrawDevice* cached = getCachedDrawDevice()) {
        cached->retain();
        return cached;
    }
    if (!nativeHandle) return nullptr;
    return new UScreen(this, nullptr);
}

void UWindow::beginPaint(URect& out) {
    paintPass.begin(this, nativeHandle, out);
}

void UWindow::endPaint() {
    paintPass.end(nativeHandle);
}

void UWindow::drawWindow(const URect& rect) {
    state |= Drawn;
    drawContent(rect);
    drawSubviews(rect);
}

// The device drawing at other times is set aside for the pass; what it had
// drawn is covered by the pass.
void UWindow::paint(bool) {
    if (!isVisible()) return;
    UController* controller = UController::get();
    UDesktop* desktop = UDesktop::get();
    if (!(state & Drawn) && !(style & WindowNoAutoActivate) && desktop && desktop->getFrontDocumentWindow() == this) {
        if (!focusView) focusView = findFirstFocusable();
        if (controller) controller->activateWindow(this);
    }
    if (state & DrawingDeferred) return;
    UDrawDevice* setAside = getCachedDrawDevice();
    setCachedDrawDevice(nullptr);
    URect area;
    beginPaint(area);
    if (!area.isEmpty() && paintPass.getDevice()) {
        paintPass.getDevice()->setClipRect(area);
        if (!(style & WindowNoErase)) {
            // What views paint whole is left to them: a large window would otherwise be filled twice.
            std::vector<URect> painted;
            collectWholePainters(painted);
            UDrawPort port(this);
            for (const URect& part : area.outside(painted)) port.eraseRect(part);
        }
        drawWindow(area);
    }
    endPaint();
    setCachedDrawDevice(setAside);
    if (setAside && setAside->isKindOf("UScreen")) static_cast<UScreen*>(setAside)->resetDrawnArea();
}

#include "gui/drawing/UScreen.h"

#include "collect/FClass.h"
#include "gui/application/UController.h"
#include "gui/views/UView.h"
#include "gui/windows/UWindow.h"
#include "platform/draw/DrawContext.h"
#include "platform/draw/DrawRegion.h"
#include "platform/draw/DrawSurface.h"
#include "platform/win/DrawTarget.h"
#include "platform/win/WindowSystem.h"

TARVEX_DEFINE_CLASS(UScreen, UPhysicalDrawDevice, 0)

UScreen::UScreen(UView* view, const win::DrawTarget* target) : view(view) {
    if (!view) return;
    if (const UWindow* owner = view->getWindow()) window = owner->getHandle();
    view->setCachedDrawDevice(this);
    win::WindowSystem* system = win::WindowSystem::get();
    if (target) {
        takeTarget(*target);
        return;
    }
    win::DrawTarget own;
    if (system && window && system->getDrawTarget(window, own)) {
        ownsDC = true;
        takeTarget(own);
    }
}

UScreen::~UScreen() {
    dropTarget();
    win::WindowSystem* system = win::WindowSystem::get();
    if (ownsDC && system && system->isWindow(window) && !drawnArea.isEmpty()) {
        system->present(window, drawnArea.toRECT());
    }
    if (view && view->getCachedDrawDevice() == this) view->setCachedDrawDevice(nullptr);
}

// The device draws in client coordinates; the target's clip keeps it off
// the windows that cover this one.
void UScreen::takeTarget(const win::DrawTarget& target) {
    dropTarget();
    if (!target.surface.isValid()) return;
    targetPixels = target.surface.pixels;
    targetWidth = target.surface.width;
    targetHeight = target.surface.height;
    surface =
        DrawSurface::wrap(target.surface.pixels, target.surface.width, target.surface.height, target.surface.stride);
    if (!surface) return;
    context = std::make_unique<DrawContext>(surface.get());
    context->setOrigin(target.origin.x, target.origin.y);
    DrawRegion visible = target.clip;
    visible.translate(target.origin.x, target.origin.y);
    context->setSystemClip(&visible);
    setHDC(context.get());
}

void UScreen::dropTarget() {
    restoreObjects();
    setHDC(nullptr);
    context.reset();
    surface.reset();
    targetPixels = nullptr;
}

void UScreen::forgetView() {
    dropTarget();
    view = nullptr;
    ownsDC = false;
}

bool UScreen::followOwnTarget() {
    win::WindowSystem* system = win::WindowSystem::get();
    const win::SurfaceBuffer now = system ? system->getSurfaceBuffer(window) : win::SurfaceBuffer {};
    if (!now.isValid()) {
        dropTarget();
        return false;
    }
    if (now.pixels != targetPixels || now.width != targetWidth || now.height != targetHeight) {
        win::DrawTarget fresh;
        if (system->getDrawTarget(window, fresh)) takeTarget(fresh);
    }
    return static_cast<bool>(context);
}

bool UScreen::applyClip() {
    if (!followTarget()) return false;
    if (!UPhysicalDrawDevice::applyClip()) return false;
    // Every drawing call comes here, mostly through the clip the area took in last.
    const std::uint64_t selections = getClipSelections();
    if (selections == clipInDrawnArea) return true;
    URect clip;
    getClipRect(&clip);
    if (!drawnArea.containsRect(clip)) drawnArea.unionWith(clip);
    clipInDrawnArea = selections;
    return true;
}

void UScreen::dropFocusMarkIn(const URect& rect) {
    UController* controller = UController::get();
    UView* focus = controller ? controller->getFocusView() : nullptr;
    UWindow* owner = view ? view->getWindow() : nullptr;
    if (!focus || !owner || focus->getWindow() != owner) return;
    URect focusRect(focus->getWidth(), focus->getHeight());
    UPoint offset;
    focus->getWindowOffset(offset);
    focusRect.offsetByPoint(offset);
    URect scrolled = rect;
    if (view != owner) {
        UPoint viewOffset;
        view->getWindowOffset(viewOffset);
        scrolled.offsetByPoint(viewOffset);
    }
    if (!focusRect.intersects(scrolled)) return;
    focus->focusLost();
    controller->forgetFocus(focus);
}

void UScreen::scrollRect(const URect& rect, const UPoint& delta) {
    UWindow* owner = view ? view->getWindow() : nullptr;
    if (owner) {
        dropFocusMarkIn(rect);
        owner->paint(false);
    }
    DrawRegion uncovered;
    scrollPixels(rect, delta, &uncovered);
    win::WindowSystem* system = win::WindowSystem::get();
    if (owner && system && owner->getHandle()) {
        system->invalidateRgn(owner->getHandle(), uncovered, false);
        owner->paint(false);
        // The paint pass shows only the uncovered strip and forgets what
        // this device drew, so the moved pixels are shown here.
        URect moved(rect);
        URect clip;
        getClipRect(&clip);
        if (moved.intersect(clip) && !moved.isEmpty()) system->present(owner->getHandle(), moved.toRECT());
    }
}

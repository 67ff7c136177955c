#include "gui/controls/UFrameControl.h"

#include "collect/FClass.h"
#include "gui/values/UValue.h"
#include "gui/windows/UWindow.h"
#include "platform/win/DrawTarget.h"
#include "platform/win/NonClientPainter.h"
#include "platform/win/TargetPainter.h"
#include "platform/win/WindowSystem.h"

TARVEX_DEFINE_CLASS(UFrameControl, USwitch, 0)

UFrameControl::UFrameControl(const URect& frame, std::int32_t kind) : USwitch(frame, nullptr, nullptr, 0), kind(kind) {
    if (UValue* own = getValueObject()) own->setTag(kind);
}

void UFrameControl::setKind(std::int32_t newKind) {
    kind = newKind;
    if (UValue* own = getValueObject()) own->setTag(newKind);
    if (isVisible()) invalidateFrame();
}

bool UFrameControl::paintWithSystemPainter(UView* view,
                                           const std::function<void(win::TargetPainter&, const win::Rect&)>& drawing) {
    UWindow* window = view->getWindow();
    win::WindowSystem* system = win::WindowSystem::get();
    if (window == nullptr || system == nullptr || !window->getHandle()) return false;
    win::DrawTarget target;
    if (!system->getDrawTarget(window->getHandle(), target)) return false;
    UPoint origin { 0, 0 };
    view->frameLocalToWindow(origin);
    const win::Rect bounds { 0, 0, view->getFrame().getWidth(), view->getFrame().getHeight() };
    // The view's corner becomes the painter's origin, and it paints nothing outside the view.
    target.origin.x += origin.x;
    target.origin.y += origin.y;
    target.clip.translate(-origin.x, -origin.y);
    target.clip.intersectRect(bounds);
    {
        win::TargetPainter painter(target);
        if (!painter.isValid()) return false;
        drawing(painter, bounds);
    }
    system->present(window->getHandle(),
                    win::Rect { origin.x, origin.y, origin.x + bounds.right, origin.y + bounds.bottom });
    return true;
}

bool UFrameControl::drawSubviews(const URect&) {
    win::NonClientPainter::Button glyph = win::NonClientPainter::Button::close;
    switch (kind) {
    case 2: glyph = win::NonClientPainter::Button::help; break;
    case 4: glyph = win::NonClientPainter::Button::maximize; break;
    case 8: glyph = win::NonClientPainter::Button::restore; break;
    case 16: glyph = win::NonClientPainter::Button::minimize; break;
    default: break;
    }
    const UValue* own = getValueObject();
    const bool enabled = own == nullptr || own->isEnabled();
    const bool pressed = isHilited();
    paintWithSystemPainter(this, [&](win::TargetPainter& painter, const win::Rect& bounds) {
        win::NonClientPainter::paintButton(painter, bounds, glyph, pressed, enabled);
    });
    return true;
}

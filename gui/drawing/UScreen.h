#pragma once

// The drawing device of a window on the screen: it draws into the window's
// client area, either for one paint pass (on the pass's target, which it does
// not own) or at any other time (on the window's own target, whose drawn part
// it shows when it goes). It is its window's cached device while it exists.

#include "gui/drawing/UPhysicalDrawDevice.h"
#include "platform/win/Handle.h"

#include <memory>

class DrawContext;
class DrawRegion;
class DrawSurface;
class UView;

namespace win {
struct DrawTarget;
}

class UScreen : public UPhysicalDrawDevice {
    TARVEX_CLASS(UScreen)

    // What the drawn area starts from: nothing drawn.
    static constexpr int noDrawnArea { 30000 };

    // Without a view: a device that draws nothing.
    UScreen() = default;
    // For the view's window, on the paint pass's target or, with null, on the window's own.
    UScreen(UView* view, const win::DrawTarget* target);
    ~UScreen() override;

    bool applyClip() override;
    // Each first makes sure the device still draws into its window's pixels.
    bool prepareText() override { return followTarget() && UPhysicalDrawDevice::prepareText(); }
    bool prepareFont() override { return followTarget() && UPhysicalDrawDevice::prepareFont(); }
    bool prepareFill() override { return followTarget() && UPhysicalDrawDevice::prepareFill(); }
    bool prepareLine() override { return followTarget() && UPhysicalDrawDevice::prepareLine(); }
    bool prepareErase() override { return followTarget() && UPhysicalDrawDevice::prepareErase(); }
    bool prepareBitmap() override { return followTarget() && UPhysicalDrawDevice::prepareBitmap(); }
    // Keeps the focus mark and the window's pending updates right around
    // moving the pixels, then has the uncovered part repainted at once.
    void scrollRect(const URect& rect, const UPoint& delta) override;

    UView* getView() const { return view; }
    // The view is going while the device is still held: it draws no more.
    void forgetView();
    // The bounds of what was drawn since the last reset, device coordinates.
    const URect& getDrawnArea() const { return drawnArea; }
    void resetDrawnArea() {
        drawnArea = URect(noDrawnArea, noDrawnArea, -noDrawnArea, -noDrawnArea);
        clipInDrawnArea = noClipInDrawnArea;
    }

private:
    void takeTarget(const win::DrawTarget& target);
    void dropTarget();
    // A device held outside a paint pass follows its window's pixels, which
    // move when the window's size changes and go with the window. Every
    // drawing call asks first, most of them in a paint pass.
    bool followTarget() { return ownsDC ? followOwnTarget() : static_cast<bool>(context); }
    bool followOwnTarget();
    void dropFocusMarkIn(const URect& rect);

    UView* view { nullptr };
    bool ownsDC { false };
    win::WindowHandle window;
    std::unique_ptr<DrawSurface> surface;
    std::unique_ptr<DrawContext> context;
    // The pixels the context draws into, as the window system gave them.
    std::uint32_t* targetPixels { nullptr };
    int targetWidth { 0 };
    int targetHeight { 0 };
    URect drawnArea { noDrawnArea, noDrawnArea, -noDrawnArea, -noDrawnArea };
    // The count of clip selections at which the drawn area last took in the clip. The area only
    // grows until it is reset, so it holds that clip while the count stays.
    static constexpr std::uint64_t noClipInDrawnArea { ~std::uint64_t { 0 } };
    std::uint64_t clipInDrawnArea { noClipInDrawnArea };
};

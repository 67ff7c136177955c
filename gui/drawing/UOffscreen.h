#pragma once

// A drawing device that lets a view draw into one shared off-screen bitmap
// and copy the result to the screen in one step, so complex views do not
// flicker; or a device that draws into a given bitmap. Off-screen drawing for
// views does not nest: while one view's device lives, a second is refused
// and that view draws to the screen directly.

#include "gui/drawing/UPhysicalDrawDevice.h"
#include "gui/geometry/URect.h"

#include <memory>

class UWindow;

class DrawContext;
class UBitmap;
class UView;

class UOffscreen : public UPhysicalDrawDevice {
    TARVEX_CLASS(UOffscreen)

    static constexpr const char* hookName { "UOffscreen" };

    UOffscreen() = default;
    // Covers rect, given in the view's client coordinates.
    UOffscreen(UView* view, const URect& rect);
    // Draws into the bitmap, which it retains.
    explicit UOffscreen(UBitmap* bitmap);
    UOffscreen(const UOffscreen&) = delete;
    UOffscreen& operator=(const UOffscreen&) = delete;
    ~UOffscreen() override;

    CmObject* clone() const override { return nullptr; }

    // False when off-screen drawing would nest, when there is no shared bitmap
    // or when the bounds do not fit into it; the view then draws to the screen.
    bool prepare();
    // Copies the bounds' area to the same place on the target; false without one.
    bool copyTo(UPhysicalDrawDevice* target);
    // Copies the bounds' area onto the window's screen device, within the bounds only;
    // false when the window draws to no physical device.
    bool copyToWindow(UWindow* window);
    const URect& getBounds() const { return bounds; }

    // The shared bitmap, as large as the screen area; made again when the display changes.
    static void createSharedBitmap();
    static void deleteSharedBitmap();
    static void resetSharedBitmap();
    static UBitmap* getSharedBitmap();
    static int getDevicesInUse();

private:
    URect bounds;
    UBitmap* bitmap { nullptr };
    UView* view { nullptr };
    // What the view drew with before this device took its place.
    UDrawDevice* replacedDevice { nullptr };
    std::unique_ptr<DrawContext> context;
};

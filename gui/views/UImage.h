#pragma once

// A decor view that shows one picture of a list, unscaled at its top-left
// corner, and can tell a receiver of the presses and releases on it.

#include "gui/views/UDecor.h"

#include <cstdint>
#include <vector>

class UBitmap;
class UResLoader;

class UImage : public UDecor {
    TARVEX_CLASS(UImage)

    static constexpr const char* mouseDownMessage { "MouseDown" };
    static constexpr const char* mouseUpMessage { "MouseUp" };
    static constexpr const char* whereAttribute { "Where" };
    static constexpr const char* viewAttribute { "View" };
    static constexpr std::int16_t copyMode { 4 };

    UImage() = default;
    // Retains the bitmap; a frame without width or height takes the bitmap's.
    UImage(const URect& frame, UBitmap* bitmap);
    // count resource bitmaps from first on.
    UImage(const URect& frame, int firstId, int count, UResLoader* loader);
    UImage& operator=(const UImage&) = delete;
    ~UImage() override;

    bool drawContent(const URect& updateRect) override;
    bool mouseDown(const UPoint& point) override;
    bool mouseUp(const UPoint& point) override;

    // Retained; shown when none is.
    void addBitmap(UBitmap* bitmap);
    void addResourceBitmap(int id, UResLoader* loader);
    // Invalidates only when another picture is shown.
    void selectBitmap(std::int16_t index);
    void setTransferMode(std::int16_t mode) { transferMode = mode; }
    // Not owned.
    void setMouseReceiver(CmObject* receiver) { mouseReceiver = receiver; }
    UBitmap* getShownBitmap() const { return shown; }
    int getBitmapCount() const { return static_cast<int>(bitmaps.size()); }

protected:
    // For subclasses' clones: the same pictures (retained) and the same one shown;
    // like any view copy it starts detached.
    UImage(const UImage& other);

private:
    // The list takes over one reference.
    void append(UBitmap* bitmap);
    void tellReceiver(const char* name, const UPoint& point);

    UBitmap* shown { nullptr };
    std::vector<UBitmap*> bitmaps;
    CmObject* mouseReceiver { nullptr };
    std::int16_t transferMode { copyMode };
};

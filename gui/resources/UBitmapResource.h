#pragma once

// A bitmap loaded from a module's resources by number on first use.

#include "gui/resources/UBitmap.h"
#include "gui/resources/UResourceRef.h"

class UResLoader;

class UBitmapResource : public UBitmap {
    TARVEX_CLASS(UBitmapResource)

    // Bitmap 0 of the default loader.
    UBitmapResource() : UBitmapResource(0, nullptr) { }
    // A null loader reads the program's own resources.
    UBitmapResource(int id, UResLoader* loader);

    DrawSurface* getHandle() override;
    int getId() const { return resource.getId(); }

private:
    UResourceRef resource;
    bool loadTried { false };
};

#pragma once

// A picture from the program's resources used as a texture: a resource
// bitmap under a class of its own, which type tests take for a plain bitmap.

#include "gui/resources/UBitmapResource.h"

class UTexture : public UBitmapResource {
    TARVEX_CLASS(UTexture)

    UTexture() : UTexture(0, nullptr) { }
    UTexture(int id, UResLoader* loader) : UBitmapResource(id, loader) { }

    // A kind of UTexture, UBitmap, FShared and CmObject, not of UBitmapResource.
    bool isKindOf(const char* name) const override;
};

#include "gui/resources/UTexture.h"

#include "collect/FClass.h"

#include <cstring>

TARVEX_DEFINE_CLASS(UTexture, UBitmapResource, 0)

bool UTexture::isKindOf(const char* name) const {
    if (name && std::strcmp(name, "UBitmapResource") == 0) return false;
    return UBitmapResource::isKindOf(name);
}

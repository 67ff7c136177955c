#include "gui/resources/UBitmapResource.h"

#include "collect/FClass.h"
#include "gui/resources/UResLoader.h"
#include "platform/draw/DrawImageDecoder.h"
#include "platform/draw/DrawSurface.h"

TARVEX_DEFINE_CLASS(UBitmapResource, UBitmap, 0)

UBitmapResource::UBitmapResource(int id, UResLoader* loader) : resource(UResLoader::kindBitmap, id, loader) {
}

DrawSurface* UBitmapResource::getHandle() {
    if (!hasPixels() && !loadTried) {
        loadTried = true;
        if (const UResModule::Entry* entry = resource.load()) adopt(DrawImageDecoder::decode(entry->data, entry->size));
    }
    return hasPixels() ? UBitmap::getHandle() : nullptr;
}

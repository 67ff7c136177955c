#include "gui/resources/UBitmapFile.h"

#include "collect/FClass.h"
#include "platform/draw/DrawImageDecoder.h"
#include "platform/draw/DrawSurface.h"

TARVEX_DEFINE_CLASS(UBitmapFile, UBitmap, 0)

// An unreadable or damaged file is tried once and leaves the bitmap empty.
DrawSurface* UBitmapFile::getHandle() {
    if (!hasPixels() && !loadTried) {
        loadTried = true;
        if (!path.isEmpty()) adopt(DrawImageDecoder::decodeFile(path.getChars()));
    }
    return hasPixels() ? UBitmap::getHandle() : nullptr;
}

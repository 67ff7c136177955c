#pragma once

// A bitmap loaded from a BMP or PNG file on first use.

#include "collect/CmText.h"
#include "gui/resources/UBitmap.h"

class UBitmapFile : public UBitmap {
    TARVEX_CLASS(UBitmapFile)

    UBitmapFile() = default;
    explicit UBitmapFile(const char* path) : path(path) { }

    DrawSurface* getHandle() override;
    const CmText& getPath() const { return path; }

private:
    CmText path;
    bool loadTried { false };
};

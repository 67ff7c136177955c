#pragma once

// Loads resources by number from one module; the default loader serves the
// program's own module once the window system has handed it over.

#include "collect/CmObject.h"
#include "gui/resources/UResModule.h"

class UResLoader : public CmObject {
    TARVEX_CLASS(UResLoader)

    static constexpr int kindBitmap { 1 };
    static constexpr int kindCursor { 2 };
    static constexpr int kindRawData { 3 };
    // A window class's icon: a PNG picture, found by its number.
    static constexpr int kindIcon { 4 };
    // Bitmap n is the module's bitmap resource bitmapBase + n.
    static constexpr int bitmapBase { 20000 };

    UResLoader() = default;
    explicit UResLoader(const UResModule* module) : module(module) { }

    CmObject* clone() const override;

    static UResLoader* getDefault();
    void setModule(const UResModule* newModule) { module = newModule; }
    const UResModule* getModule() const { return module; }
    // The bytes of a bitmap (its resource number from the id's low 16 bits),
    // a cursor, a raw data block or an icon; null without a module or when missing.
    const UResModule::Entry* load(int kind, int id) const;

private:
    const UResModule* module { nullptr };
};

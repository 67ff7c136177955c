#include "gui/resources/UResLoader.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(UResLoader, CmObject, 0)

CmObject* UResLoader::clone() const {
    return new UResLoader(*this);
}

UResLoader* UResLoader::getDefault() {
    static UResLoader loader;
    return &loader;
}

const UResModule::Entry* UResLoader::load(int kind, int id) const {
    if (!module) return nullptr;
    switch (kind) {
    case kindBitmap: return module->find(kind, bitmapBase + (id & 0xFFFF));
    case kindCursor:
    case kindRawData:
    case kindIcon: return module->find(kind, id);
    default: return nullptr;
    }
}

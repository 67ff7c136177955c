#include "tools/PEditToolLook.h"

#include "gui/resources/UBitmapResource.h"

bool PEditToolLook::load() {
    if (!icon) icon = new UBitmapResource(iconResource, nullptr);
    return true;
}

bool PEditToolLook::unload() {
    if (icon) icon->release();
    icon = nullptr;
    return true;
}

#pragma once

// The picture, cursor and translated name of one of the simple edit tools;
// the picture is loaded by the tool's start-up hook and released at shut-down.

#include "collect/UTranslationRecord.h"

class UBitmap;

struct PEditToolLook {
    PEditToolLook(int iconResource, int cursorResource, UTranslationRecord& name)
        : iconResource(iconResource), cursorResource(cursorResource), name(name) { }

    bool load();
    bool unload();
    const char* getName() { return getTranslatedString(&name); }

    const int iconResource;
    const int cursorResource;
    UTranslationRecord& name;
    UBitmap* icon { nullptr };
};

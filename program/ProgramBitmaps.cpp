#include "program/ProgramBitmaps.h"

#include "collect/FInitializer.h"
#include "collect/FTerminator.h"
#include "gui/resources/UBitmapResource.h"

#include <array>
#include <map>

namespace {

// The icons of the standard buttons; 19729 is loaded twice (Open Browser, Open Trackmixer).
constexpr std::array iconIds { 19731, 19712, 19729, 19713, 19734, 19733, 19732, 19710,
                               19724, 19719, 19721, 19725, 19717, 19716, 19708 };
constexpr int copiedIconId { 19729 };

// Freed at exit at the latest: a process that runs several programs (tests
// do) runs the shut-down hooks only once.
struct Slots {
    ~Slots() { ProgramBitmaps::release(); }

    UBitmap* standardFrame { nullptr };
    UBitmap* alternativeFrame { nullptr };
    UBitmap* toolFrame { nullptr };
    std::map<int, UBitmap*> icons;
    UBitmap* iconCopy { nullptr };
};

Slots& slots() {
    static Slots loaded;
    return loaded;
}

// Null when the resource holds no picture.
UBitmap* loadBitmap(int id) {
    auto* bitmap = new UBitmapResource(id, nullptr);
    if (bitmap->getHandle()) return bitmap;
    bitmap->release();
    return nullptr;
}

void releaseSlot(UBitmap*& slot) {
    if (slot) slot->release();
    slot = nullptr;
}

const FInitializer bitmapsHook(&ProgramBitmaps::load, ProgramBitmaps::hookName);
const FTerminator bitmapsEnd(&ProgramBitmaps::release, ProgramBitmaps::hookName);

}  // namespace

bool ProgramBitmaps::load() {
    Slots& loaded = slots();
    if (loaded.standardFrame) return true;
    loaded.standardFrame = loadBitmap(standardFrameId);
    loaded.alternativeFrame = loadBitmap(alternativeFrameId);
    loaded.toolFrame = loadBitmap(toolFrameId);
    for (const int id : iconIds) loaded.icons[id] = loadBitmap(id);
    loaded.iconCopy = loadBitmap(copiedIconId);
    return true;
}

bool ProgramBitmaps::release() {
    Slots& loaded = slots();
    if (!loaded.standardFrame) return true;
    releaseSlot(loaded.standardFrame);
    releaseSlot(loaded.alternativeFrame);
    releaseSlot(loaded.toolFrame);
    for (auto& [id, bitmap] : loaded.icons) releaseSlot(bitmap);
    loaded.icons.clear();
    releaseSlot(loaded.iconCopy);
    return true;
}

bool ProgramBitmaps::isLoaded() {
    return slots().standardFrame != nullptr;
}

UBitmap* ProgramBitmaps::getStandardFrame() {
    return slots().standardFrame;
}

UBitmap* ProgramBitmaps::getAlternativeFrame() {
    return slots().alternativeFrame;
}

UBitmap* ProgramBitmaps::getIcon(int resourceId) {
    const auto found = slots().icons.find(resourceId);
    return found == slots().icons.end() ? nullptr : found->second;
}

UBitmap* ProgramBitmaps::getIconCopy(int resourceId) {
    return resourceId == copiedIconId ? slots().iconCopy : nullptr;
}

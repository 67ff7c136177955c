#include "program/ProgramBitmaps.h"

#include "collect/FInitializer.h"
#include "collect/FTerminator.h"
#include "graphed/GTool.h"
#include "graphed/GToolButton.h"
#include "gui/resources/UBitmapResource.h"

#include <array>
#include <map>

namespace {

// The icons of the standard buttons; 19729 is loaded twice (Open Browser, Open Trackmixer).
constexpr std::array iconIds { 19731, 19712, 19729, 19713, 19734, 19733, 19732, 19710,
                               19724, 19719, 19721, 19725, 19717, 19716, 19708 };
constexpr int copiedIconId { 19729 };

struct ToolIcon {
    int id;
    GTool::Icon tool;
};
constexpr ToolIcon frameworkIcons[] { { ProgramBitmaps::selectToolIconId, GTool::Icon::select },
                                      { ProgramBitmaps::sizeToolIconId, GTool::Icon::size },
                                      { ProgramBitmaps::drawToolIconId, GTool::Icon::draw },
                                      { ProgramBitmaps::lineToolIconId, GTool::Icon::line } };

// Freed at exit at the latest: a process that runs several programs (tests
// do) runs the shut-down hooks only once.
struct Slots {
    ~Slots() { ProgramBitmaps::release(); }

    UBitmap* standardFrame { nullptr };
    UBitmap* alternativeFrame { nullptr };
    UBitmap* toolFrame { nullptr };
    std::map<int, UBitmap*> icons;
    UBitmap* iconCopy { nullptr };
    std::map<int, UBitmap*> toolIcons;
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

// The framework's tool buttons draw with the standard frame, option and
// multi-tool buttons with the tool frame, and its tools show our icons.
void handToFramework(const Slots& loaded) {
    GToolButton::setButtonFrame(loaded.standardFrame);
    GToolButton::setOptionFrame(loaded.toolFrame);
    for (const ToolIcon& icon : frameworkIcons) GTool::setIcon(icon.tool, loaded.toolIcons.at(icon.id));
}

// Only the pictures the framework still holds from us: a picture set there
// by someone else stays.
void takeFromFramework(const Slots& loaded) {
    if (GToolButton::getButtonFrame() == loaded.standardFrame) GToolButton::setButtonFrame(nullptr);
    if (GToolButton::getOptionFrame() == loaded.toolFrame) GToolButton::setOptionFrame(nullptr);
    for (const ToolIcon& icon : frameworkIcons) {
        const auto found = loaded.toolIcons.find(icon.id);
        if (found != loaded.toolIcons.end() && GTool::getStandardIcon(icon.tool) == found->second)
            GTool::setIcon(icon.tool, nullptr);
    }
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
    for (const ToolIcon& icon : frameworkIcons) loaded.toolIcons[icon.id] = loadBitmap(icon.id);
    handToFramework(loaded);
    return true;
}

bool ProgramBitmaps::release() {
    Slots& loaded = slots();
    if (!loaded.standardFrame) return true;
    takeFromFramework(loaded);
    releaseSlot(loaded.standardFrame);
    releaseSlot(loaded.alternativeFrame);
    releaseSlot(loaded.toolFrame);
    for (auto& [id, bitmap] : loaded.icons) releaseSlot(bitmap);
    loaded.icons.clear();
    releaseSlot(loaded.iconCopy);
    for (auto& [id, bitmap] : loaded.toolIcons) releaseSlot(bitmap);
    loaded.toolIcons.clear();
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

UBitmap* ProgramBitmaps::getToolFrame() {
    return slots().toolFrame;
}

UBitmap* ProgramBitmaps::getToolIcon(int resourceId) {
    const auto found = slots().toolIcons.find(resourceId);
    return found == slots().toolIcons.end() ? nullptr : found->second;
}

UBitmap* ProgramBitmaps::getIcon(int resourceId) {
    const auto found = slots().icons.find(resourceId);
    return found == slots().icons.end() ? nullptr : found->second;
}

UBitmap* ProgramBitmaps::getIconCopy(int resourceId) {
    return resourceId == copiedIconId ? slots().iconCopy : nullptr;
}

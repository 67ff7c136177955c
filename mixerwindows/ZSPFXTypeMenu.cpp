#include "mixerwindows/ZSPFXTypeMenu.h"

#include "collect/FClass.h"
#include "gui/menus/UMenu.h"
#include "gui/values/UValue.h"
#include "zspdll/ZspEffect.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/AFxPluginRecord.h"

#include <string>

TARVEX_DEFINE_CLASS(ZSPFXTypeMenu, ZSPMenuControl, 0)

ZSPFXTypeMenu::ZSPFXTypeMenu(const URect& frame, UValue* value, UBitmap* background, const UPoint& offset,
                             int newSlotKind, std::uint32_t alignment)
    : ZSPMenuControl(frame, value, background, offset, alignment), slotKind(newSlotKind) {
}

// The manager keeps each plug-in's effect record from its first instance: its port counts,
// flags and identifier stand for the information record; an instrument's flag for its category.
bool ZSPFXTypeMenu::collectPlugins(std::vector<ZSPPluginMenu::Entry>& entries, bool& preloadShells) {
    const AFxManager* manager = AFxManager::global();
    if (manager == nullptr) return false;
    preloadShells = manager->arePreloadedShells();
    ZSPPluginMenu::Entry entry;
    for (int index = 0; manager->getPluginInfo(index, entry.kind, entry.name, entry.folder); ++index) {
        const AFxPluginRecord* record = manager->findFound(index);
        entry.hasInfo = record != nullptr && record->hasEffectCopy;
        entry.enabled = record != nullptr && record->enabled;
        if (record != nullptr) {
            entry.maker = record->maker;
            entry.group = record->category;
        }
        if (entry.hasInfo) {
            entry.inputs = record->effectCopy.numInputs;
            entry.outputs = record->effectCopy.numOutputs;
            entry.flags = record->effectCopy.flags;
            entry.uniqueId = record->effectCopy.uniqueId;
            entry.category = (entry.flags & ZspFlagInstrument) ? ZSPPluginMenu::instrumentCategory : 0;
        }
        entries.push_back(entry);
        entry = ZSPPluginMenu::Entry();
    }
    return true;
}

bool ZSPFXTypeMenu::mouseDown(const UPoint&) {
    std::vector<ZSPPluginMenu::Entry> entries;
    bool preloadShells = false;
    if (!collectPlugins(entries, preloadShells)) return false;
    UValue* value = getValueObject();
    // A slot's value may have been made before the plug-ins were found: its range has to
    // reach every tag the menu can give, or the choice would be clamped to another plug-in.
    const int highestTag = static_cast<int>(entries.size());
    if (value->getMax() < highestTag) value->setMax(highestTag);
    UMenu* menu = ZSPPluginMenu::build(entries, slotKind, value->getValue(), preloadShells);
    std::int32_t tag = 0;
    const int chosen = popUp(menu, &tag);
    menu->release();
    if (chosen >= 0) value->userSetValue(tag);
    invalidate();
    return true;
}

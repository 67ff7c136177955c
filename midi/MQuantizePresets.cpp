#include "midi/MQuantizePresets.h"

#include "collect/FInitializer.h"
#include "midi/MGridQuantize.h"
#include "midi/PMidiSetup.h"
#include "program/PPresetList.h"
#include "program/PPresetPool.h"
#include "storage/FDefaultPool.h"

#include <memory>

namespace {

const FInitializer quantizePresetsStartUp(&MQuantizePresets::startUp, MQuantizePresets::startUpHookName);

constexpr std::int16_t coarsestSubdivision { 1 };
constexpr std::int16_t finestDefault { 5 };

std::vector<FSharedHolder<MMidiQuantize>>& defaults() {
    static std::vector<FSharedHolder<MMidiQuantize>> settings;
    return settings;
}

void buildDefaults() {
    std::vector<FSharedHolder<MMidiQuantize>>& settings = defaults();
    if (!settings.empty()) return;
    settings.emplace_back(new MGridQuantize(MGridQuantize::wholeNote, MGridQuantize::straight));
    for (const std::int16_t type : { MGridQuantize::straight, MGridQuantize::triplet, MGridQuantize::dotted })
        for (std::int16_t grid = coarsestSubdivision; grid <= finestDefault; ++grid)
            settings.emplace_back(new MGridQuantize(grid, type));
}

void restoreCallback() {
    MQuantizePresets::renameAutomatic();
}

}  // namespace

bool MQuantizePresets::startUp() {
    buildDefaults();
    if (FDefaultPool* pool = FDefaultPool::getGlobal()) pool->addRestoreCallback(&restoreCallback);
    return true;
}

const std::vector<FSharedHolder<MMidiQuantize>>& MQuantizePresets::getDefaults() {
    buildDefaults();
    return defaults();
}

PPresetList& MQuantizePresets::getQuantizePresets() {
    PPresetList& list = PPresetPool::get().getList(listName);
    if (list.getCount() > 0) return list;
    for (const FSharedHolder<MMidiQuantize>& setting : getDefaults()) {
        setting->retain();
        list.addPreset(std::make_unique<PPreset>(setting.get(), describe(setting.get()).getChars()));
    }
    return list;
}

MMidiQuantize* MQuantizePresets::settingOf(const PPreset& preset) {
    return static_cast<MMidiQuantize*>(preset.getData());
}

CmText MQuantizePresets::describe(const MMidiQuantize* setting) {
    CmText text;
    if (setting) setting->getDescription(text);
    return text;
}

void MQuantizePresets::renameAutomatic() {
    const PPresetList& list = getQuantizePresets();
    for (int index = 0; index < list.getCount(); ++index) {
        PPreset& preset = *list.getPresetAt(index);
        if (!settingOf(preset) || (preset.getFlags() & nameSet)) continue;
        const CmText description = describe(settingOf(preset));
        if (description.compare(preset.getName()) != 0) preset.setName(description.getChars());
    }
}

int MQuantizePresets::indexOf(const MMidiQuantize* quantize) {
    const PPresetList& list = getQuantizePresets();
    for (int index = 0; quantize && index < list.getCount(); ++index) {
        const MMidiQuantize* setting = settingOf(*list.getPresetAt(index));
        if (setting && setting->isEqual(quantize)) return index;
    }
    return -1;
}

void MQuantizePresets::select(int index) {
    const PPreset* preset = getQuantizePresets().getPresetAt(index);
    PMidiSetup* setup = PMidiSetup::getSetup();
    if (!setup || !preset || !settingOf(*preset)) return;
    auto* copy = static_cast<MMidiQuantize*>(settingOf(*preset)->clone());
    setup->setQuantize(copy);
    copy->release();
}

int MQuantizePresets::addPreset(const MMidiQuantize* setting) {
    if (!setting) return -1;
    PPresetList& list = getQuantizePresets();
    auto* copy = static_cast<MMidiQuantize*>(setting->clone());
    list.addPreset(std::make_unique<PPreset>(copy, describe(copy).getChars()));
    return list.getCount() - 1;
}

void MQuantizePresets::reset() {
    PPresetPool::get().getList(listName).clear();
}

#include "midi/MQuantizePresets.h"

#include "collect/FInitializer.h"
#include "midi/MGridQuantize.h"
#include "midi/PMidiSetup.h"
#include "storage/FDefaultPool.h"

namespace {

const FInitializer startUpHook(&MQuantizePresets::startUp, MQuantizePresets::startUpHookName);

constexpr std::int16_t coarsestSubdivision { 1 };
constexpr std::int16_t finestDefault { 5 };

std::vector<FSharedHolder<MMidiQuantize>>& defaults() {
    static std::vector<FSharedHolder<MMidiQuantize>> settings;
    return settings;
}

std::vector<MQuantizePresets::Preset>& presets() {
    static std::vector<MQuantizePresets::Preset> list;
    return list;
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

std::vector<MQuantizePresets::Preset>& MQuantizePresets::getQuantizePresets() {
    std::vector<Preset>& list = presets();
    if (!list.empty()) return list;
    for (const FSharedHolder<MMidiQuantize>& setting : getDefaults()) {
        setting->retain();
        list.push_back(Preset { describe(setting.get()), FSharedHolder<MMidiQuantize>(setting.get()), renameAllowed });
    }
    return list;
}

CmText MQuantizePresets::describe(const MMidiQuantize* setting) {
    CmText text;
    if (setting) setting->getDescription(text);
    return text;
}

void MQuantizePresets::renameAutomatic() {
    for (Preset& preset : getQuantizePresets()) {
        if (!preset.setting || (preset.flags & nameSet)) continue;
        const CmText description = describe(preset.setting.get());
        if (description.compare(preset.name) != 0) preset.name = description;
    }
}

int MQuantizePresets::indexOf(const MMidiQuantize* quantize) {
    const std::vector<Preset>& list = getQuantizePresets();
    for (std::size_t index = 0; quantize && index < list.size(); ++index)
        if (list[index].setting && list[index].setting->isEqual(quantize)) return static_cast<int>(index);
    return -1;
}

void MQuantizePresets::select(int index) {
    const std::vector<Preset>& list = getQuantizePresets();
    PMidiSetup* setup = PMidiSetup::getSetup();
    if (!setup || index < 0 || index >= static_cast<int>(list.size()) || !list[index].setting) return;
    auto* copy = static_cast<MMidiQuantize*>(list[index].setting->clone());
    setup->setQuantize(copy);
    copy->release();
}

int MQuantizePresets::addPreset(const MMidiQuantize* setting) {
    if (!setting) return -1;
    std::vector<Preset>& list = getQuantizePresets();
    auto* copy = static_cast<MMidiQuantize*>(setting->clone());
    list.push_back(Preset { describe(copy), FSharedHolder<MMidiQuantize>(copy), renameAllowed });
    return static_cast<int>(list.size()) - 1;
}

void MQuantizePresets::reset() {
    presets().clear();
}

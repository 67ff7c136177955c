#include "program/PPresetList.h"

#include "program/PPreset.h"

#include <algorithm>

PPresetList::PPresetList(const char* name) : name(name ? name : "") {
}

PPresetList::~PPresetList() = default;

PPreset* PPresetList::getPresetAt(int index) const {
    return index >= 0 && index < getCount() ? presets[static_cast<std::size_t>(index)].get() : nullptr;
}

PPreset* PPresetList::findPreset(const char* presetName) const {
    for (const std::unique_ptr<PPreset>& preset : presets)
        if (preset->getName() == (presetName ? presetName : "")) return preset.get();
    return nullptr;
}

void PPresetList::addPreset(std::unique_ptr<PPreset> preset) {
    if (preset) presets.push_back(std::move(preset));
}

bool PPresetList::removePreset(const PPreset* preset) {
    const auto found = std::find_if(presets.begin(), presets.end(),
                                    [preset](const std::unique_ptr<PPreset>& held) { return held.get() == preset; });
    return found != presets.end() && removePresetAt(static_cast<int>(found - presets.begin()));
}

bool PPresetList::removePresetAt(int index) {
    const PPreset* preset = getPresetAt(index);
    if (!preset || !preset->isUserPreset()) return false;
    presets.erase(presets.begin() + index);
    return true;
}

void PPresetList::clear() {
    presets.clear();
}

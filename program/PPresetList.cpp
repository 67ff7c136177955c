#include "program/PPresetList.h"

#include "collect/CmContainer.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "program/PPreset.h"
#include "program/PresetContainerForm.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(PPresetList, CmObject, 0)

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

void PPresetList::takePresets(PPresetList& other) {
    for (std::unique_ptr<PPreset>& preset : other.presets) presets.push_back(std::move(preset));
    other.presets.clear();
}

bool PPresetList::writeTo(FArchive* archive) const {
    if (!archive->writeText(name)) return false;
    const auto userCount = std::count_if(presets.begin(), presets.end(),
                                         [](const std::unique_ptr<PPreset>& held) { return held->isUserPreset(); });
    if (!PresetContainerForm::writeHead(archive, static_cast<std::int32_t>(userCount))) return false;
    for (const std::unique_ptr<PPreset>& preset : presets)
        if (preset->isUserPreset() && !archive->writeSharedObject(preset.get())) return false;
    return true;
}

bool PPresetList::readFrom(FArchive* archive) {
    std::int32_t count = 0;
    if (!archive->readText(name) || !PresetContainerForm::readHead(archive, count)) return false;
    for (std::int32_t index = 0; index < count; ++index) {
        // The archive checks the class before it makes anything.
        CmObject* read = archive->readSharedObject(PPreset::classRecord()->getName());
        if (!read) return false;
        presets.emplace_back(static_cast<PPreset*>(read));
    }
    return true;
}

#pragma once

// The presets of one kind under the kind's name, in the order they were added: the
// factory presets components register at start-up, then the user's.

#include "collect/CmObject.h"
#include "collect/CmText.h"

#include <memory>
#include <vector>

class PPreset;

class PPresetList : public CmObject {
    TARVEX_CLASS(PPresetList)

    PPresetList() = default;
    explicit PPresetList(const char* name);
    PPresetList(const PPresetList&) = delete;
    PPresetList& operator=(const PPresetList&) = delete;
    ~PPresetList() override;

    // Lists are the pool's; a list is not copied.
    CmObject* clone() const override { return nullptr; }
    // The name, then a container of the user presets only. Reading appends the stored
    // presets and makes nothing but presets.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    const CmText& getName() const { return name; }
    int getCount() const { return static_cast<int>(presets.size()); }
    // Null when out of range.
    PPreset* getPresetAt(int index) const;
    // The first preset of that name, or null.
    PPreset* findPreset(const char* presetName) const;
    // Appends; the list owns the preset.
    void addPreset(std::unique_ptr<PPreset> preset);
    // Only a user preset is removed (and deleted); a factory preset answers false.
    bool removePreset(const PPreset* preset);
    bool removePresetAt(int index);
    // Deletes every preset, factory ones too (the program's end, a test's reset).
    void clear();
    // Moves every preset of the other list behind this list's.
    void takePresets(PPresetList& other);

private:
    CmText name;
    std::vector<std::unique_ptr<PPreset>> presets;
};

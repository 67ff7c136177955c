#pragma once

// The program's presets: one list per kind of settings object, found by the kind's name
// (a class name such as "ZSPSpeakerArrangement", or "Quantize"). The defaults store saves
// the pool at exit as "Presets" and merges it back at start, behind the factory presets.

#include "collect/CmObject.h"

#include <memory>
#include <vector>

class PPresetList;

class PPresetPool : public CmObject {
    TARVEX_CLASS(PPresetPool)

    static constexpr const char* startUpHookName { "PPresetPool" };
    // The name the pool is saved under, and its place among the saved objects.
    static constexpr const char* autoSaverName { "Presets" };
    static constexpr int autoSaverIndex { 2 };

    PPresetPool();
    PPresetPool(const PPresetPool&) = delete;
    PPresetPool& operator=(const PPresetPool&) = delete;
    ~PPresetPool() override;

    // The program's one pool.
    static PPresetPool& get();
    // Registers the pool with the defaults store.
    static bool startUp();

    CmObject* clone() const override { return nullptr; }
    // The container of the lists. Reading merges: each stored list's presets go behind
    // those of the pool's list of that name; an archive error keeps what was merged.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    // The first list of that name; a new empty one is appended when there is none.
    PPresetList& getList(const char* name);
    int getListCount() const { return static_cast<int>(lists.size()); }
    PPresetList* getListAt(int index) const;

private:
    std::vector<std::unique_ptr<PPresetList>> lists;
};

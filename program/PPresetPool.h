#pragma once

// The program's presets: one list per kind of settings object, found by the kind's name
// (a class name such as "ZSPSpeakerArrangement", or "Quantize").

#include <memory>
#include <vector>

class PPresetList;

class PPresetPool {
public:
    PPresetPool();
    PPresetPool(const PPresetPool&) = delete;
    PPresetPool& operator=(const PPresetPool&) = delete;
    ~PPresetPool();

    // The program's one pool.
    static PPresetPool& get();

    // The first list of that name; a new empty one is appended when there is none.
    PPresetList& getList(const char* name);
    int getListCount() const { return static_cast<int>(lists.size()); }

private:
    std::vector<std::unique_ptr<PPresetList>> lists;
};

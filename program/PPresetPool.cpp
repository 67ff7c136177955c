#include "program/PPresetPool.h"

#include "collect/CmText.h"
#include "program/PPresetList.h"

PPresetPool::PPresetPool() = default;

PPresetPool::~PPresetPool() = default;

PPresetPool& PPresetPool::get() {
    static PPresetPool pool;
    return pool;
}

PPresetList& PPresetPool::getList(const char* name) {
    const char* wanted = name ? name : "";
    for (const std::unique_ptr<PPresetList>& list : lists)
        if (list->getName().compareChars(wanted) == 0) return *list;
    lists.push_back(std::make_unique<PPresetList>(wanted));
    return *lists.back();
}

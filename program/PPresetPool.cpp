#include "program/PPresetPool.h"

#include "collect/CmText.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "program/PPresetList.h"
#include "program/PresetContainerForm.h"
#include "storage/FDefaultPool.h"

TARVEX_DEFINE_CLASS(PPresetPool, CmObject, 0)

namespace {

const FInitializer presetPoolStartUp(&PPresetPool::startUp, PPresetPool::startUpHookName);

}  // namespace

PPresetPool::PPresetPool() = default;

PPresetPool::~PPresetPool() = default;

PPresetPool& PPresetPool::get() {
    static PPresetPool pool;
    return pool;
}

bool PPresetPool::startUp() {
    if (FDefaultPool* defaults = FDefaultPool::getGlobal())
        defaults->addAutoSaver(&get(), autoSaverIndex, true, autoSaverName);
    return true;
}

PPresetList& PPresetPool::getList(const char* name) {
    const char* wanted = name ? name : "";
    for (const std::unique_ptr<PPresetList>& list : lists)
        if (list->getName().compareChars(wanted) == 0) return *list;
    lists.push_back(std::make_unique<PPresetList>(wanted));
    return *lists.back();
}

PPresetList* PPresetPool::getListAt(int index) const {
    return index >= 0 && index < getListCount() ? lists[static_cast<std::size_t>(index)].get() : nullptr;
}

bool PPresetPool::writeTo(FArchive* archive) const {
    if (!PresetContainerForm::writeHead(archive, getListCount())) return false;
    for (const std::unique_ptr<PPresetList>& list : lists)
        if (!archive->writeSharedObject(list.get())) return false;
    return true;
}

bool PPresetPool::readFrom(FArchive* archive) {
    std::int32_t count = 0;
    if (!PresetContainerForm::readHead(archive, count)) return false;
    std::vector<std::unique_ptr<PPresetList>> stored;
    bool whole = true;
    for (std::int32_t index = 0; index < count && whole; ++index) {
        // The archive checks the class before it makes anything.
        CmObject* read = archive->readSharedObject(PPresetList::classRecord()->getName());
        if (read)
            stored.emplace_back(static_cast<PPresetList*>(read));
        else
            whole = false;
    }
    for (std::unique_ptr<PPresetList>& list : stored) getList(list->getName().getChars()).takePresets(*list);
    return whole && archive->getError() == 0;
}

// PPoolInformer: objects dropped from elsewhere (media of other pools, their folders) enter
// this pool as its own descriptors, prepared as an import is, never as the other pool's objects.

#include "collect/CmContainer.h"
#include "collect/CmIterator.h"
#include "collect/CmText.h"
#include "collect/FSharedHolder.h"
#include "graphed/GTree.h"
#include "graphed/GTreeEntry.h"
#include "media/ImportOptionsBatch.h"
#include "media/PMediaDescriptor.h"
#include "media/PPool.h"
#include "media/PPoolInformer.h"

#include <vector>

namespace {

// Media of more channels than this are split into mono clips on import.
constexpr int splitAboveChannels { 2 };

bool isAudioClip(const CmObject* object) {
    return object && object->isKindOf(PMediaDescriptor::audioClipClass);
}

int countAudioClipsBelow(const GTreeEntry* folder) {
    int count = 0;
    for (GTreeEntry* child = folder->getFirstChild(); child; child = child->getNextSibling())
        count += isAudioClip(child->getObject()) ? 1 : countAudioClipsBelow(child);
    return count;
}

}  // namespace

bool PPoolInformer::collectDroppedObjects(const CmContainer& source, CmContainer& destination) {
    std::vector<CmObject*> objects;
    for (auto walk = source.createIterator(); !walk->isDone(); walk->next()) objects.push_back(walk->current());
    std::vector<CmObject*> result;
    if (!importObjects(objects, result)) return false;
    for (CmObject* object : result) destination.add(object);
    return true;
}

bool PPoolInformer::canRemoveObject(CmObject* object, bool) {
    return canRemove(object);
}

bool PPoolInformer::importObjects(const std::vector<CmObject*>& objects, std::vector<CmObject*>& result) {
    std::vector<PMediaDescriptor*> media;
    std::vector<PMediaDescriptor*> multichannel;
    std::vector<GTreeEntry*> folders;
    int audioClips = 0;
    for (CmObject* dropped : objects) {
        // Another pool's viewer drags its selected entries: an entry of a medium stands for the medium.
        auto* entry = dynamic_cast<GTreeEntry*>(dropped);
        CmObject* object = entry && entry->getObject() ? entry->getObject() : dropped;
        if (auto* medium = dynamic_cast<PMediaDescriptor*>(object)) {
            if (!medium->fileExists(0)) continue;
            if (isAudioClip(medium) && PPool::channelCountOf(medium) > splitAboveChannels) {
                multichannel.push_back(medium);
                continue;
            }
            media.push_back(medium);
            audioClips += isAudioClip(medium) ? 1 : 0;
        } else if (auto* folder = dynamic_cast<GTreeEntry*>(object); folder && object->isClass("GTreeEntry")) {
            folders.push_back(folder);
            audioClips += countAudioClipsBelow(folder);
        }
    }
    if (!multichannel.empty()) {
        std::vector<GTreeEntry*> split;
        pool->splitMultichannelFiles(multichannel, nullptr, &split);
        result.insert(result.end(), split.begin(), split.end());
    }
    ImportOptionsBatch batch;
    if (!batch.begin(audioClips)) return false;
    for (PMediaDescriptor* medium : media) {
        PMediaDescriptor* prepared = pool->prepareImport(medium, false);
        if (!prepared) continue;
        // The tree takes over one reference of each object it is handed.
        if (prepared == medium) prepared->retain();
        if (pool->getTree()->findEntryForObject(prepared)) {
            prepared->release();
            continue;
        }
        result.push_back(prepared);
    }
    for (GTreeEntry* folder : folders) result.push_back(copyFolderIntoPool(folder, pool.get()));
    return true;
}

GTreeEntry* PPoolInformer::copyFolderIntoPool(GTreeEntry* folder, PPool* into) {
    GTree* tree = into->getTree();
    const CmText* title = folder->getOwnTitle();
    auto* copy = new GTreeEntry(tree, title ? title->getChars() : "", nullptr, nullptr);
    for (const std::uint16_t flag : { GTreeEntry::shownFlag, GTreeEntry::expandedFlag })
        copy->setFlag(flag, folder->hasFlag(flag));
    for (GTreeEntry* child = folder->getFirstChild(); child; child = child->getNextSibling()) {
        auto* medium = dynamic_cast<PMediaDescriptor*>(child->getObject());
        if (!child->getObject()) {
            GTreeEntry* inner = copyFolderIntoPool(child, into);
            if (!copy->adoptChild(tree, inner)) inner->release();
        } else if (medium) {
            PMediaDescriptor* prepared = into->prepareImport(medium, false);
            if (prepared && prepared != medium && !copy->addChild(tree, prepared->getNameText().getChars(), prepared))
                prepared->release();
        }
    }
    return copy;
}

#include "audiofile/AudioFileHandlerRegistry.h"

#include "collect/FGlobalInstance.h"
#include "collect/FPath.h"

#include <memory>

namespace {

struct Registry {
    std::vector<std::unique_ptr<AMetaHandler>> entries;
};

std::vector<std::unique_ptr<AMetaHandler>>& entries() {
    return FGlobalInstance<Registry>::get()->entries;
}

}  // namespace

bool registerAudioFileHandler(const FFileType* type, AMetaHandler::Factory factory, AMetaHandler::Probe probe,
                              std::uint32_t flags) {
    auto entry = std::make_unique<AMetaHandler>(type, factory, probe, flags);
    auto& list = entries();
    if (flags & AMetaHandler::insertFirst)
        list.insert(list.begin(), std::move(entry));
    else
        list.push_back(std::move(entry));
    return true;
}

bool audioFileHandlerAccepts(const AMetaHandler* entry, FPath* path) {
    if (entry == nullptr || path == nullptr) return false;
    if (entry->getFileType().matches(&path->getFileType())) return true;
    return entry->getProbe() != nullptr && entry->getProbe()(path);
}

bool canOpenAudioFile(FPath* path) {
    for (const auto& entry : entries())
        if (audioFileHandlerAccepts(entry.get(), path)) return true;
    return false;
}

bool collectAudioFileTypes(std::vector<const FFileType*>& list, std::uint32_t required, std::uint32_t excluded) {
    for (const auto& entry : entries()) {
        if ((entry->getFlags() & required) != required) continue;
        if ((entry->getFlags() & excluded) != 0) continue;
        list.push_back(&entry->getFileType());
    }
    return !list.empty();
}

int audioFileHandlerCount() {
    return static_cast<int>(entries().size());
}

const AMetaHandler* audioFileHandlerAt(int index) {
    if (index < 0 || index >= audioFileHandlerCount()) return nullptr;
    return entries()[static_cast<std::size_t>(index)].get();
}

const FFileType* audioFileHandlerTypeAt(int index) {
    const AMetaHandler* entry = audioFileHandlerAt(index);
    return entry ? &entry->getFileType() : nullptr;
}

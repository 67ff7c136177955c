#include "media/PAudioCDImporter.h"

#include "collect/FSharedHolder.h"
#include "engine/MRoot.h"
#include "media/PImportSource.h"
#include "media/PMediaDescriptor.h"
#include "media/PPool.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"

#include <algorithm>
#include <cstring>

namespace {

PAudioCDImporter* installed { nullptr };

// Whether the file plays at the rate of the pool's project (a pool without a project takes
// any). A track of another sample size plays right and is taken as it is, as recorded takes are.
bool atProjectRate(const PPool& pool, FNPath* path) {
    const MRoot* root = pool.getRoot();
    if (root == nullptr) return true;
    PImportSource source;
    if (!source.open(path)) return true;
    return !source.isCoded() && source.getSampleRate() == root->getSampleRate();
}

}  // namespace

PAudioCDImporter* PAudioCDImporter::current() {
    return installed;
}

PAudioCDImporter* PAudioCDImporter::install(PAudioCDImporter* importer) {
    PAudioCDImporter* old = installed;
    installed = importer;
    return old;
}

bool PAudioCDImporter::isOffered(const char* command) {
    return (installed && installed->isAvailable()) || !command || std::strcmp(command, commandName) != 0;
}

// The grabbed tracks are CD audio at 44.1 kHz and 16 bits: they go through the import as
// files of the audio folder that File > Import brings in do, so a project of another rate
// or size asks (or converts, as the import preference says) instead of playing them at its
// own rate. A track that entered the pool as it is stays the program's file; a grab that a
// conversion replaced, or that the user did not import after all, is deleted, as Cancel in
// the grab dialog deletes the grabs.
bool PAudioCDImporter::importInto(PPool* pool, std::vector<PMediaDescriptor*>* imported) {
    if (!installed || !installed->isAvailable() || !pool) return false;
    // A new reference, or null when the project has no folder.
    FSharedHolder<FNPath> folder(pool->getAudioDirectory());
    const std::vector<std::string> files = installed->grabInto(folder.get());
    if (files.empty()) return false;
    std::vector<FSharedHolder<FNPath>> holders;
    std::vector<FNPath*> paths;
    for (const std::string& file : files) {
        holders.emplace_back(new FNPath(file.c_str(), FNPath::fileKind));
        paths.push_back(holders.back().get());
    }
    // Tracks at the project's rate are added as they are, without a question; when one is
    // not, all take the import's road, and with it its question (rate and size).
    const bool asIs =
        std::all_of(paths.begin(), paths.end(), [pool](FNPath* path) { return atProjectRate(*pool, path); });
    std::vector<PMediaDescriptor*> entered;
    const bool any = pool->importFiles(paths, asIs, &entered);
    std::vector<bool> kept(paths.size(), false);
    for (PMediaDescriptor* medium : entered) {
        const FNPath* file = PMediaDescriptor::nativeFileOf(medium);
        for (std::size_t i = 0; i < paths.size(); ++i) {
            if (file == nullptr || !file->sameAs(paths[i])) continue;
            medium->setMediaFlag(PMediaDescriptor::createdFileFlag, true);
            kept[i] = true;
        }
        if (imported) imported->push_back(medium);
    }
    FNFileSystem native;
    for (std::size_t i = 0; i < paths.size(); ++i)
        if (!kept[i]) native.deleteFile(paths[i]);
    return any;
}

#include "media/PAudioCDImporter.h"

#include "collect/FSharedHolder.h"
#include "media/PPool.h"
#include "storage/FNPath.h"

#include <cstring>

namespace {

PAudioCDImporter* installed { nullptr };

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
    return pool->importFiles(paths, true, imported);
}

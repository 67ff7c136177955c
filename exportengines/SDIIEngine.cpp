#include "exportengines/SDIIEngine.h"

#include "audiofile/AudioFile.h"
#include "audiofile/SDIIFileHandler.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "storage/FNPath.h"

TARVEX_DEFINE_CLASS(SDIIEngine, CommonEngine, 0)

namespace {

// The engine is made by name where it is wanted; it is not offered in the export list.
bool registerSdiiEngine() {
    return true;
}

const FInitializer sdiiEngineHook(&registerSdiiEngine, SDIIEngine::hookName);

}  // namespace

SDIIEngine::SDIIEngine() {
    littleEndian = false;
    floatAllowed = false;
    CoderEngine::loadSettings(defaultsSection);
}

// The replacements stay with the original: only it cleans up after them.
SDIIEngine::SDIIEngine(const SDIIEngine& other) : CommonEngine(other) {
}

// The base discards the replacements themselves.
SDIIEngine::~SDIIEngine() {
    for (const auto& path : replacementPaths) SDIIFileHandler::removeResourceFork(path.get());
}

void SDIIEngine::loadSettings(const char* section) {
    CoderEngine::loadSettings(section != nullptr ? section : defaultsSection);
}

void SDIIEngine::storeSettings(const char* section) {
    CoderEngine::storeSettings(section != nullptr ? section : defaultsSection);
}

const FFileType* SDIIEngine::getFileType() const {
    return SDIIFileHandler::sdiiFileType(SDIIFileHandler::sdiiKind);
}

bool SDIIEngine::openOutput(FNPath* path) {
    if (!CommonEngine::openOutput(path)) return false;
    for (int i = 0; i < getOutputFileCount(); ++i) {
        FNPath* written = getOutputFile(i)->getPath();
        if (!isSplit() && !written->sameAs(path)) replacementPaths.emplace_back(new FNPath(*written));
    }
    return true;
}

bool SDIIEngine::commitOutput() {
    std::vector<FSharedHolder<FNPath>> before;
    for (int i = 0; i < getOutputFileCount(); ++i) before.emplace_back(new FNPath(*getOutputFile(i)->getPath()));
    bool committed = CommonEngine::commitOutput();
    for (int i = 0; i < getOutputFileCount(); ++i) {
        AudioFile* file = getOutputFile(i);
        if (file->getPath()->sameAs(before[static_cast<std::size_t>(i)].get())) continue;
        committed = SDIIFileHandler::writeResourceFork(file) && committed;
    }
    // The forks written under the replacements' names go with them, committed or not.
    for (const auto& path : replacementPaths) SDIIFileHandler::removeResourceFork(path.get());
    replacementPaths.clear();
    return committed;
}

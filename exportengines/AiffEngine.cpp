#include "exportengines/AiffEngine.h"

#include "audiofile/AIFFFileHandler.h"
#include "audiofile/AudioFile.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "program/PComponentRegistry.h"

TARVEX_DEFINE_CLASS(AiffEngine, CommonEngine, 0)

namespace {

constexpr int floatBytes { 4 };

CmObject* createAiffEngine(CmObject*) {
    return new AiffEngine;
}

bool registerAiffEngine() {
    if (PComponentRegistry* registry = PComponentRegistry::get())
        registry->registerComponent(PComponentRegistry::exportEngines, AiffEngine::hookName, 0x7fffffff,
                                    &createAiffEngine);
    return true;
}

// Offered after the Broadcast Wave engine, which stays the first choice of the export dialog.
const FInitializer aiffEngineHook(&registerAiffEngine, AiffEngine::hookName, "WaveBroadcastEngine");

}  // namespace

AiffEngine::AiffEngine() {
    littleEndian = false;
    floatAllowed = true;
    CoderEngine::loadSettings(defaultsSection);
}

void AiffEngine::loadSettings(const char* section) {
    CoderEngine::loadSettings(section != nullptr ? section : defaultsSection);
}

void AiffEngine::storeSettings(const char* section) {
    CoderEngine::storeSettings(section != nullptr ? section : defaultsSection);
}

const FFileType* AiffEngine::getFileType() const {
    return AIFFFileHandler::aiffFileType(AIFFFileHandler::aiffKind);
}

bool AiffEngine::prepareFile(AudioFile* file) {
    if (file == nullptr) return false;
    file->setSampleType(sampleSize == floatBytes ? AudioStream::floatSamples : AudioStream::signedSamples);
    return true;
}

#include "exportengines/WaveBroadcastEngine.h"

#include "audiofile/AudioAttribute.h"
#include "audiofile/AudioFile.h"
#include "audiofile/BroadcastAttributes.h"
#include "audiofile/WaveFileHandler.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "gui/controls/UTextEdit.h"
#include "program/PComponentRegistry.h"
#include "transport/TTimeValue.h"

#include <cstdio>
#include <ctime>

TARVEX_DEFINE_CLASS(WaveBroadcastEngine, WaveEngine, 0)

namespace {

CmObject* createWaveBroadcastEngine(CmObject*) {
    return new WaveBroadcastEngine;
}

bool registerWaveBroadcastEngine() {
    if (PComponentRegistry* registry = PComponentRegistry::get())
        registry->registerComponent(PComponentRegistry::exportEngines, WaveBroadcastEngine::hookName, 0x7fffffff,
                                    &createWaveBroadcastEngine);
    return true;
}

const FInitializer broadcastEngineHook(&registerWaveBroadcastEngine, WaveBroadcastEngine::hookName);

}  // namespace

WaveBroadcastEngine::WaveBroadcastEngine() : WaveEngine(defaultsSection) {
    loadSettings(nullptr);
    stampNow();
}

void WaveBroadcastEngine::stampNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char text[16] {};
    std::snprintf(text, sizeof text, dateFormat, local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    originationDate = text;
    std::snprintf(text, sizeof text, timeFormat, local.tm_hour, local.tm_min, local.tm_sec);
    originationTime = text;
}

void WaveBroadcastEngine::loadSettings(const char* section) {
    CoderEngine::loadSettings(section != nullptr ? section : defaultsSection);
    FSharedHolder<BroadcastAttributes> defaults(new BroadcastAttributes);
    description = defaults->getDescription();
    originator = defaults->getOriginator();
    originatorReference = defaults->getOriginatorReference();
}

void WaveBroadcastEngine::storeSettings(const char* section) {
    CoderEngine::storeSettings(section != nullptr ? section : defaultsSection);
}

const FFileType* WaveBroadcastEngine::getFileType() const {
    return WaveFileHandler::broadcastWaveFileType();
}

void WaveBroadcastEngine::takeTimecode(double seconds) {
    if (seconds >= secondsPerDay) seconds -= secondsPerDay;
    timeReference = seconds;
}

bool WaveBroadcastEngine::prepareFile(AudioFile* file) {
    if (!WaveEngine::prepareFile(file)) return false;
    auto* broadcast =
        new BroadcastAttributes(description.getChars(), originator.getChars(), originatorReference.getChars());
    int year = 0, month = 0, day = 0, hours = 0, minutes = 0, seconds = 0;
    if (std::sscanf(originationDate.getChars(), "%d-%d-%d", &year, &month, &day) == 3)
        broadcast->setOriginationDate(year, month, day);
    if (std::sscanf(originationTime.getChars(), "%d:%d:%d", &hours, &minutes, &seconds) == 3)
        broadcast->setOriginationTime(hours, minutes, seconds);
    broadcast->setOriginSeconds(timeReference);
    file->setObjectAttribute(AudioAttribute::broadcastName, broadcast);
    return true;
}

#include "media/PConvertOptions.h"

#include "audiofile/AMetaHandler.h"
#include "audiofile/AudioFileHandlerRegistry.h"
#include "audiofile/WaveFileHandler.h"
#include "storage/FDefaultPool.h"

PConvertOptions::PConvertOptions() {
    FDefaultPool* settings = FDefaultPool::getGlobal();
    if (settings == nullptr) return;
    std::int32_t value = 0;
    double rate = 0.0;
    if (settings->readInt(section, fileFormatKey, value)) fileFormat = value;
    if (settings->readDouble(section, sampleRateKey, rate)) sampleRate = rate;
    if (settings->readInt(section, sampleWidthKey, value)) sampleWidth = value;
    if (settings->readInt(section, channelsKey, value)) channels = value;
    if (settings->readInt(section, replaceOptionKey, value)) replaceOption = value;
}

const std::vector<const FFileType*>& PConvertOptions::getFileTypes() {
    static std::vector<const FFileType*> types;
    if (types.empty() && collectAudioFileTypes(types, AMetaHandler::canWrite, AMetaHandler::notConversionTarget))
        types.push_back(WaveFileHandler::broadcastWaveFileType());
    return types;
}

void PConvertOptions::store() const {
    FDefaultPool* settings = FDefaultPool::getGlobal();
    if (settings == nullptr) return;
    settings->setInt(section, frameFormatKey, unchosen);
    settings->setInt(section, channelsKey, channels);
    settings->setDouble(section, sampleRateKey, sampleRate);
    settings->setInt(section, sampleWidthKey, sampleWidth);
    settings->setInt(section, fileFormatKey, fileFormat);
    settings->setInt(section, replaceOptionKey, replaceOption);
}

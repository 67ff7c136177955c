#include "exportengines/CoderEngine.h"

#include "exportengines/POptionDialog.h"

#include "collect/CmString.h"
#include "collect/CmText.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FStream.h"
#include "collect/UTranslationRecord.h"
#include "gui/controls/UControl.h"
#include "gui/values/UValue.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"
#include "storage/FNPath.h"

#include <cstdio>
#include <cstring>

TARVEX_DEFINE_CLASS(CoderEngine, FShared, 0)

UTranslationRecord CoderEngine::monoWord { "Mono" };
UTranslationRecord CoderEngine::stereoWord { "Stereo" };
UTranslationRecord CoderEngine::channelsWord { "%d channels" };
UTranslationRecord CoderEngine::splitWord { "Channel Split" };
UTranslationRecord CoderEngine::interleavedWord { "Interleaved" };
UTranslationRecord CoderEngine::formatLine { "%.3f kHz / %d bits / %s %s" };

CoderEngine::CoderEngine(const CoderEngine& other)
    : FShared(other),
      split(other.split),
      littleEndian(other.littleEndian),
      unsignedEightBit(other.unsignedEightBit),
      includeAutomation(other.includeAutomation),
      includeEffects(other.includeEffects),
      includeMasterEffects(other.includeMasterEffects),
      importToPool(other.importToPool),
      importToTrack(other.importToTrack),
      cancelled(other.cancelled),
      maxChannels(other.maxChannels),
      channelCount(other.channelCount),
      sampleRate(other.sampleRate),
      sampleSize(other.sampleSize),
      compressionRatio(other.compressionRatio),
      rateStored(other.rateStored),
      channelsStored(other.channelsStored),
      sampleSizeStored(other.sampleSizeStored),
      bytesWritten(other.bytesWritten) {
    for (const auto& path : other.outputPaths) addOutputPath(path.get());
}

CoderEngine::CoderEngine() = default;

CoderEngine::~CoderEngine() = default;

void CoderEngine::addOutputPath(FNPath* path) {
    if (path == nullptr) return;
    path->retain();
    outputPaths.emplace_back(path);
}

void CoderEngine::clearOutputPaths() {
    outputPaths.clear();
}

FNPath* CoderEngine::getOutputPath(int index) const {
    return index >= 0 && index < getOutputPathCount() ? outputPaths[index].get() : nullptr;
}

void CoderEngine::update(CmObject* sender, FChangeMessage) {
    const auto* value = dynamic_cast<UValue*>(sender);
    if (value == nullptr) return;
    const std::int32_t tag = value->getTag();
    if (tag >= automationTag && tag <= trackTag) setOption(tag, value->getValue() != 0);
}

// Importing onto a track imports into the pool first: the two switches stay coupled.
void CoderEngine::setOption(std::int32_t tag, bool on) {
    switch (tag) {
    case automationTag: includeAutomation = on; break;
    case effectsTag: includeEffects = on; break;
    case masterEffectsTag: includeMasterEffects = on; break;
    case poolTag:
        importToPool = on;
        if (on) break;
        importToTrack = false;
        if (trackBox) trackBox->setValue(0);
        break;
    case trackTag:
        importToTrack = on;
        if (!on) break;
        importToPool = true;
        if (poolBox) poolBox->setValue(1);
        break;
    default: break;
    }
}

int CoderEngine::handleMessage(FMessage* message) {
    if (message == nullptr || !message->isNamed(fileSelectorMessage)) return 0;
    const auto* type = dynamic_cast<CmString*>(message->getObjectAttribute(typeAttribute));
    if (type == nullptr) return 0;
    const char* event = type->getChars();
    const bool handled = std::strcmp(event, newFileTypeEvent) == 0 || std::strcmp(event, okClickedEvent) == 0 ||
                         std::strcmp(event, cancelClickedEvent) == 0;
    if (handled && optionDialog != nullptr) optionDialog->close();
    return handled ? 1 : 0;
}

FDefaults* CoderEngine::sectionFor(const char* section, const char* own) {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    return pool != nullptr ? pool->getSection(section != nullptr ? section : own, 0) : nullptr;
}

namespace {

std::int32_t storedInt(FDefaults* section, const char* key, std::int32_t absent) {
    std::int32_t value = absent;
    return section->readInt(key, value) ? value : absent;
}

}  // namespace

void CoderEngine::loadSettings(const char* section) {
    FDefaults* defaults = sectionFor(section, defaultsSection);
    rateStored = channelsStored = sampleSizeStored = false;
    if (defaults == nullptr) return;
    const std::int32_t size = storedInt(defaults, sampleSizeKey, 0);
    sampleSizeStored = size != 0;
    sampleSize = sampleSizeStored ? size : defaultSampleSize;
    double rate = 0.0;
    defaults->readDouble(sampleRateKey, rate);
    rateStored = static_cast<std::uint32_t>(rate) != 0;
    sampleRate = rateStored ? static_cast<std::uint32_t>(rate) : defaultSampleRate;
    const std::int32_t channels = storedInt(defaults, channelsKey, 0);
    channelsStored = channels != 0;
    channelCount = channelsStored ? channels : storedChannelFallback;
    split = storedInt(defaults, splitKey, 0) != 0;
    includeAutomation = storedInt(defaults, automationKey, 1) > 0;
    includeEffects = storedInt(defaults, effectsKey, 1) > 0;
    includeMasterEffects = storedInt(defaults, masterEffectsKey, 0) != 0;
    importToPool = storedInt(defaults, importToPoolKey, 0) != 0;
    importToTrack = storedInt(defaults, importToTrackKey, 0) != 0;
}

void CoderEngine::adoptUnstoredFormat(std::uint32_t rate, int channels, int sampleBytes) {
    if (rate != 0 && !rateStored) setSampleRate(rate);
    if (channels > 0 && !channelsStored)
        channelCount = maxChannels > 0 && channels > maxChannels ? maxChannels : channels;
    if (sampleBytes > 0 && !sampleSizeStored) sampleSize = sampleBytes;
}

void CoderEngine::storeSettings(const char* section) {
    FDefaults* defaults = sectionFor(section, defaultsSection);
    if (defaults == nullptr) return;
    defaults->setInt(sampleSizeKey, sampleSize);
    defaults->setDouble(sampleRateKey, sampleRate);
    defaults->setInt(channelsKey, channelCount);
    defaults->setInt(splitKey, split ? 1 : 0);
    defaults->setInt(automationKey, includeAutomation ? 1 : 0);
    defaults->setInt(effectsKey, includeEffects ? 1 : 0);
    defaults->setInt(masterEffectsKey, includeMasterEffects ? 1 : 0);
    defaults->setInt(importToPoolKey, importToPool ? 1 : 0);
    defaults->setInt(importToTrackKey, importToTrack ? 1 : 0);
}

bool CoderEngine::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    std::int32_t rate = 0;
    std::int16_t flags[6] {};
    if (!stream->readInt32(rate) || !stream->readInt32(sampleSize) || !stream->readInt32(channelCount)) return false;
    for (std::int16_t& flag : flags)
        if (!stream->readInt16(flag)) return false;
    sampleRate = static_cast<std::uint32_t>(rate);
    split = flags[0] != 0;
    includeAutomation = flags[1] != 0;
    includeEffects = flags[2] != 0;
    includeMasterEffects = flags[3] != 0;
    importToPool = flags[4] != 0;
    importToTrack = flags[5] != 0;
    return true;
}

bool CoderEngine::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    const bool flags[6] { split, includeAutomation, includeEffects, includeMasterEffects, importToPool, importToTrack };
    if (!stream->writeInt32(static_cast<std::int32_t>(sampleRate)) || !stream->writeInt32(sampleSize) ||
        !stream->writeInt32(channelCount))
        return false;
    for (bool flag : flags)
        if (!stream->writeInt16(flag ? 1 : 0)) return false;
    return true;
}

bool CoderEngine::describeFormat(CmText& text) const {
    char channels[32] {};
    if (channelCount == 1)
        std::snprintf(channels, sizeof channels, "%s", getTranslatedString(&monoWord));
    else if (channelCount == 2)
        std::snprintf(channels, sizeof channels, "%s", getTranslatedString(&stereoWord));
    else
        std::snprintf(channels, sizeof channels, getTranslatedString(&channelsWord), channelCount);
    const char* layout = channelCount < 2 ? ""
                         : split          ? getTranslatedString(&splitWord)
                                          : getTranslatedString(&interleavedWord);
    char line[128] {};
    std::snprintf(line, sizeof line, getTranslatedString(&formatLine), sampleRate * 0.001, sampleSize * 8, channels,
                  layout);
    text = line;
    return true;
}

#include "media/PFilePreview.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/UTranslationRecord.h"
#include "devices/PPreviewer.h"
#include "devices/PStudio.h"
#include "gui/values/UValue.h"
#include "media/PFilePreviewView.h"
#include "media/PImportSource.h"
#include "media/PMediaDescriptor.h"
#include "media/PPool.h"
#include "media/PVideoClip.h"
#include "storage/FDefaultPool.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"

#include <cstdio>

TARVEX_DEFINE_CLASS(PFilePreview, CmObject, 0)

namespace {

UTranslationRecord invalidFile { PFilePreview::invalidFileText };
UTranslationRecord megabytes { "MB" };
UTranslationRecord kilobytes { "KB" };
UTranslationRecord mono { "Mono" };
UTranslationRecord stereo { "Stereo" };
UTranslationRecord unknownType { "Unknown Type" };

const FInitializer defaultsStart(&PFilePreview::fillDefaultSettings, PFilePreview::hookName);

PFilePreview::DescriptorMaker descriptorMaker = nullptr;

template <class... Args>
std::string formatted(const char* format, Args... args) {
    const int length = std::snprintf(nullptr, 0, format, args...);
    std::string text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, format, args...);
    return text;
}

}  // namespace

PFilePreview::PFilePreview(int flags) : flags(flags) {
    if (flags & playControls) {
        playValue.reset(new UValue());
        autoPlayValue.reset(makeSwitch(autoPlayKey));
    }
    if (flags & extractAudioSwitch) extractAudioValue.reset(makeSwitch(extractAudioKey));
}

PFilePreview::~PFilePreview() {
    if (FDefaultPool* settings = FDefaultPool::getGlobal()) {
        if (autoPlayValue) settings->setInt(settingsSection, autoPlayKey, autoPlayValue->getValue());
        if (extractAudioValue) settings->setInt(settingsSection, extractAudioKey, extractAudioValue->getValue());
    }
    if (previewer != nullptr && previewer->isPlaying()) previewer->stop();
    stopObserving();
    if (playValue) playValue->setValue(0);
    view.reset();
}

PFilePreviewView* PFilePreview::getView() {
    if (!view) view.reset(new PFilePreviewView(this));
    return view.get();
}

UValue* PFilePreview::makeSwitch(const char* key) {
    std::int32_t stored = 0;
    if (FDefaultPool* settings = FDefaultPool::getGlobal()) settings->readInt(settingsSection, key, stored);
    auto* value = new UValue();
    value->setValue(stored);
    return value;
}

bool PFilePreview::fillDefaultSettings() {
    FDefaultPool* settings = FDefaultPool::getGlobal();
    if (settings == nullptr) return true;
    std::int32_t present = 0;
    if (settings->readInt(settingsSection, autoPlayKey, present) ||
        settings->readInt(settingsSection, extractAudioKey, present))
        return true;
    settings->setInt(settingsSection, autoPlayKey, 0);
    settings->setInt(settingsSection, extractAudioKey, 1);
    return true;
}

void PFilePreview::setDescriptorMaker(DescriptorMaker maker) {
    descriptorMaker = maker;
}

// The converter's object filters, else the clip class that reads the file's kind of medium.
CmObject* PFilePreview::makeDescriptor(FNPath* path) {
    if (descriptorMaker != nullptr) return descriptorMaker(path);
    return PPool::makeMedium(path, descriptorClassName);
}

UValue* PFilePreview::getValue(int index) const {
    switch (index) {
    case playIndex: return playValue.get();
    case autoPlayIndex: return autoPlayValue.get();
    case extractAudioIndex: return extractAudioValue.get();
    default: return nullptr;
    }
}

void PFilePreview::stopObserving() {
    if (previewer != nullptr) previewer->removeDependent(this);
    previewer = nullptr;
}

void PFilePreview::update(CmObject* sender, FChangeMessage /*message*/) {
    if (sender == nullptr || sender != previewer || !playValue) return;
    playValue->userSetValue(previewer->isPlaying() ? 1 : 0);
}

bool PFilePreview::togglePreview(FNPath* path) {
    if (!(flags & playControls)) return false;
    if (previewer != nullptr) {
        PPreviewer* running = previewer;
        stopObserving();
        if (running->isPlaying()) {
            running->stop();
            playValue->setValue(0);
            return false;
        }
    }
    FSharedHolder<CmObject> descriptor(path != nullptr ? makeDescriptor(path) : nullptr);
    PStudio* studio = PStudio::get();
    PPreviewer* found = descriptor && studio != nullptr && isPlayable(descriptor.get(), path)
                            ? studio->lookupPreviewer(descriptor->getClassName())
                            : nullptr;
    if (found == nullptr) {
        playValue->setValue(0);
        return false;
    }
    previewer = found;
    previewer->addDependent(this);
    playValue->setValue(1);
    previewer->play(descriptor.get(), 0, 0, this, 1.0f);
    return true;
}

// Missing files, and audio clips whose samples are coded or read by no handler, are not played.
bool PFilePreview::isPlayable(CmObject* object, FNPath* path) {
    auto* medium = dynamic_cast<PMediaDescriptor*>(object);
    if (medium == nullptr) return true;
    if (!medium->fileExists(0)) return false;
    if (!medium->isKindOf(PMediaDescriptor::audioClipClass)) return true;
    PAudioClipFacts::Facts facts;
    return readAudioFacts(medium, path, facts) && facts.playable;
}

bool PFilePreview::readAudioFacts(PMediaDescriptor* clip, FNPath* path, PAudioClipFacts::Facts& facts) {
    if (PAudioClipFacts* reader = PAudioClipFacts::get(); reader != nullptr && reader->describe(clip, facts))
        return true;
    PImportSource source;
    if (!source.open(path)) return false;
    facts.sampleRate = source.getSampleRate();
    facts.bits = source.getBitsPerSample();
    facts.channels = source.getChannelCount();
    facts.playable = !source.isCoded();
    return true;
}

bool PFilePreview::getInfoText(FNPath* path, std::string& text) {
    text.clear();
    FSharedHolder<CmObject> made(path != nullptr ? makeDescriptor(path) : nullptr);
    if (!made) {
        if (!(flags & quietForNonMedia)) text = getTranslatedString(&invalidFile);
        return true;
    }
    auto* medium = dynamic_cast<PMediaDescriptor*>(made.get());
    if (medium == nullptr) return false;
    if (!medium->fileExists(0)) {
        text = getTranslatedString(&invalidFile);
        return true;
    }
    auto* video = dynamic_cast<PVideoClip*>(medium);
    if (!medium->isKindOf(PMediaDescriptor::audioClipClass) && video == nullptr) return false;
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    const std::string size = sizeText(files != nullptr ? files->getFileSize(path) : 0);
    CmText duration;
    medium->getDurationText(duration);
    std::string type = path->getFileType().getDescriptionText().getChars();
    if (type.empty()) type = getTranslatedString(&unknownType);
    if (video != nullptr) {
        text = videoInfoText(type.c_str(), video->getSampleRate(), video->getFrameCount(), video->getWidth(),
                             video->getHeight(), duration.getChars(), size.c_str());
        return true;
    }
    PAudioClipFacts::Facts facts;
    if (!readAudioFacts(medium, path, facts)) {
        text = getTranslatedString(&invalidFile);
        return true;
    }
    if (!facts.typeText.empty()) type = facts.typeText;
    text = audioInfoText(type.c_str(), facts.sampleRate, facts.bits, facts.channels, duration.getChars(), size.c_str(),
                         facts.infoLine.c_str());
    return true;
}

std::string PFilePreview::sizeText(std::int64_t bytes) {
    // All 64 bits: files beyond 4 GB are common in a studio and must not show a wrapped size.
    const std::int64_t size = bytes;
    if (size > bytesPerMegabyte)
        return formatted("%.1f %s", static_cast<double>(size) / bytesPerMegabyte, getTranslatedString(&megabytes));
    const int kilo = static_cast<int>(static_cast<double>(size) / bytesPerKilobyte + 0.5);
    return formatted("%d %s", kilo, getTranslatedString(&kilobytes));
}

std::string PFilePreview::audioInfoText(const char* typeText, float sampleRate, int bits, int channels,
                                        const char* durationText, const char* sizeText, const char* infoLine) {
    const std::string rate = formatted("%.3f kHz", static_cast<double>(static_cast<int>(sampleRate)) * 0.001);
    const std::string channelText = channels == 1   ? getTranslatedString(&mono)
                                    : channels == 2 ? getTranslatedString(&stereo)
                                                    : formatted("%d channels", channels);
    if (infoLine == nullptr || *infoLine == '\0')
        return formatted("%s\n%s - %d bits %s\n%s - %s", typeText, rate.c_str(), bits, channelText.c_str(),
                         durationText, sizeText);
    return formatted("%s\n%s - %d bits %s\n%s - %s\n%s", typeText, rate.c_str(), bits, channelText.c_str(),
                     durationText, sizeText, infoLine);
}

std::string PFilePreview::videoInfoText(const char* typeText, double frameRate, std::int64_t frames, int width,
                                        int height, const char* durationText, const char* sizeText) {
    return formatted("%s:  %.0f fps - %d Frames\n%d x %d pixel        %s - %s", typeText, frameRate,
                     static_cast<int>(frames), width, height, durationText, sizeText);
}

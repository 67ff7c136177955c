#include "audioprocess/processes/PAudioMerger.h"

#include "audio/PAudioClip.h"
#include "audio/PAudioQuestion.h"
#include "audiofile/AudioAccessor.h"
#include "audiofile/AudioCluster.h"
#include "audioprocess/processes/PMergeView.h"
#include "audioprocess/processes/PProcessSupport.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FStream.h"
#include "collect/UTranslationRecord.h"
#include "gui/dragdrop/UClipboard.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(PAudioMerger, PAudioProcess, 0)

namespace {

UTranslationRecord mergerName { PAudioMerger::componentName };
UTranslationRecord mergerEmptyAlert { PAudioMerger::emptyAlert };
constexpr const char* mergerAudioClass { "AudioCluster" };

const FInitializer mergerHook(&PAudioMerger::startUp, PAudioMerger::hookName);

CmObject* makeMerger(CmObject*) {
    return new PAudioMerger;
}

}  // namespace

PAudioMerger::PAudioMerger() {
    if (FDefaults* section = processsupport::section(defaultsSection)) section->readDouble(relationKey, relation);
    setName(getTranslatedString(&mergerName));
}

PAudioMerger::PAudioMerger(const PAudioMerger& other) : PAudioProcess(other), relation(other.relation) {
    setClipboardAudio(other.clipboardAudio.get());
}

PAudioMerger::~PAudioMerger() = default;

bool PAudioMerger::startUp() {
    processsupport::registerProcess(componentName, &makeMerger);
    if (FDefaults* section = processsupport::section(defaultsSection)) section->initDouble(relationKey, 0.5);
    return true;
}

void PAudioMerger::setClipboardAudio(AudioCluster* audio) {
    if (audio) audio->retain();
    clipboardAudio.reset(audio);
}

bool PAudioMerger::takeClipboardAudio() {
    UClipboard* clipboard = UClipboard::getInstance();
    for (int i = 0; clipboard && i < clipboard->getCount(); ++i) {
        if (!clipboard->canProvide(i, mergerAudioClass)) continue;
        if (auto* audio = dynamic_cast<AudioCluster*>(clipboard->getObjectAs(i, mergerAudioClass))) {
            setClipboardAudio(audio);
            return true;
        }
    }
    return false;
}

bool PAudioMerger::execute(int runFlags) {
    if (!clipboardAudio && !takeClipboardAudio()) {
        PAudioQuestion::alert(getTranslatedString(&mergerEmptyAlert));
        return false;
    }
    return PAudioProcess::execute(runFlags);
}

UView* PAudioMerger::createView(int viewFlags) {
    return viewFlags != 0 ? nullptr : new PMergeView(this);
}

void PAudioMerger::storeSettings() {
    if (FDefaults* section = processsupport::section(defaultsSection)) section->setDouble(relationKey, relation);
}

bool PAudioMerger::readFrom(FArchive* archive) {
    if (!PAudioProcess::readFrom(archive)) return false;
    CmObject* audio = archive->readObject(mergerAudioClass, true);
    clipboardAudio.reset(dynamic_cast<AudioCluster*>(audio));
    if (audio && !clipboardAudio) audio->release();
    if (!archive->getStream()->readDouble(relation)) return false;
    return archive->getError() == 0;
}

bool PAudioMerger::writeTo(FArchive* archive) const {
    return PAudioProcess::writeTo(archive) && archive->writeObject(clipboardAudio.get(), true) &&
           archive->getStream()->writeDouble(relation);
}

PAudioBlockProcessor* PAudioMerger::createProcessor() {
    if (!clipboardAudio || source == nullptr) return nullptr;
    length = std::min(length, clipboardAudio->getLength());
    return new PAudioMergerProcessor(this, clipboardAudio.get(), source->getChannelCount());
}

PAudioMergerProcessor::PAudioMergerProcessor(PAudioMerger* merger, AudioCluster* audio, int channels)
    : PAudioBlockProcessor(merger), reader(new AudioAccessor(audio, 0, false)), relation(merger->getRelation()) {
    if (reader->isValid()) {
        PAudioProcess::prepareFloatAccessor(reader.get());
        reader->setChannelCount(channels);
    }
}

PAudioMergerProcessor::~PAudioMergerProcessor() = default;

int PAudioMergerProcessor::process(float* frames, int count) {
    if (!reader->isValid()) return failed;
    const int channels = getChannelCount();
    const std::size_t wanted = static_cast<std::size_t>(count) * static_cast<std::size_t>(channels);
    if (buffer.size() < wanted) buffer.resize(wanted);
    reader->setPosition(getPosition());
    const std::int64_t got = std::max<std::int64_t>(reader->readFrames(count, buffer.data()), 0);
    const double copyShare = 1.0 - relation;
    const std::size_t mixed = static_cast<std::size_t>(got) * static_cast<std::size_t>(channels);
    for (std::size_t i = 0; i < mixed; ++i)
        frames[i] = static_cast<float>(relation * frames[i] + copyShare * buffer[i]);
    return goOn;
}

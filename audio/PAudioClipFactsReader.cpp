#include "audio/PAudioClipFactsReader.h"

#include "audio/PAudioClip.h"
#include "audiofile/AudioAttribute.h"
#include "audiofile/AudioFile.h"
#include "collect/CmString.h"

namespace {

PAudioClipFactsReader reader;
const bool installed = (PAudioClipFacts::install(&reader), true);

}  // namespace

bool PAudioClipFactsReader::describe(PMediaDescriptor* medium, Facts& facts) {
    auto* clip = dynamic_cast<PAudioClip*>(medium);
    AudioFile* file = clip ? clip->getSourceFile() : nullptr;
    if (!file || !file->ensureFormat()) return false;
    facts.sampleRate = static_cast<float>(clip->getSampleRate());
    facts.bits = clip->getBitsPerSample();
    facts.channels = clip->getChannelCount();
    facts.playable = file->hasPlainSamples() && !file->isCoded();
    facts.typeText.clear();
    if (file->findAttribute(AudioAttribute::broadcastName)) facts.typeText = PAudioClip::broadcastTypeText;
    facts.infoLine.clear();
    if (auto* info = dynamic_cast<CmString*>(file->getObjectAttribute(AudioAttribute::infoStringName)))
        facts.infoLine = info->getText().getChars();
    return true;
}

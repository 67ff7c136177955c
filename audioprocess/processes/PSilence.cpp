#include "audioprocess/processes/PSilence.h"

#include "audio/PAudioClip.h"
#include "audiofile/AudioCluster.h"
#include "audioprocess/processes/PProcessSupport.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/UTranslationRecord.h"

TARVEX_DEFINE_CLASS(PSilence, PAudioProcess, 0)

namespace {

UTranslationRecord silenceName { PSilence::componentName };

const FInitializer silenceHook(&PSilence::startUp, PSilence::hookName);

CmObject* makeSilence(CmObject*) {
    return new PSilence;
}

}  // namespace

PSilence::PSilence() {
    setName(getTranslatedString(&silenceName));
}

bool PSilence::startUp() {
    processsupport::registerProcess(componentName, &makeSilence);
    return true;
}

bool PSilence::apply(FNPath*) {
    AudioCluster* cluster = source ? source->getAudioCluster() : nullptr;
    if (cluster == nullptr) return false;
    resultLength = length;
    // The removed part is not kept: the process command keeps what undo needs.
    if (AudioCluster* removed = cluster->takeRange(start, length)) removed->release();
    return true;
}

#include "audio/PPathToAudioFileFilter.h"

#include "audio/PAudioClip.h"
#include "audiofile/AudioFileHandlerRegistry.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "gui/dragdrop/UConverter.h"
#include "storage/FNPath.h"

TARVEX_DEFINE_CLASS(PPathToAudioFileFilter, UObjectFilter, 0)

namespace {

const FInitializer pathFilterHook(&PPathToAudioFileFilter::startUp, PPathToAudioFileFilter::startUpHookName,
                                  PPathToAudioFileFilter::afterHookName);

}  // namespace

bool PPathToAudioFileFilter::accepts(const CmObject* object) const {
    auto* path = dynamic_cast<FNPath*>(const_cast<CmObject*>(object));
    return path && canOpenAudioFile(path);
}

CmObject* PPathToAudioFileFilter::convert(const CmObject* object) {
    auto* path = dynamic_cast<FNPath*>(const_cast<CmObject*>(object));
    return path ? new PAudioClip(path) : nullptr;
}

bool PPathToAudioFileFilter::startUp() {
    if (UConverter* converter = UConverter::getCurrent()) converter->addObjectFilter(new PPathToAudioFileFilter);
    return true;
}

#include "audioprocess/processes/PStereoProcess.h"

#include "audio/PAudioClip.h"
#include "audio/PAudioQuestion.h"
#include "audioprocess/processes/PModeView.h"
#include "audioprocess/processes/PProcessSupport.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FStream.h"
#include "collect/UTranslationRecord.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(PStereoProcess, PAudioProcess, 0)

namespace {

UTranslationRecord stereoName { PStereoProcess::componentName };
UTranslationRecord stereoOnlyAlert { PStereoProcess::stereoAlert };

const FInitializer stereoHook(&PStereoProcess::startUp, PStereoProcess::hookName);

CmObject* makeStereoProcess(CmObject*) {
    return new PStereoProcess;
}

}  // namespace

PStereoProcess::PStereoProcess() {
    setName(getTranslatedString(&stereoName));
    loadSettings();
}

bool PStereoProcess::startUp() {
    processsupport::registerProcess(componentName, &makeStereoProcess);
    if (FDefaults* section = processsupport::section(defaultsSection); section && section->isEmpty()) {
        initCommonSettings(section);
        section->setInt(modeKey, 0);
    }
    return true;
}

void PStereoProcess::loadSettings() {
    FDefaults* section = processsupport::section(defaultsSection);
    if (!section) return;
    loadCommonSettings(section);
    stereoMode = section->getInt(modeKey);
}

void PStereoProcess::storeSettings() {
    FDefaults* section = processsupport::section(defaultsSection);
    if (!section) return;
    storeCommonSettings(section);
    section->setInt(modeKey, stereoMode.load());
}

bool PStereoProcess::readFrom(FArchive* archive) {
    if (!PAudioProcess::readFrom(archive)) return false;
    std::int32_t mode = 0;
    if (!archive->getStream()->readInt32(mode)) return false;
    stereoMode = mode;
    return archive->getError() == 0;
}

bool PStereoProcess::writeTo(FArchive* archive) const {
    return PAudioProcess::writeTo(archive) && archive->getStream()->writeInt32(stereoMode.load());
}

bool PStereoProcess::execute(int runFlags) {
    if (source && source->getChannelCount() == 2) return PAudioProcess::execute(runFlags);
    PAudioQuestion::alert(getTranslatedString(&stereoOnlyAlert));
    return false;
}

UView* PStereoProcess::createView(int viewFlags) {
    return viewFlags != 0 ? nullptr : PModeView::stereoView(&stereoMode);
}

PAudioBlockProcessor* PStereoProcess::createProcessor() {
    if (!source || source->getChannelCount() != 2) return nullptr;
    return new PStereoProcessor(this, &stereoMode);
}

int PStereoProcessor::process(float* frames, int count) {
    if (getChannelCount() != 2) return failed;
    const std::int32_t which = mode->load();
    for (int f = 0; f < count; ++f) {
        float& left = frames[2 * f];
        float& right = frames[2 * f + 1];
        const float l = left;
        const float r = right;
        switch (which) {
        case PStereoProcess::flip:
            left = r;
            right = l;
            break;
        case PStereoProcess::leftToStereo: right = l; break;
        case PStereoProcess::rightToStereo: left = r; break;
        case PStereoProcess::merge: left = right = (l + r) * 0.5f; break;
        case PStereoProcess::subtract: left = right = std::clamp(r - l, -1.0f, 1.0f); break;
        default: break;
        }
    }
    return goOn;
}

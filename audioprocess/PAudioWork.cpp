#include "audioprocess/PAudioWork.h"

#include "audio/PAudioClip.h"
#include "audioprocess/PAudioProcessDialog.h"
#include "audioprocess/PAudioRunState.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "collect/FStream.h"
#include "collect/UProgressTarget.h"
#include "collect/UTranslationRecord.h"
#include "gui/views/UView.h"

#include <climits>
#include <limits>

TARVEX_DEFINE_CLASS(PAudioWork, GModel, 0)

namespace {

UTranslationRecord processingTitle { PAudioWork::progressTitle };

bool fitsInt32(std::int64_t value) {
    return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

PAudioWork::PAudioWork(const PAudioWork& other)
    : GModel(other),
      start(other.start),
      length(other.length),
      source(other.source),
      previewEnabled(other.previewEnabled.load()) {
}

PAudioWork::~PAudioWork() {
    source = nullptr;
}

UView* PAudioWork::createView(int) {
    return nullptr;
}

std::string PAudioWork::getWorkName() const {
    const CmText& name = getNameText();
    return name.isEmpty() ? std::string(getClassName()) : std::string(name.getChars());
}

std::string PAudioWork::describe() const {
    std::string text = getWorkName();
    if (source) text += std::string(" - \"") + source->getNameText().getChars() + "\"";
    return text;
}

bool PAudioWork::execute(int flags) {
    UView* view = createView(0);
    if (view == nullptr) return true;
    bool result = false;
    {
        const FSharedHolder<PAudioProcessDialog> built(
            new PAudioProcessDialog(view, this, &result, (flags & noPreviewFlag) != 0));
        dialog = built.get();
        built->setTitle(describe().c_str());
        built->run();
        dialog = nullptr;
    }
    storeSettings();
    return result;
}

// ---- Progress -------------------------------------------------------------------------------

void PAudioWork::beginProgress() {
    runDuringPreview = PAudioRunState::previewRunning.load();
    PAudioRunState::passRestart = false;
    if (!runDuringPreview) PAudioRunState::cancelRequested = false;
    PAudioRunState::processingActive = true;
    holdsProgress = false;
    if (runDuringPreview || length < progressThreshold) return;
    holdsProgress = true;
    progressScale = length / INT_MAX + 1;
    if (PAudioRunState::progressUsers++ > 0) return;
    PAudioRunState::abortPressed = false;
    UProgressTarget* progress = PAudioRunState::makeProgressDisplay(getTranslatedString(&processingTitle));
    PAudioRunState::progress = progress;
    progress->setAbortFlag(&PAudioRunState::abortPressed);
    if (source) progress->setText(describe().c_str());
    progress->setMin(0);
    progress->setMax(static_cast<int>(length / progressScale));
    progress->setValue(0);
    progress->beginUse();
}

void PAudioWork::updateProgress(std::int64_t frames) {
    if (!holdsProgress || PAudioRunState::progress == nullptr) return;
    PAudioRunState::progress->setValue(static_cast<int>(frames / progressScale));
    if (PAudioRunState::abortPressed) PAudioRunState::cancelRequested = true;
}

void PAudioWork::finishProgress() {
    PAudioRunState::processingActive = false;
    if (!holdsProgress) return;
    holdsProgress = false;
    if (--PAudioRunState::progressUsers > 0) return;
    UProgressTarget* progress = PAudioRunState::progress;
    PAudioRunState::progress = nullptr;
    if (progress == nullptr) return;
    progress->endUse();
    delete progress;
}

// ---- Storage --------------------------------------------------------------------------------

bool PAudioWork::writeTo(FArchive* archive) const {
    if (!fitsInt32(start) || !fitsInt32(length)) return false;
    FStream* stream = archive->getStream();
    return GModel::writeTo(archive) && stream->writeInt32(static_cast<std::int32_t>(start)) &&
           stream->writeInt32(static_cast<std::int32_t>(length));
}

bool PAudioWork::readFrom(FArchive* archive) {
    source = nullptr;
    if (!GModel::readFrom(archive)) return false;
    std::int32_t values[2] {};
    if (!archive->getStream()->readInt32s(values, 2)) return false;
    start = values[0];
    length = values[1];
    return true;
}

// The sample editor's previews through the studio's clip previewer: what the
// Play button and the transport commands play, the cursor following a
// preview of the editor's own, and where it stays when the preview ends.

#include "audio/MAudioEvent.h"
#include "audio/MRegionMarker.h"
#include "audio/PAudioClip.h"
#include "audio/editors/sample/PSampleEditor.h"
#include "audio/editors/sample/PSampleViewer.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "devices/PPreviewer.h"
#include "engine/MEditContext.h"
#include "gui/application/UController.h"
#include "gui/values/UValue.h"
#include "transport/TTimeValue.h"
#include "transport/TransportDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double samplePreviewDefaultRoll { 2.0 };

}  // namespace

bool PSampleEditor::ownsPreview() const {
    if (!previewer) return false;
    CmObject* owner = previewer->getOwner();
    return owner && (owner == this || (viewer && owner == viewer->getSelectedRegion()));
}

std::int64_t PSampleEditor::getCursorFrame() const {
    MEditContext* context = getModel();
    if (!context || !viewer) return 0;
    TTime local;
    context->toLocalTime(getCursorTime(), local);
    return static_cast<std::int64_t>(std::llround(local.getValueIn(viewer->getSampleDomain())));
}

void PSampleEditor::setCursorFrame(std::int64_t frame) {
    MEditContext* context = getModel();
    if (!context || !viewer) return;
    TTime global;
    context->toGlobalTime(TTime(viewer->getSampleDomain(), static_cast<double>(frame)), global);
    followPosition(global);
}

void PSampleEditor::switchPlay(bool on) {
    if (playValue) playValue->userSetValue(on ? 1 : 0);
}

bool PSampleEditor::playRange(std::int64_t start, std::int64_t count) {
    if (!previewer || count < 1) return false;
    previewStart = start;
    previewer->play(clip.get(), start, count, this, getPreviewGain());
    return previewer->isPlaying();
}

bool PSampleEditor::startPreview() {
    const std::int64_t frames = clip->getFrameCount();
    std::int64_t start = 0;
    std::int64_t count = frames;
    std::int64_t selected = 0;
    std::int64_t length = 0;
    if (viewer && viewer->getRange(selected, length) && length >= previewSelectionFrames) {
        start = selected;
        count = length;
    } else if (event && viewer && getModel() && viewer->isElementKindShown(PSampleViewer::eventBoundsKind, event)) {
        start = static_cast<std::int64_t>(event->getOffset());
        count = static_cast<std::int64_t>(event->getLength());
    } else {
        start = getCursorFrame();
        if (start >= frames - previewEndGuard || start < 0) start = 0;
        count = frames - start;
    }
    return playRange(start, count);
}

void PSampleEditor::onPlayValue() {
    if (playValue->getValue() == 0) {
        if (previewer && previewer->isPlaying() && ownsPreview()) previewer->stop();
        return;
    }
    if (!startPreview()) playValue->setValue(0);
}

// Pre-roll and post-roll in clip frames; an unset time counts as two seconds.
std::int64_t PSampleEditor::rollFrames(bool pre) const {
    double seconds = 0.0;
    if (TransportDevice* device = TransportDevice::get()) {
        const TTime roll = pre ? device->getPreRoll() : device->getPostRoll();
        seconds = roll.getValueIn(TTimeDomain(TTimeDomain::seconds, 1.0));
    }
    if (seconds <= 0.0) seconds = samplePreviewDefaultRoll;
    return static_cast<std::int64_t>(std::llround(seconds * clip->getSampleRate()));
}

int PSampleEditor::transportCommand(const char* name, bool query) {
    if (std::strcmp(name, "StartStop Preview") == 0) {
        if (query) return 1;
        switchPlay(!(previewer && previewer->isPlaying() && ownsPreview()));
        return 1;
    }
    if (std::strcmp(name, "Start") == 0 || std::strcmp(name, "Stop") == 0 || std::strcmp(name, "Return to Zero") == 0) {
        if (query || !isClipMode()) return 0;
        return clipTransport(name);
    }
    static const char* const selectionCommands[] { "Play from Selection Start", "Play from Selection End",
                                                   "Play to Selection Start",   "Play to Selection End",
                                                   "Play Selection Range",      "Loop Selection" };
    int which = -1;
    for (int index = 0; index < 6; ++index)
        if (std::strcmp(name, selectionCommands[index]) == 0) which = index;
    if (which < 0) return 0;
    std::int64_t start = 0;
    std::int64_t count = 0;
    if (!viewer || !viewer->getRange(start, count)) return -1;
    if (query) return 1;
    const std::int64_t frames = clip->getFrameCount();
    if (which >= 4) {
        if (previewer && previewer->isPlaying() && ownsPreview()) {
            previewer->stop();
            return 1;
        }
        if (previewer) previewer->setLoop(which == 5);
        return playRange(start, count) ? 1 : -1;
    }
    const std::int64_t reference = (which % 2 == 0) ? start : start + count;
    std::int64_t from = reference;
    std::int64_t length = 0;
    if (which < 2) {
        length = std::min(rollFrames(false), frames - reference);
    } else {
        from = reference - rollFrames(true);
        length = reference - from;
        if (from < 0) {
            from = 0;
            length = reference;
        }
    }
    if (length < 1) return -1;
    return playRange(from, length) ? 1 : -1;
}

int PSampleEditor::clipTransport(const char* name) {
    if (std::strcmp(name, "Start") == 0) {
        std::int64_t start = 0;
        std::int64_t count = 0;
        if (previewer && previewer->isPlaying() && viewer && viewer->getRange(start, count) &&
            count < previewSelectionFrames && start != previewStart)
            setCursorFrame(start);
        switchPlay(true);
    } else if (std::strcmp(name, "Stop") == 0) {
        switchPlay(false);
    } else {
        setCursorFrame(0);
    }
    return 1;
}

// ---- Following the previewer ---------------------------------------------------------------

void PSampleEditor::followPreviewer() {
    UController* controller = UController::get();
    if (previewer->isPlaying() && ownsPreview()) {
        if (controller && !idleRegistered) {
            controller->addIdleTask(this);
            idleRegistered = true;
        }
        setAutoScrollSuspended(true);
        playValue->setValue(1);
    } else {
        if (!previewer->isStopping() && ownsPreview() && !closing) {
            if (FMessenger* messenger = FMessenger::getGlobal())
                messenger->post(this, new FMessage(postPreviewMessage));
        }
        if (controller && idleRegistered) controller->removeIdleTask(this);
        idleRegistered = false;
        setAutoScrollSuspended(false);
        playValue->setValue(0);
    }
    loopValue->setValue(previewer->isLooping() ? 1 : 0);
}

void PSampleEditor::followPreviewPosition() {
    if (getStateFlags() & scrubbingFlag || !previewer) return;
    const double played = std::max(0.0, previewer->getPosition());
    setCursorFrame(previewStart + static_cast<std::int64_t>(played));
}

int PSampleEditor::onPostPreview() {
    if (!isClipMode()) {
        setStateFlag(cursorFromTransportFlag, true);
        if (TransportDevice* device = TransportDevice::get()) followPosition(device->getPosition());
        setStateFlag(cursorFromTransportFlag, false);
        return 1;
    }
    TransportDevice* device = TransportDevice::get();
    if (device && device->isReturnToStartOnStop()) {
        setCursorFrame(previewStart);
        return 1;
    }
    std::int64_t start = 0;
    std::int64_t count = 0;
    if (getStateFlags() & restartPendingFlag) {
        setStateFlag(restartPendingFlag, false);
        if (viewer && viewer->getRange(start, count)) setCursorFrame(start);
        return 1;
    }
    followPreviewPosition();
    return 1;
}

int PSampleEditor::onRestartPreview(FMessage* message) {
    auto* time = dynamic_cast<TTimeValue*>(message->getObjectAttribute(timeAttribute));
    MEditContext* context = getModel();
    if (!time || !context || !viewer) return -1;
    TTime local;
    context->toLocalTime(time->getTime(), local);
    const auto frame = static_cast<std::int64_t>(std::llround(local.getValueIn(viewer->getSampleDomain())));
    return playRange(frame, clip->getFrameCount() - frame) ? 1 : -1;
}

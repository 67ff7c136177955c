// The speaker and scrub tools in the sample viewer: a press that hits no
// handle plays the clip from there (the speaker) or follows the pointer (the
// scrub) until the button is released. Editor and view stay alive for the
// whole loop, which ends when the window closes under it.

#include "audio/PAudioClip.h"
#include "audio/editors/sample/PSampleEditor.h"
#include "audio/editors/sample/PSampleViewer.h"
#include "collect/FMessenger.h"
#include "devices/PPreviewer.h"
#include "engine/MEditContext.h"
#include "gui/application/UController.h"
#include "platform/win/WindowSystem.h"
#include "transport/TransportDevice.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint32_t auditionPollMilliseconds { 10 };

}  // namespace

std::int64_t PSampleViewer::frameUnder(const UPoint& point) const {
    PAudioClip* clip = getClip();
    const std::int64_t frames = clip ? clip->getFrameCount() : 0;
    const auto frame = static_cast<std::int64_t>(std::floor(std::max(0.0, frameAtColumn(point.x))));
    return std::clamp<std::int64_t>(frame, 0, std::max<std::int64_t>(0, frames - 1));
}

bool PSampleViewer::waitWhileHeld() {
    UController* controller = UController::get();
    win::WindowSystem* system = win::WindowSystem::get();
    if (!controller || !system || controller->getMouseButtons() == 0 || windowGone()) return false;
    system->waitForInput(auditionPollMilliseconds);
    controller->processPendingMessages();
    return !windowGone();
}

void PSampleViewer::audition(const UPoint& point) {
    PSampleEditor* editor = sampleEditor;
    PPreviewer* previewer = editor ? editor->getPreviewer() : nullptr;
    PAudioClip* clip = getClip();
    if (!previewer || !clip) return;
    editor->retain();
    const FSharedHolder<PSampleEditor> keptEditor(editor);
    retain();
    const FSharedHolder<PSampleViewer> keptView(this);
    previewer->setLoop(false);
    const std::int64_t start = frameUnder(point);
    const std::int64_t count = clip->getFrameCount() - start;
    editor->setPreviewStart(start);
    previewer->play(clip, start, count, nullptr, editor->getPreviewGain());
    if (!previewer->isPlaying()) return;
    while (waitWhileHeld()) {
        if (!previewer->isPlaying())
            setPlayHighlight(start, count);
        else
            setPlayHighlight(start, static_cast<std::int64_t>(std::max(0.0, previewer->getPosition())));
    }
    if (!windowGone()) clearPlayHighlight();
    if (previewer->isPlaying()) previewer->stop();
    editor->setAutoScrollSuspended(false);
}

void PSampleViewer::scrub(const UPoint& point) {
    PSampleEditor* editor = sampleEditor;
    PPreviewer* previewer = editor ? editor->getPreviewer() : nullptr;
    PAudioClip* clip = getClip();
    if (!previewer || !clip) return;
    editor->retain();
    const FSharedHolder<PSampleEditor> keptEditor(editor);
    retain();
    const FSharedHolder<PSampleViewer> keptView(this);
    previewer->setLoop(false);
    const std::int64_t position = frameUnder(point);
    previewer->scrub(clip, 0, clip->getFrameCount(), position);
    if (!previewer->isPlaying()) return;
    editor->setStateFlag(PSampleEditor::scrubbingFlag, true);
    std::int64_t cursor = position;
    editor->setCursorFrame(cursor);
    while (previewer->isPlaying() && waitWhileHeld()) {
        UPoint at;
        getMousePosition(at);
        previewer->setPosition(static_cast<double>(frameUnder(at)), 0);
        cursor = static_cast<std::int64_t>(std::max(0.0, previewer->getPosition()));
        editor->setCursorFrame(cursor);
    }
    editor->setStateFlag(PSampleEditor::scrubbingFlag, false);
    if (previewer->isPlaying()) previewer->stop();
    // In clip mode the cursor stays where the scrub left it: no end-of-preview placement follows.
    if (editor->isClipMode()) {
        if (FMessenger* messenger = FMessenger::getGlobal()) messenger->removePending(editor, nullptr);
    } else {
        // The project's position, not the editor's cursor: that only follows while the project is active.
        MEditContext* context = editor->getModel();
        TransportDevice* device = TransportDevice::get();
        if (context && device) {
            TTime at;
            context->toGlobalTime(TTime(sampleDomain, static_cast<double>(cursor)), at);
            device->setPosition(at);
        }
    }
}

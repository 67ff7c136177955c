#include "devices/PPreviewer.h"

#include "collect/FClass.h"
#include "collect/FDependencies.h"
#include "collect/FMessenger.h"
#include "gui/application/UController.h"

#include <chrono>
#include <thread>

TARVEX_DEFINE_CLASS_NO_FACTORY(PPreviewer, FShared, 0)

namespace {

// Between two rounds of messages, so that waiting for the engine does not spin.
constexpr auto pumpPause = std::chrono::milliseconds(1);

}  // namespace

void PPreviewer::setState(std::uint16_t flags, bool on) {
    state = on ? static_cast<std::uint16_t>(state | flags) : static_cast<std::uint16_t>(state & ~flags);
}

void PPreviewer::started(CmObject* newOwner, bool scrub) {
    if (!scrub) owner = newOwner;
    setState(scrubbing, scrub);
    setState(playing, true);
    changed(changeState);
}

void PPreviewer::playSegments(CmObject* /*segments*/, CmObject* newOwner) {
    started(newOwner, false);
}

void PPreviewer::play(CmObject* /*medium*/, std::int64_t /*startFrame*/, std::int64_t /*frameCount*/,
                      CmObject* newOwner, float /*gain*/) {
    started(newOwner, false);
}

void PPreviewer::scrubSegments(CmObject* /*segments*/, CmObject* /*owner*/) {
    started(nullptr, true);
}

void PPreviewer::scrub(CmObject* /*medium*/, std::int64_t /*startFrame*/, std::int64_t /*frameCount*/,
                       std::int64_t /*position*/) {
    started(nullptr, true);
}

void PPreviewer::scrubSegmentsAt(CmObject* segments, std::int64_t /*position*/) {
    scrubSegments(segments, nullptr);
}

void PPreviewer::stop() {
    setState(playing | scrubbing, false);
    changed(changeState);
    owner = nullptr;
}

void PPreviewer::setLoop(bool on) {
    if (on == isLooping()) return;
    setState(looping, on);
    if (!on && isPlaying()) stop();
}

void PPreviewer::pumpMessages() {
    if (UController* controller = UController::get()) {
        controller->processPendingMessages();
        return;
    }
    if (FMessenger* messenger = FMessenger::getGlobal()) messenger->dispatch();
    if (FDependencies* table = FDependencies::getGlobal()) table->flushDeferred(nullptr);
}

bool PPreviewer::waitForStop(int timeoutMs) {
    if (!isPlaying()) return true;
    const auto start = std::chrono::steady_clock::now();
    // Messages handled meanwhile may drop every other reference: this one keeps the previewer alive.
    retain();
    setState(stopping, true);
    stop();
    bool ended = true;
    while (isPlaying()) {
        if (getRefCount() == 1) {  // everyone else let go: nobody waits for this preview any more
            ended = false;
            break;
        }
        if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(timeoutMs)) {
            ended = false;
            break;
        }
        pumpMessages();
        std::this_thread::sleep_for(pumpPause);
    }
    if (ended) setState(stopping, false);
    release();
    return ended;
}

#include "zspmixer/ZSPDeck.h"

#include "transport/TGTransport.h"
#include "transport/TTime.h"
#include "transport/TTimeDomain.h"
#include "zspdll/VE.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPHostLink.h"
#include "zspmixer/ZSPPreviewSource.h"
#include "zspmixer/ZSPPreviewer.h"

#include <algorithm>

namespace {

constexpr double delayMargin { 1.1 };
constexpr double msPerSecond { 1000.0 };
constexpr double nanosecondsPerMs { 1e6 };

}  // namespace

int ZSPDeck::previewStartDelay() const {
    std::int32_t input = 0;
    std::int32_t output = 0;
    VE_getLatencies(&input, &output);
    const double rate = getSampleRate();
    if (rate <= 0.0) return shortestPreviewDelay;
    const double frames = static_cast<double>(VE_getBlockSlices()) * VE_getBlockSize() + output;
    return std::max(static_cast<int>(frames * msPerSecond / rate * delayMargin), shortestPreviewDelay);
}

// A running transport is stopped and its commands are let through, and a preview ends, before
// another starts.
void ZSPDeck::stopForPreview() {
    if (TGTransport* transport = TGTransport::get();
        transport != nullptr && transport->getRunState() >= TGTransport::starting) {
        transport->stop();
        transport->waitForCommands();
    }
    if (previewState.load() != previewNone) {
        if (previewState.load() == previewScrubbing) VE_scrubFeedEnd();
        previewState.store(previewNone);
        stop();
    }
}

void ZSPDeck::suspendSendEffects(bool off) {
    if (sendEffectsSuspended == off) return;
    sendEffectsSuspended = off;
    ZSPHostLink::current().suspendSendEffects(!off);
}

void ZSPDeck::startPreview() {
    stopForPreview();
    suspendSendEffects(true);
    previewState.store(previewPlaying);
    previewEnd.store(0);
    locatedPosition.store(0);
    const int channel = layout.getPreviewChannel();
    VE_setRampIn(channel, 0);
    VE_setRampIn(channel + 1, 0);
    segments.setFeedLimit(ZSPSegmentFeeder::noLimit);
    segments.locate(0);
    VE_posit(0);
    VE_locateParamFeeder(0);
    VE_startAt(VE_getCurrentBlockNanoSeconds() + previewStartDelay() * nanosecondsPerMs);
    running.store(true);
}

void ZSPDeck::startScrubPreview(double speed) {
    stopForPreview();
    suspendSendEffects(true);
    previewState.store(previewScrubbing);
    const int channel = layout.getPreviewChannel();
    VE_setRampIn(channel, 0);
    VE_setRampIn(channel + 1, 0);
    segments.locate(0);
    VE_scrubFeedStart(channel, static_cast<std::int64_t>(speed), &ZSPDeck::feeder);
    running.store(true);
}

// The tracks are fed again from where the transport stands.
void ZSPDeck::stopPreview() {
    const int state = previewState.load();
    if (state == previewNone) return;
    if (state == previewScrubbing) VE_scrubFeedEnd();
    if (previewEnd.load() == 0) previewEnd.store(enginePosition());
    previewState.store(previewNone);
    stop();
    suspendSendEffects(false);
    const TGTransport* transport = TGTransport::get();
    const TTime position(TTimeDomain::secondsDomain, transport != nullptr ? transport->getPositionSeconds() : 0.0);
    for (ZSPChannel* channel : table)
        if (channel != nullptr)
            if (PPort* input = channel->getInputPort()) input->prepare(reinterpret_cast<std::intptr_t>(&position));
    locate(position);
}

void ZSPDeck::previewSegmentsEnded() {
    int playing = previewPlaying;
    if (previewState.compare_exchange_strong(playing, previewFinishing)) previewEnd.store(previewer->getFedPosition());
}

// The engine refused segments of a full list: the preview ends, or else the engine stops.
void ZSPDeck::tooManySegments() {
    showAlert(tooManySegmentsText);
    if (previewState.load() != previewNone)
        previewer->stop();
    else
        stop();
}

void ZSPDeck::feedPreview(std::int64_t first, std::int64_t end) {
    segments.feed(previewSource.get(), layout.getPreviewChannel(), first, end);
}

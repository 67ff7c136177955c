#include "audio/editors/PClipPreviewHook.h"

#include "audio/MAudioEvent.h"
#include "audio/PAudioClip.h"
#include "audio/Retained.h"
#include "devices/PPreviewer.h"
#include "devices/PStudio.h"
#include "engine/MEditContext.h"
#include "graphed/GManipulator.h"
#include "media/PMediaDescriptor.h"
#include "tools/PSizeEventManipulator.h"
#include "tools/PSlipEventManipulator.h"

#include <cmath>

PClipPreviewHook::PClipPreviewHook(MAudioEvent* event, bool atEnd) : event(retained(event)), atEnd(atEnd) {
    PStudio* studio = PStudio::get();
    PAudioClip* clip = event ? event->getClip() : nullptr;
    if (!studio || !clip || clip->getMediaStatus() != PMediaDescriptor::available) return;
    player.reset(retained(studio->lookupPreviewer(PMediaDescriptor::audioClipClass)));
}

PClipPreviewHook::~PClipPreviewHook() = default;

void PClipPreviewHook::onPhase(GManipulator* manipulator, const UPoint&) {
    if (!player || !manipulator) return;
    switch (manipulator->getPhase()) {
    case GManipulator::phaseBegin: begin(); break;
    case GManipulator::phaseMove: player->setPosition(edgeFrame(manipulator), 0); break;
    case GManipulator::phaseEnd: player->stop(); break;
    default: break;
    }
}

// The whole clip scrubs, from the frame at the edge the press took.
void PClipPreviewHook::begin() {
    PAudioClip* clip = event->getClip();
    double position = std::trunc(event->getOffset());
    if (atEnd) position = std::trunc(event->getLength() + position);
    player->scrub(clip, 0, clip->getFrameCount(), static_cast<std::int64_t>(position));
    const bool scrubbing = player->isPlaying() && (player->getState() & PPreviewer::scrubbing) != 0;
    if (!scrubbing) player.reset();
}

// The manipulators keep the model as it was until the drag ends, so the edge is
// read from what they hold: a slip's live offset, a size drag's live edge (the
// content stays put while an edge is sized, and moves with it otherwise).
double PClipPreviewHook::edgeFrame(GManipulator* manipulator) const {
    const double savedEdge = event->getOffset() + (atEnd ? event->getLength() : 0.0);
    if (auto* slip = dynamic_cast<PSlipEventManipulator*>(manipulator); slip && slip->getEvent() == event.get())
        return slip->getLiveOffset() + (atEnd ? event->getLength() : 0.0);
    auto* size = dynamic_cast<PSizeEventManipulator*>(manipulator);
    if (!size || size->getStates().empty()) return savedEdge;
    const PSizeEventManipulator::EventState& state = size->getStates().front();
    if (state.event != event.get() || !state.context || !size->isContentMode()) return savedEdge;
    return state.context->globalToContent(event.get(), state.liveEdge);
}

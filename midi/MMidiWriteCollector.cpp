#include "midi/MMidiWriteCollector.h"

#include "collect/FClass.h"
#include "engine/MPlayContext.h"
#include "engine/MPlayState.h"
#include "engine/MRoot.h"
#include "midi/MMidiEvent.h"
#include "midi/MMidiTrack.h"
#include "midi/MMidiTrackEvent.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(MMidiWriteCollector, MMidiPlayer, 0)

// The note length correction is for a device's sake: a file keeps the notes as they are.
MMidiWriteCollector::MMidiWriteCollector() : MMidiPlayer(false) {
    setLengthAdjustment(0.0);
}

CmObject* MMidiWriteCollector::clone() const {
    auto* copy = new MMidiWriteCollector();
    copy->channel = channel;
    return copy;
}

void MMidiWriteCollector::collectTrack(MRoot* root, MMidiTrackEvent* trackEvent, double from, double to) {
    const MMidiTrack* track = trackEvent->getMidiTrack();
    channel = track ? track->getMidiChannel() : -1;
    const MPlayContext rootContext(root);
    const MPlayContext level(&rootContext, root);
    MPlayState state;
    state.position = from;
    state.startPosition = from;
    playRange(trackEvent, &level, from, to, state, windowMode);
}

bool MMidiWriteCollector::playEvent(MEvent* part, const MContext* context, double from, double to, MPlayState& state,
                                    std::int32_t mode) {
    return MPlayer::playEvent(part, context, from, to, state, mode);
}

void MMidiWriteCollector::queueItem(MPlayState&, const MContext*, PEvent* item) {
    FSharedHolder<PMidiEvent> message(static_cast<PMidiEvent*>(item));
    message->retain();
    if (channel >= 0 && channel <= MMidiEvent::highestChannel) message->setChannel(static_cast<std::uint8_t>(channel));
    const auto after = [](const FSharedHolder<PMidiEvent>& held, double start) { return held->getStart() <= start; };
    auto insert = [&](FSharedHolder<PMidiEvent> event) {
        const double start = event->getStart();
        // Items come nearly in order: the place is searched from the back.
        auto at = std::find_if(queue.rbegin(), queue.rend(), [&](const auto& held) { return after(held, start); });
        queue.insert(at.base(), std::move(event));
    };
    if (message->isNoteOn()) {
        FSharedHolder<PMidiEvent> off(static_cast<PMidiEvent*>(message->clone()));
        off->setStart(message->getStart() + message->getLength());
        off->setLength(0.0);
        off->setData2(0);
        insert(std::move(message));
        insert(std::move(off));
        return;
    }
    insert(std::move(message));
}

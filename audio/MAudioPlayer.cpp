#include "audio/MAudioPlayer.h"

#include "audio/MAudioEvent.h"
#include "audio/MAudioTrack.h"
#include "audio/MPlaybackSegment.h"
#include "audio/PAudioClip.h"
#include "audiofile/AudioCluster.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FTerminator.h"
#include "engine/MContext.h"
#include "engine/MEvent.h"

#include <algorithm>
#include <utility>

TARVEX_DEFINE_CLASS(MAudioPlayer, MPlayer, 0)

namespace {

const FInitializer startUpHook(&MAudioPlayer::startUp, MAudioPlayer::hookName);
const FTerminator shutDownHook(&MAudioPlayer::shutDown, MAudioPlayer::hookName);

MAudioTrack* audioTrackOf(const MContext* context) {
    MTrack* track = context ? context->getTrack() : nullptr;
    return track && track->isKindOf("MAudioTrack") ? static_cast<MAudioTrack*>(track) : nullptr;
}

}  // namespace

MAudioPlayer::MAudioPlayer() {
    if (!current) current = this;
}

MAudioPlayer::~MAudioPlayer() {
    if (current == this) current = nullptr;
}

bool MAudioPlayer::startUp() {
    if (!current) new MAudioPlayer();
    return true;
}

bool MAudioPlayer::shutDown() {
    delete current;
    return true;
}

bool MAudioPlayer::acceptsTrack(const MEvent* event) const {
    return event && (event->isKindOf("MAudioTrackEvent") || event->isKindOf("MAudioTrackFolder"));
}

bool MAudioPlayer::isTargetTrack(const MEvent* event) const {
    return event && event->isKindOf("MAudioTrackEvent");
}

PEvent* MAudioPlayer::createPlayItem(const MContext* context, MEvent* event) {
    if (!event || !event->isKindOf("MAudioEvent")) return nullptr;
    return createPlaybackSegment(context, static_cast<MAudioEvent*>(event));
}

MPlaybackSegment* MAudioPlayer::createPlaybackSegment(const MContext* context, MAudioEvent* event) {
    PAudioClip* clip = event->getClip();
    if (!context || !clip || clip->getMediaStatus() != PMediaDescriptor::available) return nullptr;
    AudioCluster* cluster = clip->getAudioCluster();
    if (!cluster) return nullptr;
    auto* segment = new MPlaybackSegment(cluster, cluster);
    segment->setStart(context->getStart(event));
    segment->setEnd(context->getEnd(event));
    segment->setOffset(context->getOffset(event));
    segment->setNumber(event->getNumber());
    segment->setLevel(event->getLevel());
    segment->setGain(event->getPlayGain());
    return segment;
}

double MAudioPlayer::getPosition() const {
    FLockHolder holder(getLock());
    return const_cast<MAudioPlayer*>(this)->getPlayState().position;
}

void MAudioPlayer::queueItem(MPlayState& state, const MContext* context, PEvent* item) {
    MAudioTrack* track = audioTrackOf(context);
    if (!track || (onlyTrack && track != onlyTrack) || !item->isKindOf("MPlaybackSegment")) return;
    auto* segment = static_cast<MPlaybackSegment*>(item);
    segment->restorePlayStream();
    const double position = cutPosition >= 0.0 ? cutPosition : state.startPosition;
    if (segment->getTarget()) {
        if (segment->getEnd() < position) return;
        if (segment->getStart() < position) {
            segment->moveStartKeepEnd(position - segment->getStart());
            segment->setFlag(MPlaybackSegment::cutAtPlayPositionFlag, true);
            if (segment->getLength() <= 0.0) return;
        }
    }
    track->queueEvent(segment);
}

void MAudioPlayer::catchUpSource(MTrack* track, double position) {
    FLockHolder holder(getLock());
    MTrack* const previousTrack = std::exchange(onlyTrack, track);
    const double previousCut = std::exchange(cutPosition, position);
    MPlayer::catchUpSource(track, position);
    onlyTrack = previousTrack;
    cutPosition = previousCut;
}

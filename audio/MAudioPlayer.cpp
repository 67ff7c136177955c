#include "audio/MAudioPlayer.h"

#include "audio/MAudioEvent.h"
#include "audio/MAudioTrack.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MCrossFade.h"
#include "audio/MPlaybackSegment.h"
#include "audio/PAudioClip.h"
#include "audiofile/AudioCluster.h"
#include "audiofile/AudioFile.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FTerminator.h"
#include "engine/MAutoFadeSetting.h"
#include "engine/MContext.h"
#include "engine/MEvent.h"
#include "engine/MInterpolator.h"
#include "transport/TTimeDomain.h"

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
    if (current) return;
    current = this;
    MPlayer::setAudioPlayer(this);
}

MAudioPlayer::~MAudioPlayer() {
    if (current != this) return;
    current = nullptr;
    MPlayer::setAudioPlayer(nullptr);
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

namespace {

// A frame of the clip's file at its own rate: the event's units rounded.
std::int64_t fileFrame(const PAudioClip* clip, const MAudioEvent* event, double units) {
    const TTimeDomain fileDomain(TTimeDomain::samples, clip->getSampleRate());
    const double frames = event->getTimeDomain().convertTo(fileDomain, units);
    return static_cast<std::int64_t>(frames + 0.5);
}

void splice(AudioCluster* copy, std::int64_t at, AudioFile* file) {
    FSharedHolder<AudioCluster> piece(new AudioCluster(file));
    copy->replaceRange(at, piece->getLength(), piece.get());
}

}  // namespace

// The fade files that are ready play in place of the frames they fade; one
// still being rendered leaves those frames as they are.
MPlaybackSegment* MAudioPlayer::createPlaybackSegment(const MContext* context, MAudioEvent* event, bool withAutoFades) {
    PAudioClip* clip = event->getClip();
    if (!context || !clip || clip->getMediaStatus() != PMediaDescriptor::available) return nullptr;
    AudioCluster* cluster = clip->getAudioCluster();
    if (!cluster) return nullptr;
    AudioFile* fadeInFile = event->isFadeInPending() ? nullptr : event->getFadeInFile();
    AudioFile* fadeOutFile = event->isFadeOutPending() ? nullptr : event->getFadeOutFile();
    AudioFile* crossFadeFile = event->isCrossFadePending() ? nullptr : event->getCrossFadeFile();
    FSharedHolder<AudioCluster> copy;
    if (fadeInFile || fadeOutFile || crossFadeFile) {
        copy.reset(new AudioCluster(*cluster));
        if (fadeInFile) splice(copy.get(), fileFrame(clip, event, event->getOffset()), fadeInFile);
        if (fadeOutFile) splice(copy.get(), fileFrame(clip, event, event->getFadeOutStart()), fadeOutFile);
        if (crossFadeFile) {
            const TTimeDomain fileDomain(TTimeDomain::samples, clip->getSampleRate());
            const double start =
                TTimeDomain::secondsDomain.convertTo(fileDomain, event->getCrossFade()->getStart(context));
            splice(copy.get(), static_cast<std::int64_t>(start + 0.5), crossFadeFile);
        }
    }
    auto* segment = new MPlaybackSegment(copy ? copy.get() : cluster, cluster);
    double shift = 0.0;
    if (const MAudioEvent* left = event->getLeftEvent(); left && left->getCrossFadeFile())
        shift = std::max(0.0, left->getCrossFadeLength(context));
    segment->setStart(context->getStart(event) + shift);
    segment->setEnd(context->getEnd(event));
    segment->setOffset(context->getOffset(event) + shift);
    segment->setNumber(event->getNumber());
    segment->setLevel(event->getLevel());
    segment->setGain(event->getPlayGain());
    if (withAutoFades) attachAutoFades(context, event, segment);
    return segment;
}

// The track's automatic fades, where the event has no fade or crossfade of its own at that edge.
void MAudioPlayer::attachAutoFades(const MContext* context, const MAudioEvent* event, MPlaybackSegment* segment) {
    MEvent* owner = context->getTrackEvent();
    if (!owner || !owner->isKindOf("MAudioTrackEvent")) return;
    MAutoFadeSetting* settings = static_cast<MAudioTrackEvent*>(owner)->getEffectiveAutoFadeSetting();
    if (!settings || settings->getFlags() == 0) return;
    segment->setAutoFades(settings);
    if (event->getLeftEvent() || event->getFadeInFile()) segment->setFlag(MPlaybackSegment::autoFadeInFlag, false);
    if (event->getCrossFadePartner() || event->getFadeOutFile()) {
        segment->setFlag(MPlaybackSegment::autoFadeOutFlag, false);
        segment->setFlag(MPlaybackSegment::autoCrossFadeFlag, false);
    }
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
    // The walk goes window by window: what follows this segment may come with a later one.
    segment->setFlag(MPlaybackSegment::continuedFlag, true);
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

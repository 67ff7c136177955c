#include "audio/MAudioSegmentSource.h"

#include "audio/MAudioPlayer.h"
#include "audio/MCrossFade.h"
#include "audio/MFade.h"
#include "audio/MPlaybackSegment.h"
#include "audiofile/AudioCluster.h"
#include "collect/FSharedHolder.h"
#include "engine/MAutoFadeSetting.h"
#include "engine/MInterpolator.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

using Flag = MPlaybackSegment;

AudioCluster* clusterOf(const MPlaybackSegment* segment) {
    CmObject* target = segment->getTarget();
    return target && target->isKindOf("AudioCluster") ? static_cast<AudioCluster*>(target) : nullptr;
}

// The rendered frames (a new reference) play in place of the range of the copy.
void spliceRendered(AudioCluster* copy, std::int64_t start, std::int64_t count, AudioStream* rendered) {
    if (!rendered) return;
    FSharedHolder<AudioStream> held(rendered);
    FSharedHolder<AudioCluster> piece(new AudioCluster(rendered));
    copy->replaceRange(start, count, piece.get());
}

}  // namespace

MAudioSegmentSource::~MAudioSegmentSource() {
    clearSource();
}

void MAudioSegmentSource::clearSource() {
    clear();
    if (lookAhead) lookAhead->release();
    lookAhead = nullptr;
}

PAudioSegment* MAudioSegmentSource::nextClusterSegment() {
    return nextPlaybackSegment();
}

MOverlapResolver::Priority MAudioSegmentSource::priorityOf(const PEvent* item) const {
    return { item->getWord4(), item->getWord2() };
}

PEvent* MAudioSegmentSource::createSegment(PEvent* item) {
    return copySegment(static_cast<MPlaybackSegment*>(item));
}

MPlaybackSegment* MAudioSegmentSource::copySegment(MPlaybackSegment* segment) {
    if (segment->hasFlag(Flag::cutAtPlayPositionFlag)) {
        segment->setFlag(Flag::cutAtPlayPositionFlag, false);
        segment->setFlag(Flag::autoFadeInFlag, false);
    }
    return new MPlaybackSegment(*segment, false);
}

std::int64_t MAudioSegmentSource::rounded(double seconds) const {
    return static_cast<std::int64_t>(toFrames(seconds) + 0.5);
}

AudioCluster* MAudioSegmentSource::copyOf(MPlaybackSegment* segment, AudioCluster*& copy) const {
    if (!copy) copy = new AudioCluster(*clusterOf(segment));
    return copy;
}

// Automatic fades are rendered here, on the feeder thread, for short ranges only.
MPlaybackSegment* MAudioSegmentSource::nextPlaybackSegment() {
    MPlaybackSegment* segment =
        lookAhead ? std::exchange(lookAhead, nullptr) : static_cast<MPlaybackSegment*>(nextSegment());
    if (!segment || segment->getLength() <= 0.0 || !segment->hasFades() || !segment->getAutoFades() ||
        !clusterOf(segment))
        return segment;
    rate = rateOwner ? rateOwner->getCursorSampleRate() : 0.0;
    if (!(rate > 0.0)) return segment;
    const double length = segment->getAutoFades()->getLength();
    MPlaybackSegment* next = segmentAfter(segment);
    AudioCluster* copy = nullptr;
    if (next && std::fabs(next->getStart() - segment->getEnd()) < touchTolerance && clusterOf(next))
        crossFadeInto(segment, next, length, copy);
    lookAhead = next;
    fadeEdges(segment, length, copy);
    if (copy) {
        segment->setTarget(copy);
        copy->release();
    }
    return segment;
}

// The queue runs dry at the player's window: a segment the player marked as continued may
// have its neighbour just beyond it, so the player walks on to the segment's end first.
MPlaybackSegment* MAudioSegmentSource::segmentAfter(const MPlaybackSegment* segment) {
    if (auto* next = static_cast<MPlaybackSegment*>(nextSegment())) return next;
    if (!segment->hasFlag(Flag::continuedFlag)) return nullptr;
    MPlayer* walker = player ? player : MAudioPlayer::get();
    if (!walker) return nullptr;
    walker->playUpTo(segment->getEnd());
    return static_cast<MPlaybackSegment*>(nextSegment());
}

void MAudioSegmentSource::crossFadeInto(MPlaybackSegment* segment, MPlaybackSegment*& next, double length,
                                        AudioCluster*& copy) {
    const std::int64_t segmentEnd = rounded(segment->getOffset() + segment->getLength());
    const std::int64_t nextStart = rounded(next->getOffset());
    if (next->getSource() == segment->getSource() && segmentEnd == nextStart) {
        segment->setFlag(Flag::autoFadeOutFlag, false);
        segment->setFlag(Flag::autoCrossFadeFlag, false);
        next->setFlag(Flag::autoFadeInFlag, false);
    }
    if (!segment->hasFlag(Flag::autoCrossFadeFlag)) return;
    const double span = std::min({ length, segment->getLength() / 2.0, next->getLength() / 2.0 });
    if (span <= 0.0) return;
    const std::int64_t origin = rounded(segment->getOffset());
    const std::int64_t half = static_cast<std::int64_t>(toFrames(span)) / 2;
    const std::int64_t before = std::min(half, (segmentEnd - origin) / 2);
    std::int64_t leftAt = std::max<std::int64_t>(0, segmentEnd - before);
    const auto leftBase = static_cast<std::int64_t>(std::floor(toFrames(segment->getStart() - segment->getOffset())));
    const auto rightBase = static_cast<std::int64_t>(std::floor(toFrames(next->getStart() - next->getOffset())));
    std::int64_t rightAt = leftBase + leftAt - rightBase;
    if (rightAt < 0) {
        leftAt -= rightAt;
        rightAt = 0;
    }
    AudioCluster* left = clusterOf(segment);
    const std::int64_t nextEnd = rounded(next->getOffset() + next->getLength());
    const std::int64_t frames =
        std::min({ 2 * half, left->getLength() - segmentEnd, nextStart + (nextEnd - nextStart) / 2 - rightAt });
    if (frames <= 0) return;
    // The splice plays at this segment's gain: the next side is weighted by
    // its own gain over this one's, and a silent segment makes no crossfade.
    if (!(segment->getGain() > 0.0f)) return;
    const MAutoFadeSetting* settings = segment->getAutoFades();
    AudioStream* rendered = MCrossFade::renderCrossFadeNow(
        settings->getCrossFadeLeftCurve(), left, leftAt, settings->getCrossFadeRightCurve(), clusterOf(next), rightAt,
        frames + 2, true, 1.0f, next->getGain() / segment->getGain());
    if (!rendered) return;
    spliceRendered(copyOf(segment, copy), leftAt, frames + 2, rendered);
    const double shift = toSeconds(leftAt + frames - segmentEnd);
    next->setFlag(Flag::autoFadeInFlag, false);
    next->setStart(next->getStart() + shift);
    next->setOffset(next->getOffset() + shift);
    next->setLength(next->getLength() - shift);
    if (next->getLength() < shortestSegment) {
        next->release();
        next = nullptr;
    }
    segment->setLength(segment->getLength() + shift);
    segment->setFlag(Flag::autoFadeOutFlag, false);
}

void MAudioSegmentSource::fadeEdges(MPlaybackSegment* segment, double length, AudioCluster*& copy) {
    const bool in = segment->hasFlag(Flag::autoFadeInFlag);
    const bool out = segment->hasFlag(Flag::autoFadeOutFlag);
    double fadeIn = in ? length : 0.0;
    double fadeOut = out ? length : 0.0;
    if (segment->getLength() < fadeIn + fadeOut) {
        const double limit = in && out ? segment->getLength() / 2.0 : segment->getLength();
        fadeIn = std::min(fadeIn, limit);
        fadeOut = std::min(fadeOut, limit);
    }
    const MAutoFadeSetting* settings = segment->getAutoFades();
    AudioCluster* source = clusterOf(segment);
    if (in && fadeIn > 0.0) {
        const std::int64_t start = rounded(segment->getOffset());
        const std::int64_t frames = rounded(fadeIn);
        AudioStream* rendered = MFade::renderFadeInNow(settings->getFadeInCurve(), source, start, frames, true);
        if (rendered) spliceRendered(copyOf(segment, copy), start, frames, rendered);
    }
    if (out && fadeOut > 0.0) {
        const std::int64_t end = rounded(segment->getOffset() + segment->getLength());
        const std::int64_t frames = rounded(fadeOut);
        AudioStream* rendered =
            MFade::renderFadeOutNow(settings->getFadeOutCurve(), source, end - frames, frames + 2, true);
        if (rendered) spliceRendered(copyOf(segment, copy), end - frames, frames + 2, rendered);
    }
}

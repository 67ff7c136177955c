#include "audio/MPlaybackSegment.h"

#include "audio/Retained.h"
#include "collect/FClass.h"
#include "engine/MAutoFadeSetting.h"
#include "engine/MInterpolator.h"

TARVEX_DEFINE_CLASS(MPlaybackSegment, PAudioSegment, 0)

MPlaybackSegment::MPlaybackSegment(CmObject* playStream, CmObject* sourceStream) {
    setPlayStream(playStream);
    setSource(sourceStream);
}

MPlaybackSegment::MPlaybackSegment(const MPlaybackSegment& other, bool withTimes) : PAudioSegment(other, withTimes) {
    setPlayStream(other.getPlayStream());
    setSource(other.getSource());
    autoFades.reset(retained(other.autoFades.get()));
    if (!withTimes) setTarget(other.getTarget());
}

void MPlaybackSegment::setSource(CmObject* stream) {
    source.reset(retained(stream));
}

void MPlaybackSegment::setPlayStream(CmObject* stream) {
    playStream.reset(retained(stream));
    setTarget(stream);
}

void MPlaybackSegment::setAutoFades(MAutoFadeSetting* settings) {
    autoFades.reset(retained(settings));
    setFades(settings, settings ? settings->getFlags() : 0);
}

MAutoFadeSetting* MPlaybackSegment::getAutoFades() const {
    return static_cast<MAutoFadeSetting*>(autoFades.get());
}

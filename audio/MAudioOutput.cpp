#include "audio/MAudioOutput.h"

#include "audio/MAudioPlayer.h"
#include "audio/MAudioTrack.h"
#include "collect/FClass.h"
#include "devices/PAudioSegment.h"
#include "engine/MRoot.h"
#include "transport/TGTransport.h"
#include "transport/TTime.h"
#include "transport/TTimeDomain.h"

#include <cstring>

TARVEX_DEFINE_CLASS(MAudioOutput, POutput, 0)

MAudioOutput::MAudioOutput() : source(nullptr, this) {
}

MAudioOutput::MAudioOutput(MAudioTrack* track, const char* name)
    : POutput(nullptr, name), track(track), source(track, this) {
}

MAudioOutput::~MAudioOutput() {
    walker.releaseCurrent();
    source.clearSource();
}

bool MAudioOutput::acceptsData(const char* name) const {
    return name && std::strcmp(name, dataClassName) == 0;
}

float MAudioOutput::getCursorSampleRate() const {
    if (track && track->getRoot()) return track->getRoot()->getSampleRate();
    const TGTransport* transport = TGTransport::get();
    return transport ? transport->getSampleRate() : 0.0f;
}

PAudioSegment* MAudioOutput::pullSegmentAt(double position) {
    MAudioPlayer* player = MAudioPlayer::get();
    if (!track || !player) return nullptr;
    const TGTransport* transport = TGTransport::get();
    if (transport && transport->isOffline() && player->getPosition() < position)
        player->advanceTo(position + player->getLookAhead());
    FLockHolder playerHolder(player->getWalkLock());
    FLockHolder trackHolder(track->getLock());
    return walker.nextFileSegment();
}

void MAudioOutput::prepareAt(double position) {
    MAudioPlayer* player = MAudioPlayer::get();
    if (!track) return;
    track->clearQueue();
    if (player) player->catchUpSource(track, position);
}

CmObject* MAudioOutput::pullDataAt(std::intptr_t time) {
    const auto* until = reinterpret_cast<const TTime*>(time);
    return until ? pullSegmentAt(until->getValueIn(TTimeDomain::secondsDomain)) : nullptr;
}

bool MAudioOutput::prepare(std::intptr_t time) {
    const auto* from = reinterpret_cast<const TTime*>(time);
    if (from) prepareAt(from->getValueIn(TTimeDomain::secondsDomain));
    return true;
}

void MAudioOutput::resetWalker() {
    walker.reset();
}

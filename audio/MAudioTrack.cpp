#include "audio/MAudioTrack.h"

#include "audio/MAudioInput.h"
#include "audio/MAudioOutput.h"
#include "audio/MAudioPlayer.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "devices/PAudioSegment.h"
#include "devices/PChannel.h"
#include "devices/PEvent.h"
#include "engine/MContext.h"
#include "gui/values/UValue.h"
#include "transport/TGTransport.h"
#include "transport/TTime.h"

// Version 1: the track's own stored form counts link numbers in 32 bits from
// its version 1 on, and it reads by the version of the class stored.
TARVEX_DEFINE_CLASS(MAudioTrack, MTrack, 1)

MAudioTrack::MAudioTrack() {
    makePortsAndValues();
}

MAudioTrack::MAudioTrack(MRoot* root, const PDeviceLink& link) : MTrack(root, link) {
    makePortsAndValues();
}

void MAudioTrack::makePortsAndValues() {
    output = new MAudioOutput(this, outputName);
    input = new MAudioInput(this, inputName);
    stereo = new UValue();
    stereo->setClient(this, stereoTag);
}

MAudioTrack::~MAudioTrack() {
    setRecordArmed(false);
    joinIdleTasks(false);
    clearQueue();
    output->disconnectAll();
    input->disconnectAll();
    output->release();
    input->release();
    stereo->setClient(nullptr, stereoTag);
    stereo->release();
}

PPort* MAudioTrack::getInputPort() const {
    return input;
}

PPort* MAudioTrack::getOutputPort() const {
    return output;
}

// Storage ------------------------------------------------------------------------

bool MAudioTrack::writeTo(FArchive* archive) const {
    if (!MTrack::writeTo(archive)) return false;
    std::uint16_t stored = 0;
    if (isStereo()) stored |= storedStereoBit;
    if (linkFlags & 0x4) stored |= storedLinkBBit;
    if (linkFlags & linkFlagA) stored |= storedLinkABit;
    return archive->getStream()->writeInt16(static_cast<std::int16_t>(stored)) && archive->getError() == 0;
}

bool MAudioTrack::readFrom(FArchive* archive) {
    if (!MTrack::readFrom(archive)) return false;
    std::int16_t stored = 0;
    if (!archive->getStream()->readInt16(stored)) return false;
    stereo->setValue((stored & storedStereoBit) ? 1 : 0);
    linkFlags = (stored & storedLinkBBit) ? linkFlagsB : 0;
    if (stored & storedLinkABit) linkFlags |= linkFlagA;
    return archive->getError() == 0;
}

// Stereo -------------------------------------------------------------------------

bool MAudioTrack::isStereo() const {
    return stereo->getValue() != 0;
}

bool MAudioTrack::setStereo(bool on) {
    if (isStereo() != on) stereo->userSetValue(on ? 1 : 0);
    return isStereo();
}

void MAudioTrack::applyStereoToChannel() {
    PChannel* channel = getChannel();
    if (!channel) return;
    channel->setParameterValue(stereoTag, stereo->getValue());
    stereo->setValue(channel->getParameterValue(stereoTag));
}

void MAudioTrack::update(CmObject* sender, FChangeMessage) {
    if (sender != stereo || !getChannel()) return;
    applyStereoToChannel();
    deferChanged(1);
}

// Life ---------------------------------------------------------------------------

bool MAudioTrack::activate() {
    if (!MTrack::activate()) return false;
    if (getChannel()) getChannel()->setParameterValue(stereoTag, stereo->getValue());
    if (MAudioPlayer* player = MAudioPlayer::get()) player->addSource(this);
    return true;
}

bool MAudioTrack::deactivate() {
    if (!isActive()) return false;
    setRecordArmed(false);
    if (MAudioPlayer* player = MAudioPlayer::get()) player->removeSource(this);
    return MTrack::deactivate();
}

bool MAudioTrack::reschedule() {
    clearQueue();
    const TGTransport* transport = TGTransport::get();
    MAudioPlayer* player = MAudioPlayer::get();
    if (player && transport) player->catchUpSource(this, transport->getPositionSeconds());
    // What the engine read ahead from the old queue is stale: it asks again from here on.
    output->invalidate(0);
    return true;
}

double MAudioTrack::getPlayerPosition() const {
    MAudioPlayer* player = MAudioPlayer::get();
    return player ? player->getPosition() : 0.0;
}

TTime MAudioTrack::getPlayPosition() const {
    if (!MAudioPlayer::get()) return MTrack::getPlayPosition();
    return TTime(TTimeDomain::secondsDomain, getPlayerPosition());
}

// The queue ----------------------------------------------------------------------

void MAudioTrack::clearQueue() {
    FLockHolder holder(getLock());
    MTrack::clearQueue();
    if (output) output->resetWalker();
}

PEvent* MAudioTrack::takeFirstQueued() {
    FLockHolder holder(getLock());
    PEvent* first = getQueue().firstEvent();
    if (!first) return nullptr;
    first->retain();
    getQueue().remove(first);
    return first;
}

PEvent* MAudioTrack::nextQueued(PEvent* previous) {
    FLockHolder holder(getLock());
    if (PEvent* first = takeFirstQueued()) return first;
    if (!previous || !previous->hasFlag(MPlayer::followedFlag)) return nullptr;
    if (MAudioPlayer* player = MAudioPlayer::get()) player->advanceTo(previous->getEnd());
    return takeFirstQueued();
}

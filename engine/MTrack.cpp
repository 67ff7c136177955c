#include "engine/MTrack.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FMemoryStream.h"
#include "collect/FStream.h"
#include "collect/FStreamArchive.h"
#include "devices/PChannel.h"
#include "devices/PDevice.h"
#include "devices/PEvent.h"
#include "devices/PPort.h"
#include "devices/PStudio.h"
#include "engine/MRoot.h"
#include "transport/TGTransport.h"
#include "transport/TTime.h"

#include <cstring>

TARVEX_DEFINE_CLASS(MTrack, FShared, MTrack::classVersion)

namespace {

PDevice* findStudioDevice(const CmText& name) {
    PStudio* studio = PStudio::get();
    return studio ? studio->findDeviceByName(name.getChars() ? name.getChars() : "") : nullptr;
}

// A growable stream whose typed values are big-endian.
FMemoryStream* newChannelState() {
    auto* stream = new FMemoryStream;
    stream->swap = 1;
    return stream;
}

}  // namespace

MTrack::MTrack() = default;

MTrack::MTrack(MRoot* root, const PDeviceLink& link) : link(link), root(root) {
}

MTrack::~MTrack() {
    clearQueue();
}

bool MTrack::setDevice(PDevice* newDevice) {
    channel = nullptr;
    device = newDevice;
    return true;
}

bool MTrack::setChannel(PChannel* newChannel) {
    const bool wasActive = active;
    if (wasActive) deactivate();
    channel = newChannel;
    if (wasActive) activate();
    device = newChannel ? newChannel->getDevice() : nullptr;
    return true;
}

bool MTrack::clearChannel() {
    const bool wasActive = active;
    if (wasActive) deactivate();
    channel = nullptr;
    if (wasActive) activate();
    device = nullptr;
    return true;
}

bool MTrack::activate() {
    if (active) return false;
    active = true;
    if (root) root->addActiveTrack(this);
    resolveLink();
    if (channel) connectChannelPorts();
    deferChanged(1);
    return true;
}

void MTrack::resolveLink() {
    switch (link.kind) {
    case PDeviceLink::kindDeviceNumber: return attachOwnChannel();
    case PDeviceLink::kindDevice: setDevice(findStudioDevice(link.name)); return;
    case PDeviceLink::kindPort:
        if (PPort* port = getOutputPort(); port && PStudio::get()) PStudio::get()->addPendingConnection(port, link);
        return;
    case PDeviceLink::kindChannel: return takeIndexedChannel();
    default: return;
    }
}

// The channel is taken as it is: going through setChannel here would
// deactivate and activate again, which resolves this link again, without end.
void MTrack::takeIndexedChannel() {
    PDevice* found = findStudioDevice(link.name);
    PChannel* indexed = found ? found->getChannel(link.number) : nullptr;
    if (!indexed) return;
    channel = indexed;
    device = found;
}

void MTrack::connectChannelPorts() {
    PPort* trackOutput = getOutputPort();
    PPort* channelInput = channel->getInputPort();
    if (trackOutput && channelInput) {
        trackOutput->disconnectAll();
        channelInput->disconnectAll();
        trackOutput->connect(channelInput);
        channelInput->setUsingTrack(this);
    }
    PPort* channelOutput = channel->getOutputPort();
    PPort* trackInput = getInputPort();
    if (channelOutput && trackInput) {
        channelOutput->disconnectAll();
        trackInput->disconnectAll();
        channelOutput->connect(trackInput);
        channelOutput->setUsingTrack(this);
    }
}

bool MTrack::deactivate() {
    if (!active) return false;
    active = false;
    if (PPort* port = getOutputPort()) port->disconnectAll();
    if (PPort* port = getInputPort()) port->disconnectAll();
    if (root) root->removeActiveTrack(this);
    if (link.kind == PDeviceLink::kindPort) {
        if (PPort* port = getOutputPort(); port && PStudio::get()) PStudio::get()->removePendingConnection(port, link);
    } else if (link.kind == PDeviceLink::kindDevice) {
        setDevice(nullptr);
    } else if (link.kind == PDeviceLink::kindDeviceNumber) {
        detachOwnChannel();
    }
    channel = nullptr;
    changed(1);
    return true;
}

void MTrack::attachOwnChannel() {
    if (channel) return;
    PDevice* owner = findStudioDevice(link.name);
    if (!owner) return;
    PChannel* made = owner->createTrackChannel(link.number, number);
    if (!made) return;
    channel = made;
    if (channelState) {
        channelState->rewind();
        FStreamArchive archive(channelState.get(), false);
        archive.readContents(channel);
        return;
    }
    channelState.reset(newChannelState());
    channel->refreshParameters();
}

void MTrack::saveChannelSettings() const {
    if (!channelState) channelState.reset(newChannelState());
    channelState->swap = 1;
    channelState->rewind();
    FStreamArchive archive(channelState.get(), true);
    archive.writeContents(channel);
    channelState->truncateAtPosition();
}

void MTrack::detachOwnChannel() {
    if (!channel) return;
    PDevice* owner = findStudioDevice(link.name);
    if (!owner) return;
    saveChannelSettings();
    owner->releaseTrackChannel(channel);
    channel = nullptr;
}

bool MTrack::setSuspended(bool on) {
    suspended = on;
    return true;
}

TTime MTrack::getPlayPosition() const {
    TGTransport* transport = TGTransport::get();
    return transport ? transport->getPosition() : TTime();
}

bool MTrack::testPlayRange(const TTime& start, const TTime& end) {
    TGTransport* transport = TGTransport::get();
    if (!transport) return true;
    if (transport->isCycleActive()) {
        if (start.isGreater(transport->getRightLocator())) return true;
        if (end.isLess(transport->getLeftLocator()) && end.isLess(transport->getPosition())) return true;
        return reschedule();
    }
    if (end.isLessOrEqual(transport->getPosition())) return true;
    if (start.isLess(getPlayPosition())) return reschedule();
    return false;
}

void MTrack::queueEvent(PEvent* event) {
    FLockHolder holder(lock);
    queue.insertSorted(event);
}

void MTrack::clearQueue() {
    FLockHolder holder(lock);
    queue.removeAll();
}

void MTrack::setNumber(std::int32_t value) {
    number = value;
    if (channel) channel->setTrackNumber(value);
}

void MTrack::refreshPortLinkNames() const {
    PPort* port = getOutputPort();
    if (!port || port->getConnectionCount() == 0) return;
    PPort* peer = port->getConnection(0);
    PDevice* owner = peer ? peer->getDevice() : nullptr;
    if (!owner) return;
    link.name = owner->getNameText();
    link.secondName = peer->getNameText();
}

bool MTrack::writeTo(FArchive* archive) const {
    if (link.kind == PDeviceLink::kindPort) refreshPortLinkNames();
    FStream* stream = archive->getStream();
    if (!stream->writeInt16(static_cast<std::int16_t>(link.kind)) || !archive->writeText(link.name) ||
        !stream->writeInt32(link.number))
        return false;
    if (link.kind == PDeviceLink::kindPort && !archive->writeText(link.secondName)) return false;
    if (link.kind == PDeviceLink::kindDeviceNumber && !writeChannelSettings(archive)) return false;
    return archive->getError() == 0;
}

// The settings held are written whether the track is active or not: an
// inactive project's tracks keep their mixer settings when it is saved.
bool MTrack::writeChannelSettings(FArchive* archive) const {
    if (channel) saveChannelSettings();
    FStream* stream = archive->getStream();
    const std::int32_t length = channelState ? channelState->getLength() : 0;
    if (!stream->writeInt32(length)) return false;
    return length == 0 || stream->writeBytes(channelState->getData(), length);
}

bool MTrack::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    std::int16_t kind = 0;
    if (!stream->readInt16(kind) || !archive->readText(link.name)) return false;
    link.kind = kind;
    if (archive->getVersion() == 0) {
        std::int16_t shortNumber = 0;
        if (!stream->readInt16(shortNumber)) return false;
        link.number = shortNumber;
    } else if (!stream->readInt32(link.number)) {
        return false;
    }
    if (link.kind == PDeviceLink::kindPort && !archive->readText(link.secondName)) return false;
    if (link.kind == PDeviceLink::kindDeviceNumber && !readChannelSettings(archive)) return false;
    return archive->getError() == 0;
}

// A block longer than the bytes that remain is damage, not settings.
bool MTrack::readChannelSettings(FArchive* archive) {
    FStream* stream = archive->getStream();
    channelState.reset();
    std::int32_t length = 0;
    if (!stream->readInt32(length) || length < 0 || length > stream->remaining()) return false;
    if (length == 0) return true;
    channelState.reset(newChannelState());
    if (!channelState->reserve(length)) {
        channelState.reset();
        return stream->seek(length, FStream::fromCurrent) >= 0;
    }
    return stream->copyTo(channelState.get(), length);
}

#include "engine/MTrackEvent.h"

#include "collect/CmText.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "collect/FStream.h"
#include "engine/MContext.h"
#include "engine/MDataNode.h"
#include "engine/MMemoryCopyArchive.h"
#include "engine/MRoot.h"
#include "engine/MTrack.h"
#include "transport/TGTransport.h"

#include <cmath>
#include <ostream>

TARVEX_DEFINE_CLASS(MTrackEvent, MEvent, MTrackEvent::classVersion)

MTrackEvent::MTrackEvent() = default;

MTrackEvent::MTrackEvent(MDataNode* node, MTrack* track) : track(track) {
    if (track) track->retain();
    setNode(node);
}

MTrackEvent::MTrackEvent(const MTrackEvent& other)
    : MEvent(other),
      firstValue(other.firstValue),
      secondValue(other.secondValue),
      track(other.track),
      trackFlags(other.trackFlags),
      vertical(other.vertical),
      start(other.start),
      length(other.length) {
    if (track) track->retain();
    setNode(other.node);
}

MTrackEvent::~MTrackEvent() {
    if (track) track->release();
    setNode(nullptr);
}

void MTrackEvent::printOn(std::ostream& out) const {
    const CmText* name = getName();
    out << getClassName() << " " << vertical << ":" << (name && name->getChars() ? name->getChars() : "") << '\n';
    if (node)
        node->printOn(out);
    else
        out << "No Tracknode" << '\n';
}

bool MTrackEvent::readFrom(FArchive* archive) {
    if (!MEvent::readFrom(archive)) return false;
    setFlag(savedMuteFlag | soloedFlag, false);
    if (track) track->release();
    CmObject* object = archive->readObject("MTrack", false);
    track = object && object->isKindOf("MTrack") ? static_cast<MTrack*>(object) : nullptr;
    if (object && !track) object->release();
    if (archive->getClassVersion("MTrackEvent") >= 1) {
        FStream* stream = archive->getStream();
        if (!stream->readLong(firstValue) || !stream->readLong(secondValue)) return false;
    }
    return archive->getError() == 0;
}

bool MTrackEvent::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    return MEvent::writeTo(archive) && archive->writeObject(track, false) && stream->writeLong(firstValue) &&
           stream->writeLong(secondValue);
}

MEvent* MTrackEvent::duplicate(int mode) const {
    if (mode != deepCopy) return MEvent::duplicate(mode);
    FSharedHolder<FMemoryStream> stream(new FMemoryStream);
    MMemoryCopyArchive writer(stream.get());
    if (!writer.writeObject(this, false)) return nullptr;
    stream->rewind();
    MMemoryCopyArchive reader(stream.get(), writer);
    CmObject* copy = reader.readObject("MTrackEvent", false);
    if (copy && copy->isKindOf("MTrackEvent")) return static_cast<MEvent*>(copy);
    if (copy) copy->release();
    return nullptr;
}

double MTrackEvent::getLength() const {
    MRoot* root = node ? node->getRoot() : nullptr;
    if (!root) return length;
    return TTimeDomain::secondsDomain.convertTo(node->getTimeDomain(), root->getLength());
}

bool MTrackEvent::activate() {
    if (node) node->onActivate();
    if (track) track->activate();
    return true;
}

bool MTrackEvent::deactivate() {
    if (track) track->deactivate();
    if (node) node->onDeactivate();
    return true;
}

void MTrackEvent::setMuted(bool on) {
    setFlag(mutedFlag, on);
    if (node) {
        node->extendRange(0.0, muteRangeSeconds, true);
        node->changed(1);
    }
    changed(1);
}

void MTrackEvent::setSoloed(bool on) {
    setFlag(soloedFlag, on);
    changed(1);
}

void MTrackEvent::setRoot(MRoot* root) {
    if (node) node->setRoot(root);
    if (track) track->setRoot(root);
}

bool MTrackEvent::setNode(MDataNode* newNode) {
    if (newNode) newNode->retain();
    if (node) {
        node->removeReferrer(this);
        node->release();
    }
    node = newNode;
    if (node) node->addReferrer(this);
    return true;
}

bool MTrackEvent::createCopy(MEvent*& first, MEvent*& second) const {
    first = second = duplicate(dataLessCopy);
    return first != nullptr;
}

std::int32_t MTrackEvent::nextPriority() {
    return node->nextPriority();
}

bool MTrackEvent::alignToCycleStart(MEvent* event, MContext* context) {
    TGTransport* transport = TGTransport::get();
    if (!transport || !transport->isCycleActive()) return true;
    const double left = transport->getLeftLocator().getValueIn(TTimeDomain::secondsDomain);
    const double eventStart = context->getStart(event);
    if (left < eventStart) context->trimStartBy(event, -(eventStart - left));
    return true;
}

bool MTrackEvent::alignToCycleEnd(MEvent* event, MContext* context) {
    TGTransport* transport = TGTransport::get();
    if (!transport || !transport->isCycleActive()) return true;
    const double right = transport->getRightLocator().getValueIn(TTimeDomain::secondsDomain);
    const double eventEnd = context->getStart(event) + context->getLength(event);
    if (std::fabs(eventEnd - right) > cycleEndTolerance) context->trimEndBy(event, eventEnd - right);
    return true;
}

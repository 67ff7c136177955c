#include "audio/MAudioEvent.h"

#include "audio/MAudioPartEvent.h"
#include "audio/PAudioClip.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "collect/FStream.h"
#include "engine/MContext.h"
#include "engine/MListNode.h"
#include "engine/MMacroCommand.h"
#include "engine/MMemoryCopyArchive.h"
#include "engine/MRemoveCommand.h"
#include "engine/MSizeCommand.h"
#include "graphed/GAction.h"
#include "transport/TTimeDomain.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

TARVEX_DEFINE_CLASS(MAudioEvent, MEvent, MAudioEvent::classVersion)

namespace {

// The fade places of the stored form: the fades are stored there as objects.
constexpr const char* storedFadeClasses[] { "MFadeIn", "MFadeOut", "MCrossFade" };

}  // namespace

MAudioEvent::MAudioEvent(PAudioClip* newClip) {
    setClip(newClip);
    if (clip) snapPoint = clip->getMarkerPosition(PAudioClip::syncPoint);
}

MAudioEvent::MAudioEvent(const MAudioEvent& other)
    : MEvent(other),
      volume(other.volume),
      start(other.start),
      length(other.length),
      offset(other.offset),
      snapPoint(other.snapPoint),
      number(other.number),
      level(other.level),
      description(other.description) {
    setClip(other.clip);
}

MAudioEvent::~MAudioEvent() {
    leaveClip();
}

MEvent* MAudioEvent::duplicate(int mode) const {
    if (mode == dataLessCopy) return nullptr;
    return new MAudioEvent(*this);
}

// The clip ----------------------------------------------------------------------

void MAudioEvent::leaveClip() {
    if (!clip) return;
    clip->removeReferrer(this);
    clip->release();
    clip = nullptr;
}

bool MAudioEvent::setNode(MDataNode* node) {
    if (node && !node->isKindOf("PAudioClip")) return false;
    return setClip(static_cast<PAudioClip*>(node));
}

MDataNode* MAudioEvent::getNode() const {
    return clip;
}

bool MAudioEvent::setClip(PAudioClip* newClip) {
    if (newClip == clip) return true;
    if (newClip && clip) {
        const auto factor = static_cast<float>(newClip->getSampleRate() / clip->getSampleRate());
        if (factor != 1.0f && std::isfinite(factor)) {
            FMessage message(rateChangedMessage);
            message.addFloatAttribute(factorAttribute, factor);
            handleMessage(&message);
        }
    }
    if (newClip) newClip->retain();
    leaveClip();
    clip = newClip;
    if (clip) clip->addReferrer(this);
    return true;
}

void MAudioEvent::scaleBy(double factor) {
    offset *= factor;
    length *= factor;
    snapPoint *= factor;
}

// Snap point --------------------------------------------------------------------

double MAudioEvent::getSnapPoint() const {
    return snapPoint > offset ? std::min(snapPoint, offset + length) : offset;
}

double MAudioEvent::getSnapOffset() const {
    return snapPoint > offset ? std::min(snapPoint - offset, length) : 0.0;
}

void MAudioEvent::validateSnapPoint() {
    if (snapPoint < offset || snapPoint > offset + length) snapPoint = 0.0;
}

// Names -------------------------------------------------------------------------

const CmText* MAudioEvent::getClipName() const {
    return MEvent::getName();
}

void MAudioEvent::setClipName(const char* name) {
    MEvent::setName(name);
}

const CmText* MAudioEvent::getDescription() const {
    return description.getLength() > 0 ? &description : nullptr;
}

void MAudioEvent::setDescription(const char* text) {
    description.assign(text ? text : "");
}

CmText MAudioEvent::getEventName() const {
    const CmText* clipName = getClipName();
    if (description.getLength() == 0) return clipName ? *clipName : CmText();
    CmText name(description);
    if (!clipName) return name;
    name.append(" (");
    name.append(clipName->getChars() ? clipName->getChars() : "");
    name.append(")");
    return name;
}

// Each event keeps its own name: one event's name is never overwritten by another's.
const CmText* MAudioEvent::getName() const {
    nameBuffer = getEventName();
    return &nameBuffer;
}

bool MAudioEvent::isAbove(const MAudioEvent* a, const MAudioEvent* b) {
    if (a->level != b->level) return a->level > b->level;
    if (a->number != b->number) return a->number > b->number;
    return a->start > b->start;
}

// Messages ----------------------------------------------------------------------

int MAudioEvent::handleMessage(FMessage* message) {
    if (!message) return 0;
    if (message->isNamed(insertMessage)) return 1;
    if (message->isNamed(constraintsMessage)) return testConstraints(message);
    if (message->isNamed(keepOverlapsMessage)) return 0;
    if (message->isNamed(rateChangedMessage)) {
        const float factor = message->getFloatAttribute(factorAttribute);
        if (factor != 0.0f) scaleBy(factor);
        return 1;
    }
    return MEvent::handleMessage(message);
}

// After a command the clip's length may have changed: the event is sized to
// what the clip still holds, or removed when nothing is left.
int MAudioEvent::testConstraints(FMessage* message) {
    CmObject* held = message->getObjectAttribute(actionAttribute);
    if (!parent || !held || !held->isKindOf("GAction")) return -1;
    auto* action = static_cast<GAction*>(held);
    CmObject* done = action->getObjectAttribute(MCommand::commandAttribute);
    if (!done || !done->isKindOf("MCommand")) return -1;
    MCommand* made = clip && (clip->getChangeFlags() & PAudioClip::lengthChanged) ? fitToClip() : nullptr;
    if (!made) return 0;
    if (done->isKindOf("MMacroCommand")) {
        static_cast<MMacroCommand*>(done)->doAndAppend(made);
        return 0;
    }
    // The new macro takes the done command's place in the action, which holds it from then on.
    FSharedHolder<MMacroCommand> macro(new MMacroCommand(action));
    macro->doAndAppend(made);
    return 0;
}

// The clip offers no length change of its last edit yet, so both settings of
// "Adjust Events when Framecount is Modified" keep the event within the
// clip's frames.
MCommand* MAudioEvent::fitToClip() const {
    const auto frames = static_cast<double>(clip->getFrameCount());
    if (frames <= 0.0) return new MRemoveCommand(const_cast<MAudioEvent*>(this), parent);
    if (frames >= offset + length) return nullptr;
    const double fitted = std::max(0.0, frames - offset);
    if (fitted <= 0.0) return new MRemoveCommand(const_cast<MAudioEvent*>(this), parent);
    return new MSizeCommand(const_cast<MAudioEvent*>(this), parent, start, fitted, offset);
}

void MAudioEvent::broadcastTreeMessage(FMessage* message, MContext* context) {
    if (!message) return;
    if (message->isNamed(checkRebuildsMessage)) {
        convertFromSeconds();
        return;
    }
    if (message->isNamed(rootRateChangedMessage) && parent) {
        parent->extendRange(0.0, rateChangeRange, true);
        parent->changed(1);
        return;
    }
    MEvent::broadcastTreeMessage(message, context);
}

// Archives before class version 2 counted length, offset and snap point in
// seconds; they become frames of the clip once the clip is known.
void MAudioEvent::convertFromSeconds() {
    if (hasFlag(needsConversionFlag) && clip) {
        const TTimeDomain& domain = clip->getTimeDomain();
        if (domain.getKind() != TTimeDomain::seconds) {
            length = TTimeDomain::secondsDomain.convertTo(domain, length);
            offset = TTimeDomain::secondsDomain.convertTo(domain, offset);
            snapPoint = TTimeDomain::secondsDomain.convertTo(domain, snapPoint);
        }
    }
    setFlag(needsConversionFlag, false);
}

// Edits -------------------------------------------------------------------------

bool MAudioEvent::split(MContext* context, double time, MEvent*& left, MEvent*& right) {
    return MEvent::split(context, time, left, right);
}

MEvent* MAudioEvent::glue(MContext* context, MEvent* other) {
    if (!other || !context) return nullptr;
    if (other->isKindOf("MAudioPartEvent")) return other->glue(context, this);
    if (!other->isKindOf("MAudioEvent")) return nullptr;
    auto* peer = static_cast<MAudioEvent*>(other);
    MAudioEvent* earlier = start <= peer->start ? this : peer;
    MAudioEvent* later = earlier == this ? peer : this;
    const bool oneContent = earlier->clip == later->clip && std::fabs(context->getContentStart(earlier) -
                                                                      context->getContentStart(later)) < glueTolerance;
    if (!oneContent) return glueIntoPart(context, earlier, later);
    auto* joined = new MAudioEvent(*earlier);
    context->setEnd(joined, std::max(context->getEnd(earlier), context->getEnd(later)));
    return joined;
}

MEvent* MAudioEvent::glueIntoPart(MContext* context, MAudioEvent* earlier, MAudioEvent* later) {
    const double partStart = context->getStart(earlier);
    const double partEnd = std::max(context->getEnd(earlier), context->getEnd(later));
    const CmText* name = earlier->getDescription();
    if (!name) name = later->getDescription();
    if (!name && context->getEvent()) name = context->getEvent()->getName();
    auto* part = new MAudioPartEvent(name && name->getChars() ? name->getChars() : "", context->getTimeDomain());
    context->setStart(part, partStart);
    context->setLength(part, partEnd - partStart);
    FSharedHolder<MContext> inner(new MContext(context, part));
    for (MAudioEvent* source : { earlier, later }) {
        auto* copy = new MAudioEvent(*source);
        inner->setStart(copy, context->getStart(source));
        part->getNode()->insertEvent(copy);
    }
    part->getNode()->changeDone();
    return part;
}

// Storage -----------------------------------------------------------------------

bool MAudioEvent::writeEventBase(FArchive* archive) const {
    auto* copying = dynamic_cast<MMemoryCopyArchive*>(archive);
    if (!copying) return MEvent::writeTo(archive);
    FStream* stream = archive->getStream();
    return stream->writeUInt16(getFlags() & storedFlagsMask) && stream->writeDouble(start) &&
           stream->writeDouble(length) && stream->writeDouble(offset) && copying->writeSharedReference(clip);
}

bool MAudioEvent::readEventBase(FArchive* archive) {
    auto* copying = dynamic_cast<MMemoryCopyArchive*>(archive);
    if (!copying) return MEvent::readFrom(archive);
    FStream* stream = archive->getStream();
    std::uint16_t stored = 0;
    if (!stream->readUInt16(stored) || !stream->readDouble(start) || !stream->readDouble(length) ||
        !stream->readDouble(offset))
        return false;
    setFlag(stored & storedFlagsMask, true);
    CmObject* shared = copying->readSharedReference();
    setClip(shared && shared->isKindOf("PAudioClip") ? static_cast<PAudioClip*>(shared) : nullptr);
    return archive->getError() == 0;
}

bool MAudioEvent::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    if (!writeEventBase(archive) || !stream->writeInt32(number)) return false;
    for (int place = 0; place < 3; ++place)
        if (!archive->writeObject(nullptr, false)) return false;
    const std::int32_t descriptionBytes = description.getLength() > 0 ? description.getLength() + 1 : 0;
    if (!stream->writeDouble(snapPoint) || !stream->writeInt32(descriptionBytes)) return false;
    if (descriptionBytes > 0 && stream->write(description.getChars(), descriptionBytes) != descriptionBytes)
        return false;
    return stream->writeInt32(level) && stream->writeFloat(volume) && stream->writeInt32(0) && archive->getError() == 0;
}

bool MAudioEvent::readFrom(FArchive* archive) {
    if (!readEventBase(archive) || !archive->getStream()->readInt32(number)) return false;
    for (const char* className : storedFadeClasses) {
        CmObject* fade = archive->readObject(className, false);
        if (fade) fade->release();
    }
    return readTail(archive);
}

// The description's byte count comes from the file: it is checked against
// the bytes left before anything is allocated for it.
bool MAudioEvent::readTail(FArchive* archive) {
    FStream* stream = archive->getStream();
    std::int32_t descriptionBytes = 0;
    if (!stream->readDouble(snapPoint) || !stream->readInt32(descriptionBytes)) return false;
    if (descriptionBytes < 0 || descriptionBytes > stream->remaining()) return false;
    if (descriptionBytes > 0) {
        std::string bytes(static_cast<std::size_t>(descriptionBytes), '\0');
        if (stream->read(bytes.data(), descriptionBytes) != descriptionBytes) return false;
        description.assign(bytes.c_str());
    }
    if (!stream->readInt32(level)) return false;
    if (archive->getVersion() >= 1) {
        std::int32_t reserved = 0;
        if (!stream->readFloat(volume) || !stream->readInt32(reserved)) return false;
    }
    if (archive->getVersion() < 2) setFlag(needsConversionFlag, true);
    return archive->getError() == 0;
}

#include "audio/MAudioEvent.h"

#include "audio/MAudioPartEvent.h"
#include "audio/MCrossFade.h"
#include "audio/MFadeIn.h"
#include "audio/MFadeOut.h"
#include "audio/PAudioClip.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "collect/FStream.h"
#include "engine/MContext.h"
#include "engine/MInterpolator.h"
#include "engine/MListNode.h"
#include "engine/MMacroCommand.h"
#include "engine/MMemoryCopyArchive.h"
#include "engine/MPoint.h"
#include "engine/MRemoveCommand.h"
#include "engine/MSizeCommand.h"
#include "graphed/GAction.h"
#include "transport/TTimeDomain.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>
#include <string>

TARVEX_DEFINE_CLASS(MAudioEvent, MEvent, MAudioEvent::classVersion)

MAudioEvent* MAudioEvent::from(MEvent* event) {
    if (event && event->getClass() == &classStorage.record) return static_cast<MAudioEvent*>(event);
    return dynamic_cast<MAudioEvent*>(event);
}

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
    copyFadesFrom(other);
}

void MAudioEvent::copyFadesFrom(const MAudioEvent& other) {
    if (other.fadeIn) setFadeIn(static_cast<MFadeIn*>(other.fadeIn->clone()));
    if (other.fadeOut) setFadeOut(static_cast<MFadeOut*>(other.fadeOut->clone()));
}

MAudioEvent::~MAudioEvent() {
    leaveClip();
    setFadeIn(nullptr);
    setFadeOut(nullptr);
    setCrossFade(nullptr);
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
    if (!clip) return true;
    clip->addReferrer(this);
    invalidateFadeIn();
    invalidateFadeOut();
    invalidateCrossFade();
    if (leftEvent) leftEvent->invalidateCrossFade();
    return true;
}

void MAudioEvent::scaleBy(double factor) {
    offset *= factor;
    length *= factor;
    snapPoint *= factor;
    if (fadeIn) fadeIn->setLength(fadeIn->getLength() * factor);
    if (fadeOut) fadeOut->setLength(fadeOut->getLength() * factor);
    invalidateCrossFade();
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
    // Without a description the name is the clip's: handed out as it is, not copied at every
    // draw of the event's label.
    if (description.getLength() == 0)
        if (const CmText* clipName = getClipName()) return clipName;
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
    if (message->isNamed(keepOverlapsMessage)) {
        CmObject* others = message->getObjectAttribute(othersAttribute);
        if (!others || !others->isKindOf("CmContainer")) return 0;
        const auto* list = static_cast<const CmContainer*>(others);
        const MAudioEvent* partner = getCrossFadePartner();
        return (partner && list->includes(partner)) || (leftEvent && list->includes(leftEvent)) ? 1 : 0;
    }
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

namespace {

void printEventCurve(std::ostream& out, const char* label, const MInterpolator* curve) {
    out << ' ' << label;
    if (!curve) {
        out << " none";
        return;
    }
    out << ' ' << curve->getClassName() << " [" << curve->getMinX() << ' ' << curve->getMaxX() << ' '
        << curve->getMinY() << ' ' << curve->getMaxY() << ']';
    for (int index = 0; index < curve->getPointCount(); ++index) {
        const MPoint* point = curve->getPoint(index);
        out << " (" << point->x << ' ' << point->y << ')';
    }
}

}  // namespace

void MAudioEvent::printOn(std::ostream& out) const {
    MEvent::printOn(out);
    out << "  V " << volume << " SP " << snapPoint << " D \"" << description.getChars() << "\"\n";
    if (fadeIn) {
        out << "  FI " << fadeIn->getLength();
        printEventCurve(out, "C", fadeIn->getCurve());
        out << '\n';
    }
    if (fadeOut) {
        out << "  FO " << fadeOut->getLength();
        printEventCurve(out, "C", fadeOut->getCurve());
        out << '\n';
    }
    if (crossFade) {
        const MEvent* right = crossFade->getRightEvent();
        out << "  XF to " << (right ? right->getStart() : -1.0);
        printEventCurve(out, "L", crossFade->getLeftCurve());
        printEventCurve(out, "R", crossFade->getRightCurve());
        out << '\n';
    }
    if (leftEvent) out << "  XF from " << leftEvent->getStart() << '\n';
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
    if (!clip) return MEvent::split(context, time, left, right);
    if (crossFade || leftEvent) {
        const double eventStart = context->getStart(this);
        const double eventEnd = context->getEnd(this);
        if (crossFade && eventEnd - getCrossFadeLength(context) <= time) return false;
        if (leftEvent && time <= eventStart + leftEvent->getCrossFadeLength(context)) return false;
    }
    if (!MEvent::split(context, time, left, right)) return false;
    if (!fadeIn && !fadeOut) return true;
    auto* first = static_cast<MAudioEvent*>(left);
    auto* second = static_cast<MAudioEvent*>(right);
    if (first->fadeIn && first->fadeIn->getLength() > first->length) first->fadeIn->setLength(first->length);
    first->setFadeOut(nullptr);
    if (second->fadeOut && second->fadeOut->getLength() > second->length) second->fadeOut->setLength(second->length);
    second->setFadeIn(nullptr);
    return true;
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
    joined->setFadeOut(later->fadeOut ? static_cast<MFadeOut*>(later->fadeOut->clone()) : nullptr);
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

void MAudioEvent::trimStart(MContext* context, double delta) {
    const double newStart = context->getStart(this) + delta;
    if (fadeOut && fadeOut->getLength() > 0.0) {
        const double fadeStart = context->globalBeforeEnd(this, fadeOut->getLength());
        if (fadeStart < newStart) fadeOut->setLength(context->distanceToEnd(this, newStart));
    }
    const bool keepFadeIn = fadeIn && fadeIn->getLength() > 0.0;
    const double fadeInEnd = keepFadeIn ? context->eventToGlobal(this, fadeIn->getLength()) : 0.0;
    MEvent::trimStart(context, delta);
    if (keepFadeIn) fadeIn->setLength(std::max(0.0, context->globalToEvent(this, fadeInEnd)));
}

void MAudioEvent::trimEnd(MContext* context, double delta) {
    const double newEnd = context->getEnd(this) - delta;
    if (fadeIn && fadeIn->getLength() > 0.0) {
        const double fadeEnd = context->eventToGlobal(this, fadeIn->getLength());
        if (fadeEnd > newEnd) fadeIn->setLength(context->globalToEvent(this, newEnd));
    }
    const bool keepFadeOut = fadeOut && fadeOut->getLength() > 0.0;
    const double fadeOutStart = keepFadeOut ? context->globalBeforeEnd(this, fadeOut->getLength()) : 0.0;
    MEvent::trimEnd(context, delta);
    if (keepFadeOut) fadeOut->setLength(std::max(0.0, context->distanceToEnd(this, fadeOutStart)));
}

bool MAudioEvent::deactivate() {
    if (fadeIn) fadeIn->cancelRenders();
    if (fadeOut) fadeOut->cancelRenders();
    if (crossFade) crossFade->cancelRenders();
    return MEvent::deactivate();
}

// Fades --------------------------------------------------------------------------

double MAudioEvent::getFadeInLength() const {
    return fadeIn ? fadeIn->getLength() : 0.0;
}

double MAudioEvent::getFadeOutLength() const {
    return fadeOut ? fadeOut->getLength() : 0.0;
}

void MAudioEvent::setFadeInLength(double frames) {
    if (leftEvent) return;
    if (!fadeIn) setFadeIn(new MFadeIn());
    fadeIn->setLength(frames);
}

void MAudioEvent::setFadeOutLength(double frames) {
    if (crossFade) return;
    if (!fadeOut) setFadeOut(new MFadeOut());
    fadeOut->setLength(frames);
}

void MAudioEvent::setFadeIn(MFadeIn* fade) {
    if (fadeIn && fadeIn != fade) fadeIn->release();
    fadeIn = fade;
    if (fade) fade->setOwnerEvent(this);
}

void MAudioEvent::setFadeOut(MFadeOut* fade) {
    if (fadeOut && fadeOut != fade) fadeOut->release();
    fadeOut = fade;
    if (fade) fade->setOwnerEvent(this);
}

double MAudioEvent::getFadeOutStart() const {
    return offset + length - getFadeOutLength();
}

MInterpolator* MAudioEvent::getFadeInCurve() const {
    if (leftEvent && leftEvent->crossFade) return leftEvent->crossFade->getRightCurve();
    return fadeIn ? fadeIn->getCurve() : nullptr;
}

MInterpolator* MAudioEvent::getFadeOutCurve() const {
    return fadeOut ? fadeOut->getCurve() : nullptr;
}

bool MAudioEvent::isFadeInPending() const {
    return fadeIn && fadeIn->isRenderPending();
}

bool MAudioEvent::isFadeOutPending() const {
    return fadeOut && fadeOut->isRenderPending();
}

AudioFile* MAudioEvent::getFadeInFile() const {
    return fadeIn ? fadeIn->getFadeFile() : nullptr;
}

AudioFile* MAudioEvent::getFadeOutFile() const {
    return fadeOut ? fadeOut->getFadeFile() : nullptr;
}

void MAudioEvent::invalidateFadeIn() {
    if (fadeIn) fadeIn->invalidate();
}

void MAudioEvent::invalidateFadeOut() {
    if (fadeOut) fadeOut->invalidate();
}

void MAudioEvent::renderFades(MContext* context) {
    if (!clip || clip->getMediaStatus() != PMediaDescriptor::available) return;
    if (fadeIn) fadeIn->render(this);
    if (fadeOut) fadeOut->render(this);
    const MAudioEvent* partner = getCrossFadePartner();
    if (!crossFade || !partner || !partner->clip || partner->clip->getMediaStatus() != PMediaDescriptor::available)
        return;
    if (context)
        crossFade->render(this, context);
    else
        crossFade->queueRender();
}

// Crossfade ----------------------------------------------------------------------

bool MAudioEvent::setCrossFade(MCrossFade* newCrossFade) {
    if (crossFade) {
        if (MAudioEvent* partner = getCrossFadePartner()) partner->setLeftEvent(nullptr);
        crossFade->release();
    }
    crossFade = newCrossFade;
    if (!crossFade) return true;
    crossFade->retain();
    setFadeOut(nullptr);
    if (MAudioEvent* partner = getCrossFadePartner()) {
        partner->setLeftEvent(this);
        partner->setFadeIn(nullptr);
    }
    return true;
}

MAudioEvent* MAudioEvent::getCrossFadePartner() const {
    MEvent* right = crossFade ? crossFade->getRightEvent() : nullptr;
    return right && right->isKindOf("MAudioEvent") ? static_cast<MAudioEvent*>(right) : nullptr;
}

MEvent* MAudioEvent::getCrossFadeLeftEvent() const {
    return leftEvent;
}

double MAudioEvent::getCrossFadeLength(const MContext* context) const {
    return crossFade && context ? crossFade->getLength(context) : 0.0;
}

bool MAudioEvent::isCrossFadePending() const {
    return crossFade && crossFade->isRenderPending();
}

AudioFile* MAudioEvent::getCrossFadeFile() const {
    return crossFade ? crossFade->getFadeFile() : nullptr;
}

void MAudioEvent::invalidateCrossFade() {
    if (crossFade) crossFade->invalidate();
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
    if (!archive->writeObject(fadeIn, false) || !archive->writeObject(fadeOut, false) ||
        !archive->writeObject(crossFade, false))
        return false;
    const std::int32_t descriptionBytes = description.getLength() > 0 ? description.getLength() + 1 : 0;
    if (!stream->writeDouble(snapPoint) || !stream->writeInt32(descriptionBytes)) return false;
    if (descriptionBytes > 0 && stream->write(description.getChars(), descriptionBytes) != descriptionBytes)
        return false;
    return stream->writeInt32(level) && stream->writeFloat(volume) && stream->writeInt32(0) && archive->getError() == 0;
}

bool MAudioEvent::readFrom(FArchive* archive) {
    if (!readEventBase(archive) || !archive->getStream()->readInt32(number) || !readFades(archive)) return false;
    return readTail(archive);
}

bool MAudioEvent::readFades(FArchive* archive) {
    FSharedHolder<CmObject> in(archive->readObject(storedFadeClasses[0], false));
    FSharedHolder<CmObject> out(archive->readObject(storedFadeClasses[1], false));
    FSharedHolder<CmObject> cross(archive->readObject(storedFadeClasses[2], false));
    if (archive->getError() != 0) return false;
    if (in && in->isKindOf("MFadeIn")) setFadeIn(static_cast<MFadeIn*>(in.take()));
    if (out && out->isKindOf("MFadeOut")) setFadeOut(static_cast<MFadeOut*>(out.take()));
    if (!cross || !cross->isKindOf("MCrossFade")) return true;
    setCrossFade(static_cast<MCrossFade*>(cross.get()));
    return true;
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

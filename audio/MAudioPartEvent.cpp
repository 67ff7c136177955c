#include "audio/MAudioPartEvent.h"

#include "audio/MAudioConstraints.h"
#include "audio/MAudioEditMethods.h"
#include "audio/MAudioPart.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "collect/FStream.h"
#include "engine/MContext.h"
#include "graphed/GAction.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(MAudioPartEvent, MPartEvent, 0)

MAudioPartEvent::MAudioPartEvent(const char* name, const TTimeDomain& domain) {
    FSharedHolder<MAudioPart> part(new MAudioPart(name));
    part->setTimeDomain(domain);
    setNode(part.get());
}

MAudioPartEvent::MAudioPartEvent(const MAudioPartEvent& other, bool share) : MAudioPartEvent(other) {
    if (share || !other.getNode()) return;
    FSharedHolder<MDataNode> own(static_cast<MDataNode*>(other.getNode()->clone()));
    setNode(own.get());
}

MEvent* MAudioPartEvent::duplicate(int mode) const {
    switch (mode) {
    case dataLessCopy: {
        const CmText* name = getName();
        auto* copy = new MAudioPartEvent(*this, true);
        FSharedHolder<MAudioPart> part(new MAudioPart(name ? name->getChars() : ""));
        part->setTimeDomain(getTimeDomain());
        copy->setNode(part.get());
        return copy;
    }
    case sharedDataCopy: return new MAudioPartEvent(*this, true);
    default: return new MAudioPartEvent(*this, false);
    }
}

bool MAudioPartEvent::writeTo(FArchive* archive) const {
    return MPartEvent::writeTo(archive) && archive->getStream()->writeInt32(number) && archive->getError() == 0;
}

bool MAudioPartEvent::readFrom(FArchive* archive) {
    return MPartEvent::readFrom(archive) && archive->getStream()->readInt32(number) && archive->getError() == 0;
}

// The constraint and fade upkeep of the contents answers through this message
// once it is built; until then the test repairs nothing.
int MAudioPartEvent::handleMessage(FMessage* message) {
    if (!message || !message->isNamed(constraintsMessage)) return 0;
    CmObject* action = message->getObjectAttribute(actionAttribute);
    if (!action || !action->isKindOf("GAction") || !getNode()) return 0;
    return MAudioConstraints::testAudioConstraints(getNode(), static_cast<GAction*>(action), nullptr);
}

MEventEditHandler* MAudioPartEvent::getEditHandler() const {
    return &MAudioEditMethods::partKind();
}

MEvent* MAudioPartEvent::glue(MContext* context, MEvent* other) {
    if (!context || !other) return nullptr;
    if (other->isKindOf("MAudioPartEvent")) return MPartEvent::glue(context, other);
    if (!other->isKindOf("MAudioEvent")) return nullptr;
    MEvent* copy = other->duplicate(deepCopy);
    auto* result = static_cast<MAudioPartEvent*>(duplicate(deepCopy));
    if (!copy || !result) {
        if (copy) copy->release();
        if (result) result->release();
        return nullptr;
    }
    const double copyStart = context->getStart(copy);
    const double copyEnd = context->getEnd(copy);
    const double partStart = context->getStart(this);
    const double partEnd = context->getEnd(this);
    if (copyStart < partStart) {
        const double formerOffset = context->getOffset(result);
        context->setStart(result, copyStart);
        context->setOffset(result, formerOffset - (partStart - copyStart));
    }
    context->setEnd(result, std::max(copyEnd, partEnd));
    FSharedHolder<MContext> inner(new MContext(context, result));
    inner->setStart(copy, copyStart);
    result->getNode()->insertEvent(copy);
    result->getNode()->changeDone();
    return result;
}

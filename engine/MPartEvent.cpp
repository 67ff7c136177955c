#include "engine/MPartEvent.h"

#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "engine/MAccessor.h"
#include "engine/MContext.h"
#include "engine/MDataNode.h"
#include "engine/MEventEditHandler.h"
#include "engine/MEventList.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"

#include <algorithm>
#include <cmath>
#include <vector>

TARVEX_DEFINE_CLASS(MPartEvent, MEvent, 0)

namespace {

// The level option under which glued events are not cut at the part's border.
constexpr std::uint32_t notCutAtPartBorder { 0x8 };

CmObject* newOfClass(const CmObject* object) {
    const FClass::Factory factory = object->getClass()->getFactory();
    return factory ? factory() : nullptr;
}

std::vector<MEvent*> childrenOf(MDataNode* node, int mode) {
    std::vector<MEvent*> children;
    FSharedHolder<MAccessor> accessor(node->createAccessor(mode));
    if (!accessor) return children;
    for (accessor->first(); !accessor->isDone();) children.push_back(accessor->next());
    return children;
}

}  // namespace

MPartEvent::MPartEvent(const MPartEvent& other) : MEvent(other), start(other.start), length(other.length) {
    setNode(other.node);
}

MPartEvent::~MPartEvent() {
    setNode(nullptr);
}

bool MPartEvent::setNode(MDataNode* newNode) {
    holdNode(node, newNode);
    return true;
}

bool MPartEvent::split(MContext* context, double time, MEvent*& left, MEvent*& right) {
    return splitDeep(context, time, left, right, true);
}

MEvent* MPartEvent::makeEmptyPiece(MDataNode* pieceNode) const {
    CmObject* object = newOfClass(this);
    if (!object || !object->isKindOf("MEvent")) {
        if (object) object->release();
        return nullptr;
    }
    auto* piece = static_cast<MEvent*>(object);
    piece->setCopiedFlags(getFlags());
    piece->setPriority(getPriority());
    piece->setNode(pieceNode);
    return piece;
}

bool MPartEvent::splitDeep(MContext* context, double time, MEvent*& left, MEvent*& right, bool splitChildren) {
    if (!node) return MEvent::split(context, time, left, right);
    const double globalStart = context->getStart(this);
    const double globalEnd = context->getEnd(this);
    if (!(globalStart < time && time < globalEnd)) return false;
    FSharedHolder<CmObject> leftNode(newOfClass(node));
    FSharedHolder<CmObject> rightNode(newOfClass(node));
    if (!leftNode || !rightNode || !leftNode->isKindOf("MDataNode") || !rightNode->isKindOf("MDataNode"))
        return MEvent::split(context, time, left, right);
    for (CmObject* object : { leftNode.get(), rightNode.get() }) {
        auto* piece = static_cast<MDataNode*>(object);
        piece->setName(node->getNameText().getChars());
        piece->setTimeDomain(getTimeDomain());
    }
    FSharedHolder<MEvent> first(makeEmptyPiece(static_cast<MDataNode*>(leftNode.get())));
    FSharedHolder<MEvent> second(makeEmptyPiece(static_cast<MDataNode*>(rightNode.get())));
    if (!first || !second) return false;
    context->setStart(first.get(), globalStart);
    context->setLength(first.get(), time - globalStart);
    context->setStart(second.get(), time);
    context->setEnd(second.get(), globalEnd);
    distributeChildren(context, time, first.get(), second.get(), splitChildren);
    MRoot* root = getRoot();
    first->setRoot(root);
    second->setRoot(root);
    left = first.take();
    right = second.take();
    return true;
}

void MPartEvent::distributeChildren(MContext* context, double time, MEvent* left, MEvent* right, bool splitChildren) {
    FSharedHolder<MContext> own(new MContext(context, this));
    FSharedHolder<MContext> leftContext(new MContext(context, left));
    FSharedHolder<MContext> rightContext(new MContext(context, right));
    auto place = [](MContext& target, MEvent* piece, double at) {
        target.setStart(piece, at);
        target.getNode()->insertEvent(piece);
    };
    for (MEvent* child : childrenOf(node, MAccessor::readMode)) {
        const double childStart = own->getStart(child);
        if (std::abs(childStart - time) < splitTolerance || childStart > time) {
            place(*rightContext, static_cast<MEvent*>(child->clone()), childStart);
            continue;
        }
        const double childEnd = own->getEnd(child);
        if (splitChildren && childEnd > time && std::abs(childEnd - time) >= splitTolerance) {
            MEvent* leftPiece = nullptr;
            MEvent* rightPiece = nullptr;
            if (child->split(own.get(), time, leftPiece, rightPiece)) {
                if (leftPiece) place(*leftContext, leftPiece, childStart);
                if (rightPiece) place(*rightContext, rightPiece, time);
            }
            continue;
        }
        place(*leftContext, static_cast<MEvent*>(child->clone()), childStart);
    }
}

MEvent* MPartEvent::glue(MContext* context, MEvent* other) {
    if (!other || other->getClass() != getClass() || !node || !other->getNode()) return nullptr;
    MEvent* earlier = context->getStart(this) <= context->getStart(other) ? this : other;
    MEvent* later = earlier == this ? other : this;
    const double earlierEnd = context->getEnd(earlier);
    const double laterStart = context->getStart(later);
    const double end = std::max(earlierEnd, context->getEnd(later));
    const bool keepChildrenWhole = (context->getTrackFlags() & notCutAtPartBorder) != 0;

    FSharedHolder<MEvent> joined(earlier->duplicate(deepCopy));
    if (!joined) return nullptr;
    // A copy shares its node; the joined part is rebuilt, so it gets a node of its own.
    FSharedHolder<CmObject> ownNode(earlier->getNode()->clone());
    joined->setNode(static_cast<MDataNode*>(ownNode.get()));
    MDataNode* joinedNode = joined->getNode();
    joinedNode->setRoot(nullptr);
    context->setEnd(joined.get(), end);

    FSharedHolder<MContext> joinedContext(new MContext(context, joined.get()));
    FSharedHolder<MAccessor> accessor(joinedNode->createAccessor(MAccessor::unlockedMode));
    for (accessor->first(); !accessor->isDone();) {
        MEvent* child = accessor->next();
        const double childStart = joinedContext->getStart(child);
        if (childStart >= earlierEnd || std::abs(childStart - earlierEnd) < glueTolerance) {
            accessor->remove(child);
            child->release();
        } else if (!keepChildrenWhole && joinedContext->getEnd(child) > earlierEnd) {
            joinedContext->setEnd(child, earlierEnd);
        }
    }
    appendLaterChildren(context, later, laterStart, *joinedContext, *accessor);
    accessor.reset();
    joinedNode->changeDone();
    joinedNode->setRoot(earlier->getRoot());
    return joined.take();
}

void MPartEvent::appendLaterChildren(MContext* context, MEvent* later, double laterStart, MContext& joinedContext,
                                     MAccessor& accessor) {
    FSharedHolder<MContext> laterContext(new MContext(context, later));
    std::vector<MEvent*> source;
    std::vector<double> starts;
    for (MEvent* child : childrenOf(later->getNode(), MAccessor::readMode)) {
        const double childStart = laterContext->getStart(child);
        if (childStart < laterStart) continue;
        starts.push_back(childStart);
        source.push_back(child);
    }
    MEventList copies;
    if (!getEditHandler()->duplicateAll(nullptr, source, copies, deepCopy)) return;
    std::size_t index = 0;
    while (MEvent* copy = static_cast<MEvent*>(copies.removeFirst())) {
        copy->clearLinks();
        joinedContext.setStart(copy, starts[index++]);
        accessor.insert(copy);
    }
}

#include "audio/MCrossFadeCommand.h"

#include "audio/MAudioEvent.h"
#include "audio/MCrossFade.h"
#include "audio/MEventEdit.h"
#include "audio/MFadeIn.h"
#include "audio/MFadeOut.h"
#include "audio/Retained.h"
#include "collect/FClass.h"
#include "engine/MInterpolator.h"

TARVEX_DEFINE_CLASS(MCrossFadeCommand, MCommand, 0)
TARVEX_DEFINE_CLASS(MCrossFadeRemoveCommand, MCommand, 0)

namespace {

MInterpolator* retainedCurve(MInterpolator* curve) {
    if (curve) curve->retain();
    return curve;
}

MInterpolator* cloneCurve(const MInterpolator* curve) {
    return static_cast<MInterpolator*>(curve->clone());
}

}  // namespace

MCrossFadeCommand::MCrossFadeCommand(MAudioEvent* left, MAudioEvent* right, MDataNode* node, MInterpolator* leftCurve,
                                     MInterpolator* rightCurve)
    : left(left), right(right), node(node), leftCurve(retainedCurve(leftCurve)), rightCurve(retainedCurve(rightCurve)) {
}

void MCrossFadeCommand::getAffectedObjects(NodeList* nodes, EventList* events) const {
    if (nodes && node) nodes->push_back(node);
    if (!events) return;
    if (left) events->push_back(left);
    if (right) events->push_back(right);
}

void MCrossFadeCommand::doIt() {
    if (!left || !right) return;
    FSharedHolder<MAccessor> accessor = MEventEdit::open(*this, node);
    if (!accessor) return;
    leftFadeOutLength = left->getFadeOutLength();
    rightFadeInLength = right->getFadeInLength();
    droppedFadeOut.reset(retained(left->getFadeOut()));
    droppedFadeIn.reset(retained(right->getFadeIn()));
    FSharedHolder<MCrossFade> crossFade(new MCrossFade(right));
    // The crossfade takes the clones over; one it refuses is the command's to drop.
    if (leftCurve) {
        MInterpolator* curve = cloneCurve(leftCurve.get());
        if (curve && !crossFade->setLeftCurve(curve)) curve->release();
    }
    if (rightCurve) {
        MInterpolator* curve = cloneCurve(rightCurve.get());
        if (curve && !crossFade->setRightCurve(curve)) curve->release();
    }
    left->setCrossFade(crossFade.get());
    MEventEdit::widen(node, left, true);
    MEventEdit::widen(node, right, true);
    crossFade->invalidate();
    crossFade->queueRender();
}

void MCrossFadeCommand::undoIt() {
    if (!left || !right) return;
    FSharedHolder<MAccessor> accessor = MEventEdit::open(*this, node);
    if (!accessor) return;
    if (MCrossFade* current = left->getCrossFade()) {
        leftCurve.reset(retainedCurve(current->getLeftCurve()));
        rightCurve.reset(retainedCurve(current->getRightCurve()));
    }
    left->setCrossFade(nullptr);
    // The events take back their own fades, curves and all; each owns a reference of its own.
    if (droppedFadeOut) left->setFadeOut(retained(droppedFadeOut.get()));
    if (droppedFadeIn) right->setFadeIn(retained(droppedFadeIn.get()));
    droppedFadeOut.reset();
    droppedFadeIn.reset();
    left->setFadeOutLength(leftFadeOutLength);
    right->setFadeInLength(rightFadeInLength);
    left->invalidateFadeOut();
    right->invalidateFadeIn();
    MEventEdit::widen(node, left, true);
    MEventEdit::widen(node, right, true);
}

void MCrossFadeRemoveCommand::getAffectedObjects(NodeList* nodes, EventList* events) const {
    if (nodes && node) nodes->push_back(node);
    if (!events || !left) return;
    events->push_back(left);
    const MCrossFade* shown = crossFade ? crossFade.get() : left->getCrossFade();
    if (shown && shown->getRightEvent()) events->push_back(shown->getRightEvent());
}

void MCrossFadeRemoveCommand::doIt() {
    if (!left) return;
    FSharedHolder<MAccessor> accessor = MEventEdit::open(*this, node);
    if (!accessor) return;
    MCrossFade* current = left->getCrossFade();
    if (!current) {
        setFlag(keepForUndoFlag, false);
        return;
    }
    current->retain();
    crossFade.reset(current);
    left->setCrossFade(nullptr);
    MEventEdit::widen(node, left, true);
    MEventEdit::widen(node, current->getRightEvent(), true);
}

void MCrossFadeRemoveCommand::undoIt() {
    if (!crossFade || !left) return;
    FSharedHolder<MAccessor> accessor = MEventEdit::open(*this, node);
    if (!accessor) return;
    left->setCrossFade(crossFade.get());
    MEventEdit::widen(node, left, true);
    MEventEdit::widen(node, crossFade->getRightEvent(), true);
    crossFade.reset();
}

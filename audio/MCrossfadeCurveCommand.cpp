#include "audio/MCrossfadeCurveCommand.h"

#include "audio/MAudioEvent.h"
#include "audio/MCrossFade.h"
#include "audio/MEventEdit.h"
#include "collect/FClass.h"
#include "engine/MInterpolator.h"
#include "engine/MListNode.h"

#include <utility>

TARVEX_DEFINE_CLASS(MCrossfadeCurveCommand, MCommand, 0)

void MCrossfadeCurveCommand::getAffectedObjects(NodeList* nodes, EventList* events) const {
    if (!event) return;
    if (nodes && event->getParent()) nodes->push_back(event->getParent());
    if (!events) return;
    events->push_back(event);
    if (MAudioEvent* right = event->getCrossFadePartner()) events->push_back(right);
}

void MCrossfadeCurveCommand::doIt() {
    setFlag(keepForUndoFlag, false);
    MCrossFade* crossFade = event ? event->getCrossFade() : nullptr;
    if (!crossFade || !crossFade->getLeftCurve() || !crossFade->getRightCurve()) return;
    if (!leftCurve || !rightCurve) return;
    MDataNode* node = event->getParent();
    if (!node) return;
    FSharedHolder<MAccessor> accessor = MEventEdit::open(*this, node);
    if (!accessor) return;
    FSharedHolder<MInterpolator> formerLeft(crossFade->getLeftCurve());
    FSharedHolder<MInterpolator> formerRight(crossFade->getRightCurve());
    formerLeft->retain();
    formerRight->retain();
    // Both curves are present, so the crossfade takes both references over.
    crossFade->setLeftCurve(leftCurve.take());
    crossFade->setRightCurve(rightCurve.take());
    crossFade->invalidate();
    setFlag(keepForUndoFlag, true);
    leftCurve = std::move(formerLeft);
    rightCurve = std::move(formerRight);
    MEventEdit::widen(node, event, true);
}

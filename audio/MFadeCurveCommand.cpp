#include "audio/MFadeCurveCommand.h"

#include "audio/MAudioEvent.h"
#include "audio/MEventEdit.h"
#include "audio/MFade.h"
#include "audio/MFadeIn.h"
#include "audio/MFadeOut.h"
#include "collect/FClass.h"
#include "engine/MInterpolator.h"
#include "engine/MListNode.h"

TARVEX_DEFINE_CLASS(MFadeInCurveCommand, MCommand, 0)
TARVEX_DEFINE_CLASS(MFadeOutCurveCommand, MCommand, 0)

namespace {

// Trades the fade's curve for the held one and answers the open accessor;
// none, nothing changed, when the fade or its curve is missing or the node
// refuses the edit.
FSharedHolder<MAccessor> swapFadeCurve(MCommand& command, MFade* fade, MDataNode* node,
                                       FSharedHolder<MInterpolator>& held) {
    command.setFlag(MCommand::keepForUndoFlag, false);
    MInterpolator* current = fade ? fade->getCurve() : nullptr;
    if (!current || !held) return {};
    FSharedHolder<MAccessor> accessor = MEventEdit::open(command, node);
    if (!accessor) return {};
    current->retain();
    if (!fade->setCurve(held.get())) {
        current->release();
        return {};
    }
    held.take();  // the fade holds that reference now
    held.reset(current);
    command.setFlag(MCommand::keepForUndoFlag, true);
    return accessor;
}

}  // namespace

MFadeInCurveCommand::MFadeInCurveCommand(MAudioEvent* event, MInterpolator* curve)
    : event(event), node(event ? event->getParent() : nullptr), curve(curve) {
}

void MFadeInCurveCommand::getAffectedObjects(NodeList* nodes, EventList* events) const {
    if (nodes && node) nodes->push_back(node);
    if (events && event) events->push_back(event);
}

void MFadeInCurveCommand::doIt() {
    if (!event) return;
    FSharedHolder<MAccessor> accessor = swapFadeCurve(*this, event->getFadeIn(), node, curve);
    if (!accessor) return;
    event->invalidateFadeIn();
    MEventEdit::widen(node, event, false);
}

MFadeOutCurveCommand::MFadeOutCurveCommand(MAudioEvent* event, MInterpolator* curve)
    : event(event), node(event ? event->getParent() : nullptr), curve(curve) {
}

void MFadeOutCurveCommand::getAffectedObjects(NodeList* nodes, EventList* events) const {
    if (nodes && node) nodes->push_back(node);
    if (events && event) events->push_back(event);
}

void MFadeOutCurveCommand::doIt() {
    if (!event) return;
    FSharedHolder<MAccessor> accessor = swapFadeCurve(*this, event->getFadeOut(), node, curve);
    if (!accessor) return;
    event->invalidateFadeOut();
    MEventEdit::widen(node, event, false);
}

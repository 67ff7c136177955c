#include "audio/MCrossFadePassCommand.h"

#include "audio/MAudioEvent.h"
#include "audio/MCrossFade.h"
#include "audio/MEventEdit.h"
#include "collect/FClass.h"

#include <utility>

TARVEX_DEFINE_CLASS(MCrossFadePassCommand, MCommand, 0)
TARVEX_DEFINE_CLASS(MCrossFadeLinkCommand, MCommand, 0)

void MCrossFadePassCommand::getAffectedObjects(NodeList* nodes, EventList* events) const {
    if (nodes && node) nodes->push_back(node);
    if (!events) return;
    if (from) events->push_back(from);
    if (to) events->push_back(to);
}

void MCrossFadePassCommand::doIt() {
    if (!from || !to) return;
    FSharedHolder<MAccessor> accessor = MEventEdit::open(*this, node);
    if (!accessor) return;
    MCrossFade* crossFade = from->getCrossFade();
    if (!crossFade) {
        setFlag(keepForUndoFlag, false);
        return;
    }
    FSharedHolder<MCrossFade> held(crossFade);
    crossFade->retain();
    from->setCrossFade(nullptr);
    to->setCrossFade(crossFade);
    MEventEdit::widen(node, from, true);
    MEventEdit::widen(node, to, true);
    MEventEdit::widen(node, crossFade->getRightEvent(), true);
    std::swap(from, to);
}

void MCrossFadeLinkCommand::getAffectedObjects(NodeList* nodes, EventList* events) const {
    if (nodes && node) nodes->push_back(node);
    if (!events || !left) return;
    events->push_back(left);
    if (MAudioEvent* current = left->getCrossFadePartner()) events->push_back(current);
    if (right) events->push_back(right);
}

void MCrossFadeLinkCommand::doIt() {
    if (!left) return;
    FSharedHolder<MAccessor> accessor = MEventEdit::open(*this, node);
    if (!accessor) return;
    MCrossFade* crossFade = left->getCrossFade();
    if (!crossFade) {
        setFlag(keepForUndoFlag, false);
        return;
    }
    FSharedHolder<MCrossFade> held(crossFade);
    crossFade->retain();
    MAudioEvent* previous = left->getCrossFadePartner();
    left->setCrossFade(nullptr);
    crossFade->setRightEvent(right);
    left->setCrossFade(crossFade);
    MEventEdit::widen(node, left, true);
    MEventEdit::widen(node, previous, true);
    MEventEdit::widen(node, right, true);
    right = previous;
}

#include "audio/MFadeRemoveCommand.h"

#include "audio/MAudioEvent.h"
#include "audio/MEventEdit.h"
#include "audio/MFadeIn.h"
#include "audio/MFadeOut.h"
#include "collect/FClass.h"
#include "engine/MListNode.h"

TARVEX_DEFINE_CLASS(MFadeInRemoveCommand, MCommand, 0)
TARVEX_DEFINE_CLASS(MFadeOutRemoveCommand, MCommand, 0)

namespace {

// Takes the fade out of its renders and drops its file: a fade given back
// by undo is rendered anew from the clip as it is then.
template <class Fade>
void unrenderFade(Fade* fade) {
    fade->cancelRenders();
    fade->setFadeFile(nullptr);
}

}  // namespace

MFadeInRemoveCommand::MFadeInRemoveCommand(MAudioEvent* event)
    : event(event), node(event ? event->getParent() : nullptr) {
}

void MFadeInRemoveCommand::getAffectedObjects(NodeList* nodes, EventList* events) const {
    if (nodes && node) nodes->push_back(node);
    if (events && event) events->push_back(event);
}

void MFadeInRemoveCommand::doIt() {
    setFlag(keepForUndoFlag, false);
    MFadeIn* current = event ? event->getFadeIn() : nullptr;
    if (!current) return;
    FSharedHolder<MAccessor> accessor = MEventEdit::open(*this, node);
    if (!accessor) return;
    setFlag(keepForUndoFlag, true);
    current->retain();
    fade.reset(current);
    unrenderFade(current);
    event->setFadeIn(nullptr);
    MEventEdit::widen(node, event, true);
}

void MFadeInRemoveCommand::undoIt() {
    if (!fade || !event) return;
    FSharedHolder<MAccessor> accessor = MEventEdit::open(*this, node);
    if (!accessor) return;
    event->setFadeIn(fade.take());
    MEventEdit::widen(node, event, true);
}

MFadeOutRemoveCommand::MFadeOutRemoveCommand(MAudioEvent* event)
    : event(event), node(event ? event->getParent() : nullptr) {
}

void MFadeOutRemoveCommand::getAffectedObjects(NodeList* nodes, EventList* events) const {
    if (nodes && node) nodes->push_back(node);
    if (events && event) events->push_back(event);
}

void MFadeOutRemoveCommand::doIt() {
    setFlag(keepForUndoFlag, false);
    MFadeOut* current = event ? event->getFadeOut() : nullptr;
    if (!current) return;
    FSharedHolder<MAccessor> accessor = MEventEdit::open(*this, node);
    if (!accessor) return;
    setFlag(keepForUndoFlag, true);
    current->retain();
    fade.reset(current);
    unrenderFade(current);
    event->setFadeOut(nullptr);
    MEventEdit::widen(node, event, true);
}

void MFadeOutRemoveCommand::undoIt() {
    if (!fade || !event) return;
    FSharedHolder<MAccessor> accessor = MEventEdit::open(*this, node);
    if (!accessor) return;
    event->setFadeOut(fade.take());
    MEventEdit::widen(node, event, true);
}

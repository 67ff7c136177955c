#include "audio/MFadeLengthCommand.h"

#include "audio/MAudioEvent.h"
#include "audio/MEventEdit.h"
#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(MFadeInLengthCommand, MCommand, 0)
TARVEX_DEFINE_CLASS(MFadeOutLengthCommand, MCommand, 0)

void MFadeInLengthCommand::getAffectedObjects(NodeList* nodes, EventList* events) const {
    if (nodes && node) nodes->push_back(node);
    if (events && event) events->push_back(event);
}

// The left event of an incoming crossfade draws that crossfade, so it is
// redrawn with the event.
void MFadeInLengthCommand::widen() const {
    MEventEdit::widen(node, event, false);
    MEventEdit::widen(node, event->getLeftEvent(), false);
}

void MFadeInLengthCommand::doIt() {
    if (!event) return;
    FSharedHolder<MAccessor> accessor = MEventEdit::open(*this, node);
    if (!accessor) return;
    const double previous = event->getFadeInLength();
    fadeOutLength = event->getFadeOutLength();
    event->setFadeInLength(length);
    length = previous;
    widen();
}

void MFadeInLengthCommand::undoIt() {
    if (!event) return;
    FSharedHolder<MAccessor> accessor = MEventEdit::open(*this, node);
    if (!accessor) return;
    const double previous = event->getFadeInLength();
    event->setFadeInLength(length);
    event->setFadeOutLength(fadeOutLength);
    length = previous;
    widen();
}

void MFadeOutLengthCommand::getAffectedObjects(NodeList* nodes, EventList* events) const {
    if (nodes && node) nodes->push_back(node);
    if (events && event) events->push_back(event);
}

// The partner of the event's crossfade plays the crossfade's file, whose
// content follows the fade-out's end.
void MFadeOutLengthCommand::widen() const {
    MEventEdit::widen(node, event, false);
    MEventEdit::widen(node, event->getCrossFadePartner(), true);
}

void MFadeOutLengthCommand::doIt() {
    if (!event) return;
    FSharedHolder<MAccessor> accessor = MEventEdit::open(*this, node);
    if (!accessor) return;
    const double previous = event->getFadeOutLength();
    fadeInLength = event->getFadeInLength();
    event->setFadeOutLength(length);
    length = previous;
    widen();
}

void MFadeOutLengthCommand::undoIt() {
    if (!event) return;
    FSharedHolder<MAccessor> accessor = MEventEdit::open(*this, node);
    if (!accessor) return;
    const double previous = event->getFadeOutLength();
    event->setFadeOutLength(length);
    event->setFadeInLength(fadeInLength);
    length = previous;
    widen();
}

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

// The fade-in and the fade-out are taken and given back alike; only the event's accessors differ.
template <class Fade>
struct FadeSlot {
    Fade* (MAudioEvent::*get)() const;
    void (MAudioEvent::*set)(Fade*);
};

constexpr FadeSlot<MFadeIn> fadeInSlot { &MAudioEvent::getFadeIn, &MAudioEvent::setFadeIn };
constexpr FadeSlot<MFadeOut> fadeOutSlot { &MAudioEvent::getFadeOut, &MAudioEvent::setFadeOut };

// Holds the event's fade and takes it away. The fade leaves its renders and drops its file:
// a fade given back by undo is rendered anew from the clip as it is then.
template <class Fade>
void removeFade(MCommand& command, MAudioEvent* event, MDataNode* node, FSharedHolder<Fade>& held,
                const FadeSlot<Fade>& slot) {
    command.setFlag(MCommand::keepForUndoFlag, false);
    Fade* current = event ? (event->*slot.get)() : nullptr;
    if (!current) return;
    FSharedHolder<MAccessor> accessor = MEventEdit::open(command, node);
    if (!accessor) return;
    command.setFlag(MCommand::keepForUndoFlag, true);
    current->retain();
    held.reset(current);
    current->cancelRenders();
    current->setFadeFile(nullptr);
    (event->*slot.set)(nullptr);
    MEventEdit::widen(node, event, true);
}

template <class Fade>
void restoreFade(MCommand& command, MAudioEvent* event, MDataNode* node, FSharedHolder<Fade>& held,
                 const FadeSlot<Fade>& slot) {
    if (!held || !event) return;
    FSharedHolder<MAccessor> accessor = MEventEdit::open(command, node);
    if (!accessor) return;
    (event->*slot.set)(held.take());
    MEventEdit::widen(node, event, true);
}
}  // namespace

MFadeInRemoveCommand::MFadeInRemoveCommand(MAudioEvent* event)
    : event(event), node(event ? event->getParent() : nullptr) {
}

void MFadeInRemoveCommand::getAffectedObjects(NodeList* nodes, EventList* events) const {
    MEventEdit::addAffected(node, event, nodes, events);
}

void MFadeInRemoveCommand::doIt() {
    removeFade(*this, event, node, fade, fadeInSlot);
}

void MFadeInRemoveCommand::undoIt() {
    restoreFade(*this, event, node, fade, fadeInSlot);
}

MFadeOutRemoveCommand::MFadeOutRemoveCommand(MAudioEvent* event)
    : event(event), node(event ? event->getParent() : nullptr) {
}

void MFadeOutRemoveCommand::getAffectedObjects(NodeList* nodes, EventList* events) const {
    MEventEdit::addAffected(node, event, nodes, events);
}

void MFadeOutRemoveCommand::doIt() {
    removeFade(*this, event, node, fade, fadeOutSlot);
}

void MFadeOutRemoveCommand::undoIt() {
    restoreFade(*this, event, node, fade, fadeOutSlot);
}

#include "audio/MFadeLengthCommand.h"

#include "audio/MAudioEvent.h"
#include "audio/MEventEdit.h"
#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(MFadeInLengthCommand, MCommand, 0)
TARVEX_DEFINE_CLASS(MFadeOutLengthCommand, MCommand, 0)

namespace {

// The fade-in and the fade-out lengths are traded alike, each keeping the other's length as
// it was at the do; only the event's accessors differ.
struct FadeLengths {
    double (MAudioEvent::*get)() const;
    void (MAudioEvent::*set)(double);
    double (MAudioEvent::*getOther)() const;
    void (MAudioEvent::*setOther)(double);
};

constexpr FadeLengths fadeInLengths { &MAudioEvent::getFadeInLength, &MAudioEvent::setFadeInLength,
                                      &MAudioEvent::getFadeOutLength, &MAudioEvent::setFadeOutLength };
constexpr FadeLengths fadeOutLengths { &MAudioEvent::getFadeOutLength, &MAudioEvent::setFadeOutLength,
                                       &MAudioEvent::getFadeInLength, &MAudioEvent::setFadeInLength };

// Gives the event `length` and keeps its former one there instead; a do notes the other
// fade's length, an undo gives it back. Answers the open edit accessor, none when nothing
// was changed: the caller widens the node's range before letting it go, since closing it
// is what announces the change (and so has the fades rendered and the lane redrawn).
FSharedHolder<MAccessor> swapFadeLength(MCommand& command, MAudioEvent* event, MDataNode* node, const FadeLengths& fade,
                                        double& length, double& otherLength, bool undo) {
    if (!event) return {};
    FSharedHolder<MAccessor> accessor = MEventEdit::open(command, node);
    if (!accessor) return {};
    const double previous = (event->*fade.get)();
    if (!undo) otherLength = (event->*fade.getOther)();
    (event->*fade.set)(length);
    if (undo) (event->*fade.setOther)(otherLength);
    length = previous;
    return accessor;
}
}  // namespace

void MFadeInLengthCommand::getAffectedObjects(NodeList* nodes, EventList* events) const {
    MEventEdit::addAffected(node, event, nodes, events);
}

// The left event of an incoming crossfade draws that crossfade, so it is
// redrawn with the event.
void MFadeInLengthCommand::widen() const {
    MEventEdit::widen(node, event, false);
    MEventEdit::widen(node, event->getLeftEvent(), false);
}

void MFadeInLengthCommand::doIt() {
    if (FSharedHolder<MAccessor> open = swapFadeLength(*this, event, node, fadeInLengths, length, fadeOutLength, false))
        widen();
}

void MFadeInLengthCommand::undoIt() {
    if (FSharedHolder<MAccessor> open = swapFadeLength(*this, event, node, fadeInLengths, length, fadeOutLength, true))
        widen();
}

void MFadeOutLengthCommand::getAffectedObjects(NodeList* nodes, EventList* events) const {
    MEventEdit::addAffected(node, event, nodes, events);
}

// The partner of the event's crossfade plays the crossfade's file, whose
// content follows the fade-out's end.
void MFadeOutLengthCommand::widen() const {
    MEventEdit::widen(node, event, false);
    MEventEdit::widen(node, event->getCrossFadePartner(), true);
}

void MFadeOutLengthCommand::doIt() {
    if (FSharedHolder<MAccessor> open = swapFadeLength(*this, event, node, fadeOutLengths, length, fadeInLength, false))
        widen();
}

void MFadeOutLengthCommand::undoIt() {
    if (FSharedHolder<MAccessor> open = swapFadeLength(*this, event, node, fadeOutLengths, length, fadeInLength, true))
        widen();
}

#include "audio/MAudioVolumeCommand.h"

#include "audio/MAudioEvent.h"
#include "audio/MCrossFade.h"
#include "audio/MEventEdit.h"
#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(MAudioVolumeCommand, MCommand, 0)

void MAudioVolumeCommand::getAffectedObjects(NodeList* nodes, EventList* events) const {
    if (nodes && node) nodes->push_back(node);
    if (events && event) events->push_back(event);
}

void MAudioVolumeCommand::doIt() {
    if (!event) return;
    const float previous = event->getVolume();
    event->setVolume(volume);
    volume = previous;
    if (MCrossFade* outgoing = event->getCrossFade()) outgoing->invalidate();
    if (MAudioEvent* left = event->getLeftEvent(); left && left->getCrossFade()) left->getCrossFade()->invalidate();
    if (!node) return;
    MEventEdit::widen(node, event, true);
    node->changed(1);
}

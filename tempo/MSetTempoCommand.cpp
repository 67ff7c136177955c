#include "tempo/MSetTempoCommand.h"

#include "collect/FClass.h"
#include "tempo/MTempoAccessor.h"
#include "tempo/MTempoEvent.h"
#include "tempo/PTempoTrack.h"

TARVEX_DEFINE_CLASS(MSetTempoCommand, MCommand, 0)

MSetTempoCommand::MSetTempoCommand(MTempoEvent* event, PTempoTrack* node, float bpm)
    : event(event), node(node), tempo(bpm) {
    if (event) event->retain();
}

MSetTempoCommand::MSetTempoCommand(const MSetTempoCommand& other)
    : MCommand(other), event(other.event), node(other.node), tempo(other.tempo) {
    if (event) event->retain();
}

MSetTempoCommand::~MSetTempoCommand() {
    if (event) event->release();
}

void MSetTempoCommand::getAffectedObjects(NodeList* nodes, EventList* events) const {
    if (nodes && node) nodes->push_back(node);
    if (events && event) events->push_back(event);
}

void MSetTempoCommand::doIt() {
    if (event == nullptr || node == nullptr) return;
    const float previous = event->getTempo();
    {
        MTempoAccessor writer(node, MAccessor::writeMode);
        writer.setTempo(event, tempo);
    }
    tempo = previous;
}

#include "tempo/MTempoTypeCommand.h"

#include "collect/FClass.h"
#include "tempo/MTempoAccessor.h"
#include "tempo/MTempoEvent.h"
#include "tempo/PTempoTrack.h"

TARVEX_DEFINE_CLASS(MTempoTypeCommand, MCommand, 0)

MTempoTypeCommand::MTempoTypeCommand(MTempoEvent* event, PTempoTrack* node, std::int32_t newKind)
    : event(event), node(node), kind(newKind) {
    if (event) event->retain();
}

MTempoTypeCommand::MTempoTypeCommand(const MTempoTypeCommand& other)
    : MCommand(other), event(other.event), node(other.node), kind(other.kind) {
    if (event) event->retain();
}

MTempoTypeCommand::~MTempoTypeCommand() {
    if (event) event->release();
}

void MTempoTypeCommand::getAffectedObjects(NodeList* nodes, EventList* events) const {
    if (nodes && node) nodes->push_back(node);
    if (events && event) events->push_back(event);
}

void MTempoTypeCommand::doIt() {
    if (event == nullptr || node == nullptr) return;
    const std::int32_t previous = event->getKind();
    {
        MTempoAccessor writer(node, MAccessor::writeMode);
        writer.setKind(event, kind);
    }
    kind = previous;
}

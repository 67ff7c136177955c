#include "automation/MParamValueCommand.h"

#include "automation/MParamEvent.h"
#include "collect/FClass.h"
#include "engine/MDataNode.h"

#include <utility>

TARVEX_DEFINE_CLASS(MParamValueCommand, MCommand, 0)

namespace {

template <typename T>
T* retained(T* object) {
    if (object) object->retain();
    return object;
}

}  // namespace

MParamValueCommand::MParamValueCommand(MParamEvent* event, MDataNode* node, float value)
    : event(retained(event)), node(retained(node)), value(value) {
}

MParamValueCommand::MParamValueCommand(const MParamValueCommand& other)
    : MCommand(other), event(retained(other.event.get())), node(retained(other.node.get())), value(other.value) {
}

void MParamValueCommand::getAffectedObjects(NodeList* nodes, EventList* events) const {
    if (nodes) nodes->push_back(node.get());
    if (events) events->push_back(event.get());
}

// The range is marked before the change: a point's curve reaches to its neighbours.
void MParamValueCommand::swapValue() {
    if (!event || !node) return;
    node->extendRangeByEvent(event.get(), true);
    const float previous = event->getValue();
    event->setValue(value);
    value = previous;
    node->changed(1);
}

MParamValueCommand::~MParamValueCommand() = default;

#pragma once

// What the audio event commands share: the edit accessor they open on the
// event's node before touching the event, and the widening of the node's
// changed range by the events they touched.

#include "collect/FSharedHolder.h"
#include "engine/MAccessor.h"
#include "engine/MCommand.h"
#include "engine/MDataNode.h"

class MEvent;

class MEventEdit {
public:
    // The node's edit accessor; a node that refuses edits now gives none, and
    // the command then is not kept for undo.
    static FSharedHolder<MAccessor> open(MCommand& command, MDataNode* node) {
        FSharedHolder<MAccessor> accessor(node ? node->createAccessor(MAccessor::writeMode) : nullptr);
        if (!accessor) command.setFlag(MCommand::keepForUndoFlag, false);
        return accessor;
    }
    // The node and the event a command touches, as its affected objects.
    static void addAffected(MDataNode* node, MEvent* event, MCommand::NodeList* nodes, MCommand::EventList* events) {
        if (nodes && node) nodes->push_back(node);
        if (events && event) events->push_back(event);
    }
    static void widen(MDataNode* node, const MEvent* event, bool contentChanged) {
        if (node && event) node->extendRangeByEvent(event, contentChanged);
    }
};

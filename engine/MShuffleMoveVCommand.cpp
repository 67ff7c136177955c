#include "engine/MShuffleMoveVCommand.h"

#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "engine/MAccessor.h"
#include "engine/MDataNode.h"
#include "engine/MEvent.h"
#include "engine/MMoveInsideCommand.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(MShuffleMoveVCommand, MMacroCommand, 0)

MShuffleMoveVCommand::MShuffleMoveVCommand(MDataNode* node, double from, double delta, MEvent* excluded)
    : node(node), from(from), delta(delta) {
    if (excluded) this->excluded.push_back(excluded);
}

void MShuffleMoveVCommand::doIt() {
    if (getState() == newState) appendMoves(from, excluded);
    MMacroCommand::doIt();
}

void MShuffleMoveVCommand::appendMoves(double position, const std::vector<MEvent*>& staying) {
    FSharedHolder<MAccessor> accessor(node ? node->createAccessor(MAccessor::readMode) : nullptr);
    if (!accessor) return;
    for (accessor->first(); !accessor->isDone();) {
        MEvent* event = accessor->next();
        if (event->getStart() < position || std::find(staying.begin(), staying.end(), event) != staying.end()) continue;
        append(new MMoveInsideCommand(event, node, event->getStart() + delta, event->getPriority()));
    }
}

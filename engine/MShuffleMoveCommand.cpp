#include "engine/MShuffleMoveCommand.h"

#include "collect/FClass.h"
#include "engine/MEvent.h"

TARVEX_DEFINE_CLASS(MShuffleMoveCommand, MShuffleMoveVCommand, 0)

MShuffleMoveCommand::MShuffleMoveCommand(MDataNode* node, MEvent* anchor, double delta, bool anchorMoves)
    : MShuffleMoveVCommand(node, 0.0, delta), anchor(anchor), anchorMoves(anchorMoves) {
}

void MShuffleMoveCommand::doIt() {
    if (getState() == newState && anchor) {
        std::vector<MEvent*> staying;
        if (!anchorMoves) staying.push_back(anchor);
        appendMoves(anchor->getStart(), staying);
    }
    MMacroCommand::doIt();
}

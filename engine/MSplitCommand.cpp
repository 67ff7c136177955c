#include "engine/MSplitCommand.h"

#include "collect/FClass.h"
#include "engine/MContext.h"
#include "engine/MEvent.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(MSplitCommand, MReplaceCommand, 0)

MSplitCommand::MSplitCommand(MEvent* event, const MContext* context, double position)
    : MReplaceCommand(context->getNode(), event, nullptr), context(static_cast<MContext*>(context->clone())) {
    positions.push_back(position);
}

MSplitCommand::MSplitCommand(MDataNode* node, MEvent* oldEvent, MEvent* left, MEvent* right)
    : MReplaceCommand(node, oldEvent, left) {
    if (right) addNew(right);
}

MSplitCommand::MSplitCommand(const MSplitCommand& other)
    : MReplaceCommand(other), context(other.context), positions(other.positions) {
    if (context) context->retain();
}

MSplitCommand::~MSplitCommand() {
    if (context) context->release();
}

void MSplitCommand::addPosition(double position) {
    const auto place = std::lower_bound(positions.begin(), positions.end(), position);
    if (place != positions.end() && *place == position) return;
    positions.insert(place, position);
}

void MSplitCommand::doIt() {
    if (getState() == newState && context) {
        const bool made = makePieces();
        // Redo replays the pieces, so the level is needed only once. A copy of an edit context holds its
        // parents up to the project's root: kept in the history, it would keep a closed project alive.
        context->release();
        context = nullptr;
        if (!made) return;
    }
    MReplaceCommand::doIt();
}

bool MSplitCommand::makePieces() {
    MEvent* original = oldEvents.front();
    const bool selected = original->isSelected();
    MEvent* piece = original;
    for (const double position : positions) {
        MEvent* left = nullptr;
        MEvent* right = nullptr;
        const bool split = piece->split(context, position, left, right);
        if (piece != original) {
            // A failed split leaves the piece of the last one to be dropped too.
            if (split)
                piece->release();
            else
                newEvents.push_back(piece);
        }
        if (!split) {
            releaseEvents(newEvents);
            setFlag(ownsObjectFlag | keepForUndoFlag, false);
            return false;
        }
        left->setSelected(selected);
        addNew(left);
        piece = right;
    }
    piece->setSelected(selected);
    addNew(piece);
    return true;
}

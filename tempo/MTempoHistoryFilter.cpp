#include "tempo/MTempoHistoryFilter.h"

#include "engine/MCommand.h"
#include "engine/MRoot.h"
#include "engine/TSigModifyCommand.h"
#include "engine/TSigMoveCommand.h"
#include "engine/TSigRemoveCommand.h"
#include "graphed/GAction.h"
#include "tempo/PTempoTrack.h"

namespace {

// The signature track a signature command edits, or null for any other command.
const TSignatureTrack* signatureTrackOfCommand(const MCommand* command) {
    if (const auto* remove = dynamic_cast<const TSigRemoveCommand*>(command)) return remove->getTrack();
    if (const auto* move = dynamic_cast<const TSigMoveCommand*>(command)) return move->getTrack();
    if (const auto* modify = dynamic_cast<const TSigModifyCommand*>(command)) return modify->getTrack();
    return nullptr;
}

}  // namespace

bool MTempoHistoryFilter::acceptsCommand(const MCommand* command) const {
    if (command == nullptr || root == nullptr) return false;
    const TSignatureTrack* signatures = signatureTrackOfCommand(command);
    if (signatures != nullptr) return signatures == root->getSignatureTrack();
    MCommand::NodeList nodes;
    command->getAffectedObjects(&nodes, nullptr);
    for (MDataNode* node : nodes) {
        const auto* tempo = dynamic_cast<const PTempoTrack*>(node);
        if (tempo && tempo->getTempoTrack() && tempo->getTempoTrack() == root->getTempoTrack()) return true;
    }
    return false;
}

bool MTempoHistoryFilter::accept(GAction* action) {
    if (action == nullptr) return false;
    if (acceptsCommand(dynamic_cast<const MCommand*>(action->getObjectAttribute(MCommand::commandAttribute))))
        return true;
    const int count = action->countSubActions(false);
    for (int index = 0; index < count; ++index)
        if (accept(action->getSubActionAt(index))) return true;
    return false;
}

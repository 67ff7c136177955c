#include "engine/MInsertTrackCommand.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "engine/MDataNode.h"
#include "engine/MEvent.h"
#include "engine/MInsertCommand.h"
#include "engine/MListAccessor.h"
#include "engine/MRoot.h"

TARVEX_DEFINE_CLASS(MInsertTrackCommand, MCommand, 0)

MInsertTrackCommand::MInsertTrackCommand(const MInsertTrackCommand& other)
    : MCommand(other), track(other.track), node(other.node), index(other.index) {
    if (track) track->retain();
}

MInsertTrackCommand::~MInsertTrackCommand() {
    if (track && hasFlag(ownsObjectFlag) && getState() != doneState) track->release();
}

void MInsertTrackCommand::getAffectedObjects(NodeList* nodes, EventList* events) const {
    if (nodes) nodes->push_back(node);
    if (events) events->push_back(track);
}

void MInsertTrackCommand::doIt() {
    MRoot* root = node->getRoot();
    if (hasFlag(uniqueNameFlag)) {
        setFlag(uniqueNameFlag, false);
        if (root) root->makeUniqueName(track);
    }
    if (getState() == newState) {
        FSharedHolder<FMessage> message(new FMessage(MInsertCommand::onInsertMessage));
        message->addObjectAttribute(MInsertCommand::destinationAttribute, node, false);
        track->handleMessage(message.get());
    }
    FSharedHolder<MAccessor> accessor(node->createAccessor(MAccessor::writeMode));
    auto* list = dynamic_cast<MListAccessor*>(accessor.get());
    if (!list) {
        setFlag(keepForUndoFlag, false);
        return;
    }
    // After the track at the index; with none there, after the last one.
    MEvent* before = list->at(index);
    if (!before) {
        list->last();
        before = list->current();
    }
    if (before)
        list->insertAfter(before, track);
    else
        list->insert(track);
    accessor.reset();
    if (root) {
        root->numberTracks();
        if (root->isActiveRoot()) track->activate();
    }
    track->addUse(node);
}

void MInsertTrackCommand::undoIt() {
    MRoot* root = node->getRoot();
    if (root && root->isActiveRoot()) track->deactivate();
    track->removeUse(node);
    FSharedHolder<MAccessor> accessor(node->createAccessor(MAccessor::writeMode));
    if (accessor) accessor->remove(track);
}

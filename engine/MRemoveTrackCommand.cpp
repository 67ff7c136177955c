#include "engine/MRemoveTrackCommand.h"

#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "engine/MDataNode.h"
#include "engine/MEvent.h"
#include "engine/MListAccessor.h"
#include "engine/MRoot.h"

TARVEX_DEFINE_CLASS(MRemoveTrackCommand, MCommand, 0)

MRemoveTrackCommand::MRemoveTrackCommand(const MRemoveTrackCommand& other)
    : MCommand(other), track(other.track), node(other.node), index(other.index) {
    if (track) track->retain();
}

MRemoveTrackCommand::~MRemoveTrackCommand() {
    if (track && hasFlag(ownsObjectFlag) && getState() == doneState) track->release();
}

void MRemoveTrackCommand::getAffectedObjects(NodeList* nodes, EventList* events) const {
    if (nodes) nodes->push_back(node);
    if (events) events->push_back(track);
}

void MRemoveTrackCommand::doIt() {
    MRoot* root = node->getRoot();
    if (root && root->isActiveRoot()) track->deactivate();
    track->removeUse(node);
    FSharedHolder<MAccessor> accessor(node->createAccessor(MAccessor::writeMode));
    if (!accessor) {
        setFlag(keepForUndoFlag, false);
        return;
    }
    index = accessor->indexOf(track);
    accessor->remove(track);
}

void MRemoveTrackCommand::undoIt() {
    {
        FSharedHolder<MAccessor> accessor(node->createAccessor(MAccessor::writeMode));
        auto* list = dynamic_cast<MListAccessor*>(accessor.get());
        if (!list) return;
        MEvent* at = index >= 0 ? list->at(index) : nullptr;
        if (at) {
            list->insertBefore(at, track);
        } else {
            list->last();
            if (MEvent* last = list->current())
                list->insertAfter(last, track);
            else
                list->insert(track);
        }
    }
    MRoot* root = node->getRoot();
    if (root) {
        root->numberTracks();
        if (root->isActiveRoot()) track->activate();
    }
    track->addUse(node);
}

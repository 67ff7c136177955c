#include "media/PRootPoolOwner.h"

#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "engine/MRoot.h"

FNPath* PRootPoolOwner::getProjectFolder() const {
    return root->getProjectFolder();
}

void PRootPoolOwner::setProjectFolder(FNPath* folder) {
    root->setProjectFolder(folder);
}

void PRootPoolOwner::sendTreeMessage(const char* name) {
    FSharedHolder<FMessage> message(new FMessage(name));
    root->broadcastMessage(message.get());
}

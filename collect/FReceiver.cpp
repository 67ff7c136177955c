#include "collect/FReceiver.h"

#include "collect/FClass.h"
#include "collect/FIDSet.h"

TARVEX_DEFINE_CLASS(FReceiver, CmObject, 0)

FReceiver::FReceiver(CmObject* target) : id(FIDSet::receiverIds().nextId()), target(target) {
}

FReceiver::~FReceiver() {
    FIDSet::receiverIds().releaseId(id);
}

int FReceiver::compare(const CmObject* other) const {
    const auto* receiver = dynamic_cast<const FReceiver*>(other);
    if (receiver == nullptr) return CmObject::compare(other);
    if (id == receiver->id) return 0;
    return id > receiver->id ? 1 : -1;
}

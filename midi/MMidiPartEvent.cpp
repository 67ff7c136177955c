#include "midi/MMidiPartEvent.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "collect/FStream.h"
#include "engine/MEventEditHandler.h"
#include "engine/MListNode.h"
#include "engine/MMemoryCopyArchive.h"
#include "midi/MMidiPart.h"

TARVEX_DEFINE_CLASS(MMidiPartEvent, MPartEvent, 0)

namespace {

// Takes only MIDI events into a MIDI part; answers the rest as every event.
class MidiPartEditHandler : public MEventEditHandler {
public:
    bool canAccept(MContext*, MEvent*, CmObject* object) override { return object && object->isKindOf("MMidiEvent"); }
};

}  // namespace

MMidiPartEvent::MMidiPartEvent(const char* name, const TTimeDomain& domain) {
    FSharedHolder<MMidiPart> part(new MMidiPart(name));
    part->setTimeDomain(domain);
    setNode(part.get());
}

CmObject* MMidiPartEvent::clone() const {
    auto* copy = new MMidiPartEvent(*this);
    if (MDataNode* node = getNode()) {
        FSharedHolder<MDataNode> own(static_cast<MDataNode*>(node->clone()));
        copy->setNode(own.get());
    }
    return copy;
}

MEvent* MMidiPartEvent::duplicate(int mode) const {
    switch (mode) {
    case dataLessCopy: {
        const CmText* name = getName();
        auto* copy = new MMidiPartEvent(*this);
        FSharedHolder<MMidiPart> part(new MMidiPart(name ? name->getChars() : ""));
        part->setTimeDomain(getTimeDomain());
        copy->setNode(part.get());
        return copy;
    }
    case sharedDataCopy: return new MMidiPartEvent(*this);
    default: return MPartEvent::duplicate(mode);
    }
}

void MMidiPartEvent::setParent(MListNode* list) {
    setFlag(noGapClosingFlag, false);
    const bool first = !getParent() && list;
    MPartEvent::setParent(list);
    if (first && getNode()) getNode()->setTimeDomain(list->getTimeDomain());
}

int MMidiPartEvent::handleMessage(FMessage* message) {
    return getNode() ? getNode()->handleMessage(message) : 0;
}

bool MMidiPartEvent::writeTo(FArchive* archive) const {
    return MEvent::writeTo(archive) && archive->getStream()->writeInt32(partAttribute) && archive->getError() == 0;
}

bool MMidiPartEvent::readFrom(FArchive* archive) {
    if (!MEvent::readFrom(archive) || !archive->getStream()->readInt32(partAttribute)) return false;
    if (!dynamic_cast<MMemoryCopyArchive*>(archive)) setFlag(readFromProjectFlag, true);
    return archive->getError() == 0;
}

MEventEditHandler* MMidiPartEvent::getEditHandler() const {
    static MidiPartEditHandler handler;
    return &handler;
}

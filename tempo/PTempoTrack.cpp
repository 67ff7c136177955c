#include "tempo/PTempoTrack.h"

#include "collect/FClass.h"
#include "collect/FDependencies.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessorBase.h"
#include "tempo/MTempoAccessor.h"
#include "tempo/MTempoEvent.h"
#include "tempo/MTempoHistoryFilter.h"
#include "transport/TTempoTrack.h"
#include "transport/TTempoTrackAccessor.h"

#include <algorithm>
#include <vector>

TARVEX_DEFINE_CLASS(PTempoTrack, MDataNode, 0)

namespace {

// Every live node made for a root; not owning.
std::vector<PTempoTrack*>& tempoNodeRegistry() {
    static std::vector<PTempoTrack*> nodes;
    return nodes;
}

constexpr std::uint16_t tempoRecordsChanged = TTempoTrack::entryChanged | TTempoTrack::entriesChanged;
constexpr FChangeMessage tempoNodeChanged = 1;
// The whole time line, as a rebuild marks it changed.
constexpr double tempoNodeRangeEnd = 1.7976931348623158e307;

}  // namespace

PTempoTrack::PTempoTrack() : MDataNode("Tempo Track") {
    events.setOwnership(CmContainer::Ownership::owns);
}

PTempoTrack::PTempoTrack(TTempoTrack* track) : PTempoTrack() {
    tempoTrack = track;
    attach();
    rebuild();
}

PTempoTrack::PTempoTrack(const PTempoTrack& other)
    : MDataNode(other), tempoTrack(other.tempoTrack), events(other.events), rebuildOnChange(other.rebuildOnChange) {
    events.setOwnership(CmContainer::Ownership::owns);
    attach();
}

void PTempoTrack::attach() {
    if (tempoTrack == nullptr) return;
    tempoTrack->retain();
    tempoTrack->addDependent(this);
}

PTempoTrack::~PTempoTrack() {
    auto& registry = tempoNodeRegistry();
    const auto registered = std::find(registry.begin(), registry.end(), this);
    const bool wasRegistered = registered != registry.end();
    if (wasRegistered) registry.erase(registered);
    if (tempoTrack) {
        tempoTrack->removeDependent(this);
        tempoTrack->release();
    }
    // Only the program's node edits the history; a clone leaves it alone.
    if (wasRegistered) purgeHistory();
    events.removeAll();
}

PTempoTrack* PTempoTrack::createForRoot(MRoot* root) {
    if (root == nullptr || root->getTempoTrack() == nullptr) return nullptr;
    TTempoTrack* track = root->getTempoTrack();
    for (PTempoTrack* node : tempoNodeRegistry()) {
        if (node->tempoTrack == track) {
            node->retain();
            return node;
        }
    }
    auto* node = new PTempoTrack(track);
    node->setRoot(root);
    if (root->getSignatureTrack()) node->setTimeDomain(TTimeDomain(track, root->getSignatureTrack()));
    tempoNodeRegistry().push_back(node);
    return node;
}

bool PTempoTrack::isModified() const {
    return tempoTrack && tempoTrack->hasChanges();
}

MAccessor* PTempoTrack::createAccessor(int mode) {
    return new MTempoAccessor(this, mode);
}

MTempoEvent* PTempoTrack::eventAt(int index) const {
    return static_cast<MTempoEvent*>(events.eventAt(index));
}

bool PTempoTrack::insertEvent(MEvent* event) {
    auto* tempo = dynamic_cast<MTempoEvent*>(event);
    if (tempo == nullptr || tempoTrack == nullptr) return false;
    // The track replaces a record at the same tick: the event of that record goes too.
    MEvent* replaced = nullptr;
    for (int index = 0; index < events.getCount(); ++index) {
        if (events.eventAt(index)->getStart() == tempo->getStart()) replaced = events.eventAt(index);
    }
    if (!tempoTrack->insertTempo(tempo->getTempo(), tempo->getStart(), tempo->getKind())) return false;
    MEvent* following = events.firstStartingAtOrAfter(tempo->getStart());
    while (following && following->getStart() <= tempo->getStart()) following = MEventList::following(following);
    if (following)
        events.insertBefore(following, tempo);
    else
        events.append(tempo);
    if (replaced) {
        const bool wasFirst = replaced == events.firstEvent() || replaced->hasFlag(MEvent::notRemovableFlag);
        events.remove(replaced);
        if (wasFirst) {
            tempo->setFlag(MEvent::positionLockedFlag, true);
            tempo->setFlag(MEvent::notRemovableFlag, true);
        }
    }
    return true;
}

bool PTempoTrack::removeEvent(MEvent* event) {
    auto* tempo = dynamic_cast<MTempoEvent*>(event);
    if (tempo == nullptr || tempoTrack == nullptr || !contains(tempo)) return false;
    if (!tempoTrack->removeAt(tempo->getStart())) return false;
    tempo->retain();
    events.remove(tempo);
    return true;
}

void PTempoTrack::extendRangeByEvent(const MEvent* event, bool) {
    const auto* tempo = dynamic_cast<const MTempoEvent*>(event);
    if (tempo == nullptr || tempoTrack == nullptr) return;
    const int index = indexOf(tempo);
    if (index < 0) return;
    TTempoTrackAccessor writer(tempoTrack, TTempoTrackAccessor::writeMode);
    TTempoEntryCursor cursor = tempoTrack->createCursor();
    cursor.setIndex(index);
    const TTempoEntry* record = cursor.current();
    if (record == nullptr || TTempoEntry::bpmOfTempo(record->tempo) == tempo->getTempo()) return;
    if (!tempoTrack->setTempoAtCursor(tempo->getTempo(), cursor)) return;
    rebuildOnChange = false;
    tempoTrack->deferChanged(tempoNodeChanged);
}

bool PTempoTrack::trackChangedRecords() const {
    return tempoTrack && (tempoTrack->getChangeFlags() & tempoRecordsChanged) != 0;
}

void PTempoTrack::update(CmObject* sender, FChangeMessage message) {
    if (sender == nullptr || sender != tempoTrack) return;
    if (trackChangedRecords() && rebuildOnChange) rebuild();
    rebuildOnChange = true;
    if (FDependencies* table = FDependencies::getGlobal()) table->notify(this, message);
}

void PTempoTrack::syncWithTempoTrack() {
    if (!trackChangedRecords() || !rebuildOnChange) return;
    rebuild();
    rebuildOnChange = false;
}

void PTempoTrack::rebuild() {
    if (tempoTrack == nullptr) return;
    TTempoEntryCursor records = tempoTrack->createCursor();
    int index = 0;
    for (records.first(); const TTempoEntry* record = records.next(); ++index) {
        const auto bpm = static_cast<float>(TTempoEntry::bpmOfTempo(record->tempo));
        if (index < events.getCount()) {
            MTempoEvent* event = eventAt(index);
            event->setStart(record->ppq);
            event->setTempo(bpm);
            event->setKind(record->interp);
        } else {
            events.append(new MTempoEvent(record->ppq, bpm, record->interp));
        }
    }
    while (events.getCount() > index) events.remove(events.lastEvent());
    if (MEvent* first = events.firstEvent()) {
        first->setFlag(MEvent::positionLockedFlag, true);
        first->setFlag(MEvent::notRemovableFlag, true);
    }
    extendRange(0.0, tempoNodeRangeEnd, false);
}

void PTempoTrack::purgeHistory() {
    MRoot* root = getRoot();
    GActionProcessorBase* processor = root ? root->getActionProcessor() : nullptr;
    if (processor == nullptr) return;
    MTempoHistoryFilter filter(root);
    std::vector<GAction*> purged;
    const bool updating = processor->isUpdatingMenus();
    processor->setUpdateMenus(false, false);
    while (GAction* action = processor->findAction(filter)) {
        action->retain();
        if (!processor->removeAction(action)) {
            action->release();
            break;
        }
        purged.push_back(action);
    }
    processor->setUpdateMenus(updating, true);
    for (GAction* action : purged) action->release();
}

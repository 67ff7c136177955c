#include "midi/MMidiNoteSet.h"

#include "collect/FSharedHolder.h"
#include "engine/MAccessor.h"
#include "engine/MDataNode.h"
#include "engine/MEventFilter.h"
#include "midi/MMidiNote.h"

#include <algorithm>

namespace {

class KindFilter : public MEventFilter {
public:
    explicit KindFilter(const char* className) : className(className) { }
    bool accept(const MEvent* event) override { return event->isKindOf(className); }

private:
    const char* className { nullptr };
};

template <typename Event>
bool collect(MDataNode* node, const char* className, std::vector<Event*>& events) {
    FSharedHolder<MAccessor> accessor(node ? node->createAccessor(MAccessor::readMode) : nullptr);
    if (!accessor) return false;
    KindFilter filter(className);
    accessor->setFilter(&filter);
    for (accessor->first(); !accessor->isDone();) events.push_back(static_cast<Event*>(accessor->next()));
    accessor->setFilter(nullptr);
    return true;
}

}  // namespace

bool MMidiNoteSet::collectNotes(MDataNode* node, bool honourSelection, std::vector<MMidiNote*>& notes) {
    if (!collect(node, noteClass, notes)) return false;
    if (!honourSelection || wholeParts) return true;
    const bool anySelected =
        std::any_of(notes.begin(), notes.end(), [](const MMidiNote* note) { return note->isSelected(); });
    if (anySelected) std::erase_if(notes, [](const MMidiNote* note) { return !note->isSelected(); });
    return true;
}

bool MMidiNoteSet::collectShiftedNotes(MDataNode* node, std::vector<MMidiNote*>& notes) {
    if (!collectNotes(node, false, notes)) return false;
    std::erase_if(notes,
                  [](const MMidiNote* note) { return note->getStartShift() == 0.0 && note->getLengthShift() == 0.0; });
    return true;
}

bool MMidiNoteSet::collectEvents(MDataNode* node, std::vector<MMidiEvent*>& events) {
    return collect(node, "MMidiEvent", events);
}

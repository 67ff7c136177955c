#include "engine/MTransferMatrix.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "engine/MContext.h"
#include "engine/MEvent.h"
#include "engine/MRoot.h"
#include "engine/MTransferTrack.h"
#include "engine/MVirtualGroup.h"
#include "engine/MVirtualGroupEvent.h"

#include <algorithm>
#include <limits>
#include <map>

TARVEX_DEFINE_CLASS(MTransferMatrix, FShared, 0)

MTransferMatrix::MTransferMatrix(const MTransferMatrix& other)
    : FShared(other), entries(other.entries), start(other.start), length(other.length) {
    for (Entry& entry : entries)
        if (entry.object) entry.object->retain();
    for (const MTransferTrack* track : other.tracks) tracks.push_back(static_cast<MTransferTrack*>(track->clone()));
    for (const MVirtualGroupEvent* group : other.groups)
        groups.push_back(static_cast<MVirtualGroupEvent*>(group->clone()));
}

MTransferMatrix::~MTransferMatrix() {
    for (Entry& entry : entries)
        if (entry.object) entry.object->release();
    for (MVirtualGroupEvent* group : groups) group->release();
    for (MTransferTrack* track : tracks) track->release();
}

void MTransferMatrix::addEntry(const Entry& entry) {
    entries.push_back(entry);
}

bool MTransferMatrix::addTrack(MTransferTrack* track) {
    if (!track) return false;
    tracks.push_back(track);
    return true;
}

MTransferTrack* MTransferMatrix::findTrack(const char* className) const {
    for (MTransferTrack* track : tracks)
        if (!className || track->getTrackClass() == className) return track;
    return nullptr;
}

std::int32_t MTransferMatrix::getFirstTrackIndex() const {
    return tracks.empty() ? -1 : tracks.front()->getIndex();
}

MTransferTrack* MTransferMatrix::getTrackAt(int index) const {
    return index >= 0 && index < getTrackCount() ? tracks[static_cast<std::size_t>(index)] : nullptr;
}

MVirtualGroupEvent* MTransferMatrix::createVirtualGroup(const char* name) {
    groups.push_back(new MVirtualGroupEvent(name));
    return groups.back();
}

bool MTransferMatrix::removeVirtualGroup(MVirtualGroupEvent* group) {
    const auto at = std::find(groups.begin(), groups.end(), group);
    if (at == groups.end()) return false;
    groups.erase(at);
    for (int index = 0; MEvent* member = group->getGroup()->getEventAt(index); ++index)
        member->setFlag(MEvent::inVirtualGroupFlag, false);
    // The caller takes over the matrix's reference.
    return true;
}

MVirtualGroupEvent* MTransferMatrix::findVirtualGroupOf(const MEvent* event) const {
    for (MVirtualGroupEvent* group : groups)
        if (group->getGroup() && group->getGroup()->containsEvent(event)) return group;
    return nullptr;
}

void MTransferMatrix::setRange(const std::vector<TrackSelection>& views) {
    double first = std::numeric_limits<double>::max();
    double last = std::numeric_limits<double>::lowest();
    for (const TrackSelection& view : views) {
        for (const MEvent* event : view.events) {
            first = std::min(first, view.context->getStart(event));
            last = std::max(last, view.context->getEnd(event));
        }
    }
    if (first > last) return;
    start = first;
    length = last - first;
}

void MTransferMatrix::buildFrom(MRoot* root, const std::vector<TrackSelection>& views) {
    setRange(views);
    std::map<const MEvent*, MVirtualGroupEvent*> groupFor;
    for (std::size_t index = 0; index < views.size(); ++index) {
        const TrackSelection& view = views[index];
        if (view.events.empty()) continue;
        auto* track = new MTransferTrack(view.context, static_cast<std::int32_t>(index));
        const double localStart = view.context->toLocal(start);
        for (MEvent* event : view.events) {
            auto* copy = static_cast<MEvent*>(event->clone());
            MEvent* sourceGroup =
                root && event->hasFlag(MEvent::inVirtualGroupFlag) ? root->findVirtualGroupOf(event) : nullptr;
            if (sourceGroup) {
                MVirtualGroupEvent*& group = groupFor[sourceGroup];
                if (!group) group = createVirtualGroup(sourceGroup->getNode()->getNameText().getChars());
                copy->setFlag(MEvent::inVirtualGroupFlag, false);
                group->getGroup()->insertEvent(copy);
            }
            copy->setStart(event->getStart() - localStart);
            track->addEvent(copy);
        }
        addTrack(track);
    }
}

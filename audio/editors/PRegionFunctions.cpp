// Events to regions and back, and events into audio parts and back. Pieces
// are cut from copies while the batch is built; only what a batch command
// takes over stays alive, everything else goes with the function.

#include "audio/editors/PRegionFunctions.h"

#include "audio/MAudioEvent.h"
#include "audio/MAudioPartEvent.h"
#include "audio/MEventArray.h"
#include "audio/MRegionMarker.h"
#include "audio/PAudioClip.h"
#include "audio/PAudioQuestion.h"
#include "audio/editors/PAudioEditRequest.h"
#include "collect/CmContainer.h"
#include "collect/CmIterator.h"
#include "collect/CmText.h"
#include "collect/FSharedHolder.h"
#include "engine/MAccessor.h"
#include "engine/MCommandBatch.h"
#include "engine/MContext.h"
#include "engine/MInsertCommand.h"
#include "engine/MListNode.h"
#include "engine/MRemoveCommand.h"
#include "engine/MRoot.h"
#include "engine/MSplitCommand.h"
#include "engine/MVGroupRemoveCommand.h"
#include "graphed/GAction.h"
#include "transport/TTimeDomain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace {

// Every piece cut while the batch is built; released with the function
// unless a command took one over.
class Pieces {
public:
    // Two new pieces of the event at the global time; false when the time is not inside it.
    bool split(MEvent* event, MContext* level, double time, MEvent*& left, MEvent*& right) {
        if (!event->split(level, time, left, right)) return false;
        made.emplace_back(left);
        made.emplace_back(right);
        return true;
    }

private:
    std::vector<FSharedHolder<MEvent>> made;
};

bool strictlyInside(MContext* level, const MEvent* event, double time) {
    return level->getStart(event) < time && time < level->getEnd(event);
}

void describe(MEvent* piece, const CmText* name) {
    auto* audio = dynamic_cast<MAudioEvent*>(piece);
    if (audio && name) audio->setDescription(name->getChars());
}

// The events of a node in list order, filtered by kind.
template <class Kind>
std::vector<Kind*> eventsOfNode(MDataNode* node) {
    std::vector<Kind*> found;
    const FSharedHolder<MAccessor> accessor(node ? node->createAccessor(MAccessor::readMode) : nullptr);
    if (!accessor) return found;
    for (accessor->first(); !accessor->isDone();)
        if (auto* event = dynamic_cast<Kind*>(accessor->next())) found.push_back(event);
    return found;
}

int memberCount(MEvent* group) {
    return group ? static_cast<int>(eventsOfNode<MEvent>(group->getNode()).size()) : 0;
}

MEvent* virtualGroupOf(const MEvent* event) {
    MRoot* root = event->getRoot();
    return root && event->hasFlag(MEvent::inVirtualGroupFlag) ? root->findVirtualGroupOf(event) : nullptr;
}

}  // namespace

std::vector<MEvent*> PRegionFunctions::regionsOf(PAudioClip* clip) {
    std::vector<MEvent*> regions;
    for (MRegionMarker* region : eventsOfNode<MRegionMarker>(clip)) regions.push_back(region);
    return regions;
}

bool PRegionFunctions::eventAsRegion() {
    if (request.targets.empty()) return false;
    MRoot* root = request.context ? request.context->getRoot() : nullptr;
    MCommandBatch batch(root, nullptr, false);
    std::map<PAudioClip*, int> given;
    for (const PAudioEditRequest::Target& target : request.targets) {
        auto* event = dynamic_cast<MAudioEvent*>(target.event);
        PAudioClip* clip = event ? event->getClip() : nullptr;
        if (!clip) continue;
        const double start = std::trunc(event->getOffset());
        const double length = std::trunc(event->getLength());
        const std::vector<MEvent*> existing = regionsOf(clip);
        const bool known = std::any_of(existing.begin(), existing.end(), [&](const MEvent* region) {
            return region->getStart() == start && region->getLength() == length;
        });
        if (known) continue;
        if (request.query) return true;
        const int number = 1 + static_cast<int>(existing.size()) + given[clip]++;
        char name[64];
        std::snprintf(name, sizeof name, regionNameFormat, number);
        auto* region = new MRegionMarker(name);
        region->setStart(start);
        region->setLength(length);
        batch.addCommand(new MInsertCommand(region, clip));
    }
    if (request.query) return false;
    return request.commit(batch, createRegionsTitle);
}

// Only what the regions cover stays of the event (and, under a range
// selection, what lies outside the range). A region edge cuts the piece left
// over from the earlier regions only where it falls strictly inside that
// piece, so regions reaching past the event or the range cut nothing there.
bool PRegionFunctions::splitAtRegions(MCommandBatch& batch, MEvent* event, const std::vector<MEvent*>& regions) const {
    MContext* level = request.contextFor(event);
    if (!level || PAudioEditRequest::isLocked(level) || !event->getParent()) return false;
    auto* audio = dynamic_cast<MAudioEvent*>(event);
    const double rate = audio && audio->getClip() ? audio->getClip()->getSampleRate() : 0.0;
    if (rate <= 0.0) return false;
    const double contentStart = level->getContentStart(event);
    Pieces pieces;
    std::vector<MEvent*> results;
    MEvent* piece = event;
    // Cuts the current piece; a piece that was a result gives way to its parts.
    auto cut = [&](double time, MEvent*& left, MEvent*& right) {
        if (!pieces.split(piece, level, time, left, right)) return false;
        results.erase(std::remove(results.begin(), results.end(), piece), results.end());
        return true;
    };
    MEvent* left = nullptr;
    MEvent* right = nullptr;
    if (request.hasRange) {
        const bool startInside = strictlyInside(level, event, request.rangeStart);
        const bool endInside = strictlyInside(level, event, request.rangeEnd);
        if (startInside) {
            if (!cut(request.rangeStart, left, right)) return false;
            results.push_back(left);
            piece = right;
        }
        if (endInside) {
            if (!cut(request.rangeEnd, left, right)) return false;
            results.push_back(right);
            piece = left;
        }
    }
    for (MEvent* region : regions) {
        const double regionStart = contentStart + region->getStart() / rate;
        const double regionEnd = regionStart + region->getLength() / rate;
        if (strictlyInside(level, piece, regionStart)) {
            if (!cut(regionStart, left, right)) return false;
            piece = right;
            results.push_back(piece);
            describe(piece, region->getName());
        }
        if (strictlyInside(level, piece, regionEnd)) {
            if (!cut(regionEnd, left, right)) return false;
            results.push_back(left);
            piece = right;
            describe(piece, region->getName());
        }
    }
    if (results.empty()) {
        batch.removeEvent(event, level, false);
        return true;
    }
    // The pieces' references go to the command; the event's is the node's, which the command takes over.
    for (MEvent* result : results) result->retain();
    auto* split = new MSplitCommand(event->getParent(), event, results.front(), nullptr);
    for (std::size_t n = 1; n < results.size(); ++n) split->addNew(results[n]);
    batch.addCommand(split);
    if (MEvent* group = virtualGroupOf(event)) {
        batch.addRemove(event, group->getNode());
        for (MEvent* result : results) batch.addInsert(result, group->getNode());
    }
    return true;
}

bool PRegionFunctions::eventsFromRegions() {
    MRoot* root = request.context ? request.context->getRoot() : nullptr;
    MCommandBatch batch(root, nullptr, false);
    for (const PAudioEditRequest::Target& target : request.targets) {
        auto* event = dynamic_cast<MAudioEvent*>(target.event);
        if (!event || !event->getClip()) continue;
        const std::vector<MEvent*> regions = regionsOf(event->getClip());
        if (request.query) {
            if (!regions.empty()) return true;
            continue;
        }
        if (!splitAtRegions(batch, event, regions)) return false;
    }
    if (request.query) return false;
    return request.commit(batch, eventsFromRegionsTitle);
}

bool PRegionFunctions::addDetectedRegions() {
    if (request.query || !request.action) return false;
    auto* event = dynamic_cast<MAudioEvent*>(request.action->getObjectAttribute(detectedEventAttribute));
    auto* list = dynamic_cast<CmContainer*>(request.action->getObjectAttribute(detectedRegionsAttribute));
    if (!event || !list) return false;
    std::vector<MEvent*> regions;
    for (auto walk = list->createIterator(); !walk->isDone();)
        if (auto* region = dynamic_cast<MEvent*>(walk->next())) regions.push_back(region);
    return addDetectedRegions(event, regions, request.action->getIntAttribute(addAsEventsAttribute) != 0,
                              request.action->getIntAttribute(addAsRegionsAttribute) != 0);
}

bool PRegionFunctions::addDetectedRegions(MAudioEvent* event, const std::vector<MEvent*>& regions, bool asEvents,
                                          bool asRegions) {
    if (request.query) return false;
    MContext* level = request.contextFor(event);
    if (!event->getParent() || !level || PAudioEditRequest::isLocked(level)) return false;
    MCommandBatch batch(level->getRoot(), nullptr, false);
    if (asRegions && event->getClip()) {
        for (MEvent* region : regions) {
            region->retain();
            batch.addCommand(new MInsertCommand(region, event->getClip()));
        }
    }
    if (asEvents && !splitAtRegions(batch, event, regions)) return false;
    return request.commit(batch, detectSilenceTitle);
}

namespace {

// A copy of a taken event with the span its original had on the track.
struct TakenCopy {
    MAudioEvent* copy { nullptr };
    double start { 0.0 };
    double end { 0.0 };
};

// One above the highest level among the earlier copies that Q overlaps by
// more than a touch and that do not lie above it by number.
std::int32_t stackingLevel(const std::vector<TakenCopy>& ordered, std::size_t index) {
    const TakenCopy& q = ordered[index];
    std::int32_t highest = -1;
    for (std::size_t n = 0; n < index; ++n) {
        const TakenCopy& other = ordered[n];
        const bool overlaps = other.end >= q.start && other.start <= q.end;
        const bool touches = std::fabs(other.end - q.start) < PRegionFunctions::touchTolerance ||
                             std::fabs(other.start - q.end) < PRegionFunctions::touchTolerance;
        if (!overlaps || touches || other.copy->getNumber() > q.copy->getNumber()) continue;
        highest = std::max(highest, other.copy->getLevel());
    }
    return highest + 1;
}

// Each region of the copy's clip as an event at the part's start; false when the clip has none.
bool addRegionEvents(MAudioEvent* copy, MContext* inner, MListNode* contents, double partStart) {
    const std::vector<MEvent*> regions = PRegionFunctions::regionsOf(copy->getClip());
    std::int32_t running = 0;
    for (MEvent* region : regions) {
        auto* event = new MAudioEvent(copy->getClip());
        inner->setStart(event, partStart);
        event->setOffset(region->getStart());
        event->setLength(region->getLength());
        event->setLevel(running++);
        if (const CmText* name = region->getName()) event->setDescription(name->getChars());
        contents->insertEvent(event);
    }
    return !regions.empty();
}

}  // namespace

bool PRegionFunctions::eventsToPart() {
    MContext* level = request.context;
    if (!level || PAudioEditRequest::isLocked(level)) return false;
    std::vector<MAudioEvent*> taken;
    MEvent* group = nullptr;
    int groupTaken = 0;
    double earliest = 0.0;
    double latest = 0.0;
    for (MAudioEvent* event : eventsOfNode<MAudioEvent>(level->getNode())) {
        if (event->hasFlag(MEvent::lockedForOthersFlag) || !request.holds(event)) continue;
        if (request.query) return true;
        if (MEvent* its = virtualGroupOf(event)) {
            if (group && its != group) return false;
            group = its;
            ++groupTaken;
        }
        earliest = taken.empty() ? level->getStart(event) : std::min(earliest, level->getStart(event));
        latest = taken.empty() ? level->getEnd(event) : std::max(latest, level->getEnd(event));
        taken.push_back(event);
    }
    if (taken.empty()) return false;
    const bool regionMode = taken.size() == 1 && taken.front()->getClip() &&
                            !regionsOf(taken.front()->getClip()).empty() &&
                            PAudioQuestion::ask(usePartRegionsQuestion, "Regions", "No") == 1;

    std::vector<FSharedHolder<MAudioEvent>> copies;
    MEventArray sorted(sortedCapacity, MEventArray::defaultGrowStep);
    for (MAudioEvent* event : taken) {
        copies.emplace_back(static_cast<MAudioEvent*>(event->duplicate(MEvent::deepCopy)));
        sorted.add(copies.back().get());
    }
    std::vector<TakenCopy> ordered;
    for (auto walk = sorted.createIterator(); !walk->atEnd();) {
        auto* copy = static_cast<MAudioEvent*>(*walk->next());
        ordered.push_back({ copy, level->getStart(copy), level->getEnd(copy) });
    }
    CmText name;
    for (const TakenCopy& item : ordered)
        if (const CmText* description = item.copy->getDescription(); description && name.getLength() == 0)
            name = *description;
    if (name.getLength() == 0 && level->getEvent() && level->getEvent()->getName())
        name = *level->getEvent()->getName();

    auto* part = new MAudioPartEvent(name.getChars(), TTimeDomain::secondsDomain);
    part->setSelected(true);
    level->setStart(part, earliest);
    level->setLength(part, latest - earliest);
    const FSharedHolder<MContext> inner(new MContext(level, part));
    auto* contents = static_cast<MListNode*>(part->getNode());
    bool locked = false;
    for (std::size_t n = 0; n < ordered.size(); ++n) {
        TakenCopy& item = ordered[n];
        locked = locked || item.copy->hasFlag(MEvent::positionLockedFlag);
        item.copy->setLevel(0);
        if (regionMode && addRegionEvents(item.copy, inner.get(), contents, earliest)) continue;
        if (!regionMode) item.copy->setLevel(stackingLevel(ordered, n));
        inner->setStart(item.copy, item.start);
        item.copy->retain();
        contents->insertEvent(item.copy);
    }
    part->setFlag(MEvent::positionLockedFlag, locked);
    part->setNumber(0);

    MCommandBatch batch(level->getRoot(), nullptr, false);
    batch.addCommand(new MInsertCommand(part, level->getNode()));
    const bool wholeGroup = group && groupTaken == memberCount(group);
    if (group && !wholeGroup) batch.addInsert(part, group->getNode());
    for (MAudioEvent* event : taken) {
        if (group && virtualGroupOf(event) == group) batch.addRemove(event, group->getNode());
        batch.addCommand(new MRemoveCommand(event, level->getNode()));
    }
    if (wholeGroup) batch.addCommand(new MVGroupRemoveCommand(level->getRoot(), taken.front()));
    return request.commit(batch, eventsToPartTitle);
}

bool PRegionFunctions::dissolveParts() {
    MRoot* root = request.context ? request.context->getRoot() : nullptr;
    MCommandBatch batch(root, nullptr, false);
    MEvent* group = nullptr;
    MEvent* firstGrouped = nullptr;
    int members = 0;
    for (const PAudioEditRequest::Target& target : request.targets) {
        auto* part = dynamic_cast<MAudioPartEvent*>(target.event);
        MContext* level = part ? request.contextFor(part) : nullptr;
        if (!part || part->hasFlag(MEvent::lockedForOthersFlag) || !level || PAudioEditRequest::isLocked(level))
            continue;
        if (request.query) return true;
        MEvent* its = virtualGroupOf(part);
        if (!group && its) {
            group = its;
            firstGrouped = part;
            members = memberCount(its);
        }
        const bool joins = group && its == group;
        const FSharedHolder<MContext> inner(new MContext(level, part));
        const std::vector<MAudioEvent*> events = eventsOfNode<MAudioEvent>(part->getNode());
        std::int32_t largest = 0;
        for (const MAudioEvent* event : events) largest = std::max(largest, event->getNumber());
        const double partStart = level->getStart(part);
        const double partEnd = level->getEnd(part);
        for (MAudioEvent* event : events) {
            const double start = inner->getStart(event);
            const double end = inner->getEnd(event);
            // What the part hides entirely stays hidden: it does not come back onto the track.
            if (end <= partStart || start >= partEnd) continue;
            auto* copy = static_cast<MAudioEvent*>(event->duplicate(MEvent::deepCopy));
            copy->setNumber(copy->getLevel() + largest);
            copy->setLevel(0);
            copy->setSelected(true);
            level->setStart(copy, start);
            if (start < partStart) level->trimStartBy(copy, partStart - start);
            if (end > partEnd) level->trimEndBy(copy, end - partEnd);
            batch.addCommand(new MInsertCommand(copy, level->getNode()));
            if (joins) {
                batch.addInsert(copy, group->getNode());
                ++members;
            }
        }
        batch.addCommand(new MRemoveCommand(part, level->getNode()));
        if (joins) {
            batch.addRemove(part, group->getNode());
            --members;
        }
    }
    if (request.query) return false;
    if (group && members < 1) batch.addCommand(new MVGroupRemoveCommand(root, firstGrouped));
    return request.commit(batch, dissolvePartsTitle);
}

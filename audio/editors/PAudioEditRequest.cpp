#include "audio/editors/PAudioEditRequest.h"

#include "engine/MCommandBatch.h"
#include "engine/MEvent.h"

#include <algorithm>

void PAudioEditRequest::addTarget(MEvent* event, MContext* level) {
    Target target;
    target.event = event;
    if (level) level->retain();
    target.context.reset(level);
    targets.push_back(std::move(target));
}

bool PAudioEditRequest::holds(const MEvent* event) const {
    return std::any_of(targets.begin(), targets.end(), [event](const Target& t) { return t.event == event; });
}

MContext* PAudioEditRequest::contextFor(const MEvent* event) const {
    for (const Target& target : targets)
        if (target.event == event && target.context) return target.context.get();
    return context;
}

bool PAudioEditRequest::commit(MCommandBatch& batch, const char* title) const {
    if (batch.isEmpty()) return false;
    if (!perform && action) return batch.fillAction(action, title);
    return action ? batch.performWithAction(action, title) : batch.perform(title);
}

bool PAudioEditRequest::isLocked(const MContext* level) {
    const MEvent* owner = level ? level->getEvent() : nullptr;
    return owner && owner->hasFlag(MEvent::lockedForOthersFlag);
}

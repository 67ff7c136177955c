#include "audio/MAudioConstraints.h"

#include "audio/MAudioEvent.h"
#include "audio/MAudioPartEvent.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MCrossFade.h"
#include "audio/MCrossFadeCommand.h"
#include "audio/MCrossFadePassCommand.h"
#include "audio/MFadeLengthCommand.h"
#include "audio/PAudioClip.h"
#include "collect/FSharedHolder.h"
#include "engine/MAccessor.h"
#include "engine/MCommand.h"
#include "engine/MContext.h"
#include "engine/MDataNode.h"
#include "engine/MEditContext.h"
#include "engine/MListNode.h"
#include "engine/MMacroCommand.h"
#include "engine/MReplaceCommand.h"
#include "graphed/GAction.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using EventList = std::vector<MEvent*>;

EventList eventsOf(MDataNode* node) {
    EventList events;
    FSharedHolder<MAccessor> accessor(node->createAccessor(MAccessor::unlockedMode));
    if (!accessor) return events;
    for (accessor->first(); !accessor->isDone();) events.push_back(accessor->next());
    return events;
}

bool holds(const EventList& list, const MEvent* event) {
    return std::find(list.begin(), list.end(), event) != list.end();
}

MAudioEvent* asAudioEvent(MEvent* event) {
    return event && event->isKindOf("MAudioEvent") ? static_cast<MAudioEvent*>(event) : nullptr;
}

// A clip's edited frames as a closed range; false when the samples are untouched.
bool changedFrames(const PAudioClip* clip, double& lo, double& hi) {
    if (!clip || !(clip->getChangeFlags() & PAudioClip::samplesChanged)) return false;
    std::int64_t start = 0;
    std::int64_t length = 0;
    if (!clip->getChangedRange(start, length)) return false;
    lo = static_cast<double>(start);
    hi = static_cast<double>(start + length - 1);
    return true;
}

void updateEventFades(MAudioEvent* event, MContext* context) {
    double lo = 0.0;
    double hi = 0.0;
    if (changedFrames(event->getClip(), lo, hi)) {
        const double fadeIn = event->getFadeInLength();
        const double fadeOut = event->getFadeOutLength();
        if (fadeIn > 0.0 || fadeOut > 0.0) {
            const double offset = event->getOffset();
            if (offset <= hi && offset + fadeIn >= lo) event->invalidateFadeIn();
            const double outStart = event->getFadeOutStart();
            if (outStart <= hi && outStart + fadeOut >= lo) event->invalidateFadeOut();
        }
        if (MAudioEvent* partner = event->getCrossFadePartner()) {
            if (!context) {
                event->invalidateCrossFade();
            } else if (context->getEnd(event) >= context->contentToGlobal(event, lo) &&
                       context->contentToGlobal(event, hi) >= context->getStart(partner)) {
                event->invalidateCrossFade();
            }
        }
        if (MAudioEvent* left = event->getLeftEvent()) {
            MCrossFade* crossFade = left->getCrossFade();
            if (!context) {
                left->invalidateCrossFade();
                if (crossFade) crossFade->queueRender();
            } else if (context->getEnd(left) >= context->contentToGlobal(event, lo) &&
                       context->contentToGlobal(event, hi) >= context->getStart(event)) {
                left->invalidateCrossFade();
                if (crossFade) crossFade->render(left, context);
            }
        }
    }
    event->renderFades(context);
}

void updateFades(MDataNode* node, MContext* context) {
    double rangeStart = 0.0;
    double rangeEnd = 0.0;
    if (!node->getRange(rangeStart, rangeEnd)) return;
    for (MEvent* event : eventsOf(node)) {
        if (MAudioEvent* audio = asAudioEvent(event)) {
            updateEventFades(audio, context);
        } else if (event->isKindOf("MAudioPartEvent") && event->getNode()) {
            if (!context) {
                updateFades(event->getNode(), nullptr);
                continue;
            }
            FSharedHolder<MContext> child(new MContext(context, event));
            updateFades(event->getNode(), child.get());
        }
    }
}

// The channel vote of an audio part: counts only when its events lean one way.
void countPart(MDataNode* part, int& mono, int& stereo) {
    int partMono = 0;
    int partStereo = 0;
    for (MEvent* event : eventsOf(part)) {
        const MAudioEvent* audio = asAudioEvent(event);
        const PAudioClip* clip = audio ? audio->getClip() : nullptr;
        if (!clip) continue;
        const int channels = clip->getChannelCount();
        if (channels == 1) ++partMono;
        if (channels == 2) ++partStereo;
    }
    if (partMono == partStereo) return;
    if (partMono > partStereo)
        ++mono;
    else
        ++stereo;
}

// Among the events standing in for a replaced one, the first in the list's
// order on the wanted side of the anchor that is long enough for the fade.
MAudioEvent* findStandIn(const MEvent* replaced, const EventList& events, const MEvent* anchor, bool after,
                         double minLength) {
    MReplaceCommand::EventList standIns;
    if (!MReplaceCommand::findReplacements(replaced, standIns)) return nullptr;
    const auto anchorAt = std::find(events.begin(), events.end(), anchor);
    if (anchorAt == events.end()) return nullptr;
    const auto from = after ? anchorAt + 1 : events.begin();
    const auto to = after ? events.end() : anchorAt;
    MAudioEvent* found = nullptr;
    for (auto at = from; at != to; ++at) {
        MAudioEvent* candidate = asAudioEvent(*at);
        if (!candidate || !holds(standIns, candidate) || candidate->getLength() < minLength) continue;
        found = candidate;
        // Before the anchor the nearest one is wanted, after it the first.
        if (after) break;
    }
    return found;
}

MAudioTrackEvent* findTrackEvent(MDataNode* node) {
    MEvent* event = node ? node->getFirstReferrer() : nullptr;
    while (event) {
        if (event->isKindOf("MAudioTrackEvent")) return static_cast<MAudioTrackEvent*>(event);
        MListNode* parent = event->getParent();
        event = parent ? parent->getFirstReferrer() : nullptr;
    }
    return nullptr;
}

}  // namespace

namespace MAudioConstraints {

void updateNodeFades(MDataNode* node, MContext* context) {
    if (!node) return;
    if (!context) context = MEditContext::findEditContextOf(node);
    updateFades(node, context);
}

int testAudioConstraints(MDataNode* node, GAction* action, MAudioTrackEvent* track) {
    if (!node || !action) return 1;
    CmObject* held = action->getObjectAttribute(MCommand::commandAttribute);
    if (!held || !held->isKindOf("MCommand")) return 1;
    auto* done = static_cast<MCommand*>(held);
    const bool outChanged =
        done->containsCommandOfKind("MFadeOutLengthCommand") || done->containsCommandOfKind("MSizeEndCommand");

    const EventList events = eventsOf(node);
    EventList broken;
    EventList rescued;
    std::vector<MCommand*> fixes;  // each holds a reference until done
    int mono = 0;
    int stereo = 0;
    FSharedHolder<MContext> created;
    MContext* context = nullptr;
    bool contextSought = false;

    for (MEvent* event : events) {
        if (event->isKindOf("MAudioPartEvent")) {
            if (event->getNode()) countPart(event->getNode(), mono, stereo);
            continue;
        }
        MAudioEvent* d = asAudioEvent(event);
        if (!d) continue;
        if (const PAudioClip* clip = d->getClip()) {
            const int channels = clip->getChannelCount();
            if (channels == 1) ++mono;
            if (channels == 2) ++stereo;
        }
        MAudioEvent* partner = d->getCrossFadePartner();
        MAudioEvent* left = d->getLeftEvent();
        if (!contextSought && (partner || left)) {
            contextSought = true;
            context = MEditContext::findEditContextOf(node);
            if (!context) {
                created.reset(node->createContext());
                context = created.get();
            }
        }

        // The fade the done command changed keeps its length; the other yields.
        double newIn = -1.0;
        double newOut = -1.0;
        const double length = d->getLength();
        const bool hasIn = d->getFadeInLength() > 0.0;
        const bool hasOut = d->getFadeOutLength() > 0.0;
        auto trimOut = [&] {
            if (!hasOut) return;
            const double room = std::max(0.0, length - (newIn >= 0.0 ? newIn : d->getFadeInLength()));
            if (d->getFadeOutLength() > room) newOut = room;
        };
        auto trimIn = [&] {
            if (!hasIn) return;
            const double room = std::max(0.0, length - (newOut >= 0.0 ? newOut : d->getFadeOutLength()));
            if (d->getFadeInLength() > room) newIn = room;
        };
        if (hasOut && outChanged) {
            trimIn();
            trimOut();
        } else {
            trimOut();
            trimIn();
        }

        if (partner && context) {
            const double dStart = context->getStart(d);
            const double dEnd = context->getEnd(d);
            const double pStart = context->getStart(partner);
            const double pEnd = context->getEnd(partner);
            if (dEnd < pStart || pEnd < dEnd || dStart > pStart) {
                broken.push_back(d);
            } else if (holds(events, partner)) {
                if (hasIn && context->eventToGlobal(d, d->getFadeInLength()) > pStart) {
                    const double room = context->globalToEvent(d, pStart);
                    newIn = newIn >= 0.0 ? std::min(newIn, room) : room;
                }
            } else {
                if (MAudioEvent* standIn = findStandIn(partner, events, d, true, d->getFadeOutLength())) {
                    fixes.push_back(new MCrossFadeLinkCommand(d, standIn, node));
                    rescued.push_back(d);
                }
                broken.push_back(d);
            }
        }

        if (left && !holds(broken, left)) {
            if (!holds(events, left)) {
                if (MAudioEvent* standIn = findStandIn(left, events, d, false, d->getFadeInLength())) {
                    fixes.push_back(new MCrossFadePassCommand(left, standIn, node));
                    rescued.push_back(left);
                }
                broken.push_back(left);
            } else if (context) {
                const double dStart = context->getStart(d);
                const double dEnd = context->getEnd(d);
                const double lStart = context->getStart(left);
                const double lEnd = context->getEnd(left);
                if (lEnd < dStart || lEnd > dEnd || lStart > dStart) {
                    broken.push_back(left);
                } else if (hasOut && context->globalBeforeEnd(d, d->getFadeOutLength()) < lEnd) {
                    const double room = context->distanceToEnd(d, lEnd);
                    newOut = newOut >= 0.0 ? std::min(newOut, room) : room;
                }
            }
        }

        if (newIn >= 0.0) fixes.push_back(new MFadeInLengthCommand(d, node, newIn));
        if (newOut >= 0.0) fixes.push_back(new MFadeOutLengthCommand(d, node, newOut));
    }

    std::erase_if(broken, [&rescued](const MEvent* event) { return holds(rescued, event); });
    if (!broken.empty() || !fixes.empty()) {
        FSharedHolder<MMacroCommand> newMacro;
        MMacroCommand* macro = nullptr;
        if (done->isKindOf("MMacroCommand")) {
            macro = static_cast<MMacroCommand*>(done);
        } else {
            // The new macro takes the done command's place in the action, which holds it from then on.
            newMacro.reset(new MMacroCommand(action));
            macro = newMacro.get();
        }
        for (MCommand* fix : fixes) macro->doAndAppend(fix);
        for (MEvent* event : broken)
            macro->doAndAppend(new MCrossFadeRemoveCommand(static_cast<MAudioEvent*>(event), node));
    }

    if (stereo != mono) {
        if (!track) track = findTrackEvent(node);
        if (track) track->setStereo(stereo > mono);
    }
    return 1;
}

}  // namespace MAudioConstraints
